#include "ImageObject.h"

#include <algorithm>
#include <cstdlib>

#include "OptionStore.h"
#include "RecogniserPool.h"
#include "Utf16.h"
#include "savers/SavedPageBuilder.h"
#include "savers/Saver.h"

namespace zidir {

ImageObject::ImageObject(const OptionStore& options, RecogniserPool& pool)
    : options_(options), pool_(pool) {}

ImageObject::~ImageObject() {
  stopJob();
}

void ImageObject::collectJob() {
  if (pagesJob_ && pagesJob_->finished()) {
    pagesJob_->wait();
    pagesStatus_ = pagesJob_->status();
    for (auto& readers : pagesJob_->takeReaders()) {
      pool_.giveBack(std::move(readers));
    }
    pagesJob_.reset();
  }
  if (!job_ || !job_->finished()) {
    return;
  }
  job_->wait();
  jobStatus_ = job_->status();
  // A page the job prepared stays prepared even when its recognition was stopped.
  if (std::optional<PreparedPage> prepared = job_->takePrepared()) {
    prepared_ = std::move(prepared);
  }
  if (jobStatus_->isOk()) {
    result_ = job_->takeResult();
  }
  pool_.giveBack(job_->takeReaders());
  job_.reset();
}

void ImageObject::stopJob() {
  if (pagesJob_) {
    pagesJob_->cancel();
    pagesJob_->wait();
  }
  if (job_) {
    job_->cancel();
    job_->wait();
  }
  collectJob();
}

void ImageObject::resetPage() {
  decoded_.reset();
  prepared_.reset();
  result_.reset();
  jobStatus_.reset();
}

void ImageObject::unload() {
  stopJob();
  const std::optional<Status> stopped = jobStatus_;
  // pagesStatus_ is kept too: a poll after the stop answers ZIDIR_ERR_JOB_STOPPED.
  resetPage();
  jobStatus_ = stopped;
  file_.reset();
  page_ = 0;
}

Status ImageObject::loadFile(const std::filesystem::path& path) {
  unload();
  jobStatus_.reset();
  pagesStatus_.reset();
  auto file = std::make_unique<ImageFile>();
  Status status = ImageFile::load(path, *file);
  if (!status.isOk()) {
    return status;
  }
  status = decode(*file, 0);
  if (!status.isOk()) {
    return status;
  }
  file_ = std::move(file);
  return Status::ok();
}

Status ImageObject::loadBytes(std::vector<uint8_t> bytes) {
  unload();
  jobStatus_.reset();
  pagesStatus_.reset();
  auto file = std::make_unique<ImageFile>();
  Status status = ImageFile::fromBytes(std::move(bytes), *file);
  if (status.isOk()) {
    status = decode(*file, 0);
  }
  if (status.isOk()) {
    file_ = std::move(file);
  }
  return status;
}

Status ImageObject::pageCount(int& count) {
  if (!file_) {
    return Status::error(ZIDIR_ERR_NO_IMAGE);
  }
  count = file_->pageCount();
  return Status::ok();
}

Status ImageObject::setPage(int page) {
  collectJob();
  if (!file_) {
    return Status::error(ZIDIR_ERR_NO_IMAGE);
  }
  if (jobRunning()) {
    return Status::error(ZIDIR_ERR_BUSY);
  }
  if (page < 0 || page >= file_->pageCount()) {
    return Status::error(ZIDIR_ERR_PAGE_RANGE, "Page " + std::to_string(page) + " is not in 0 .. " +
                                                   std::to_string(file_->pageCount() - 1) + ".");
  }
  if (page == page_ && decoded_) {
    // The same page again: a fresh start for its preparation and text, but the
    // decoded pixels would come out the same, so they are kept.
    PixPtr decoded = std::move(decoded_);
    resetPage();
    decoded_ = std::move(decoded);
    return Status::ok();
  }
  resetPage();
  page_ = page;
  return decode(*file_, page);
}

Status ImageObject::decode(const ImageFile& file, int page) {
  Status status = file.decodePage(page, decoded_);
  if (status.isOk() && decoded_ && !PagePreparer::greyIfColourless(decoded_)) {
    return Status::error(ZIDIR_ERR_OUT_OF_MEMORY);
  }
  return status;
}

Status ImageObject::skewAngle(int& hundredths) {
  collectJob();
  if (!file_) {
    return Status::error(ZIDIR_ERR_NO_IMAGE);
  }
  if (!prepared_) {
    return Status::error(ZIDIR_ERR_NOT_PREPARED);
  }
  hundredths = prepared_->skewHundredths;
  return Status::ok();
}

Status ImageObject::size(int& width, int& height) {
  const Pix* page = pageForDrawing();
  if (page == nullptr) {
    return Status::error(file_ ? ZIDIR_ERR_DAMAGED_IMAGE : ZIDIR_ERR_NO_IMAGE);
  }
  width = pixGetWidth(const_cast<Pix*>(page));
  height = pixGetHeight(const_cast<Pix*>(page));
  return Status::ok();
}

const Pix* ImageObject::pageForDrawing() const {
  if (prepared_ && prepared_->pix) {
    return prepared_->pix.get();
  }
  return decoded_.get();
}

Status ImageObject::prepare() {
  if (!decoded_) {
    return Status::error(ZIDIR_ERR_DAMAGED_IMAGE);
  }
  auto settings = RecognitionSettings::fromOptions(options_);
  if (prepared_ && settings == preparedWith_) {
    // The wizard prepares a page and then starts all steps from the first: the
    // same options would give the same page again.
    result_.reset();
    return Status::ok();
  }
  PreparedPage prepared;
  Status status = PagePreparer(settings).prepare(decoded_.get(), prepared);
  if (status.isOk()) {
    prepared_ = std::move(prepared);
    preparedWith_ = std::move(settings);
    result_.reset();
  }
  return status;
}

// The job borrows the prepared page: while it runs, nothing here replaces or
// releases prepared_ (setPage, runSteps and text answer ZIDIR_ERR_BUSY; unload and
// the destructor stop the job first). A job that prepares the page itself works on
// a private copy of the decoded page, which the drawing code may read meanwhile.
std::unique_ptr<RecognitionJob> ImageObject::makeJob(bool preparing, Status& status) {
  const auto settings = RecognitionSettings::fromOptions(options_);
  // The page is recognised alone, so a second core can read a part of it.
  PageReaders readers = pool_.acquireReaders(settings.recogniser, settings.threads() >= 2);
  if (preparing) {
    PixPtr copy(pixCopy(nullptr, decoded_.get()));
    if (!copy) {
      pool_.giveBack(std::move(readers));
      status = Status::error(ZIDIR_ERR_OUT_OF_MEMORY);
      return nullptr;
    }
    status = Status::ok();
    return std::make_unique<RecognitionJob>(std::move(readers), std::move(copy), settings);
  }
  status = Status::ok();
  return std::make_unique<RecognitionJob>(std::move(readers), prepared_->pix.get(), settings);
}

Status ImageObject::runSteps(int firstStep, int lastStep, int flags) {
  collectJob();
  if (flags == ZIDIR_OCR_POLL || flags == ZIDIR_OCR_PROGRESS) {
    if (job_) {
      if (flags == ZIDIR_OCR_POLL) {
        return Status::error(ZIDIR_ERR_JOB_RUNNING);
      }
      return Status{job_->progress(), {}};
    }
    if (!jobStatus_) {
      return Status::error(ZIDIR_ERR_NO_JOB);
    }
    if (flags == ZIDIR_OCR_PROGRESS) {
      return Status{jobStatus_->isOk() ? 100 : 0, {}};
    }
    return *jobStatus_;
  }
  if (flags != ZIDIR_OCR_SYNC && flags != ZIDIR_OCR_START) {
    return Status::error(ZIDIR_ERR_INVALID_ARGUMENT, "Unknown recognition flags.");
  }
  if (firstStep < ZIDIR_STEP_FIRST || firstStep > lastStep || lastStep > ZIDIR_STEP_LAST) {
    return Status::error(ZIDIR_ERR_INVALID_ARGUMENT, "Recognition steps out of range.");
  }
  if (!file_) {
    return Status::error(ZIDIR_ERR_NO_IMAGE);
  }
  if (job_) {
    return Status::error(ZIDIR_ERR_BUSY);
  }
  const bool preparing = firstStep < ZIDIR_STEP_ZONING || !prepared_;
  // A background run prepares the page on the job's thread as well, so that the
  // caller never waits for the slow steps.
  if (preparing && (flags == ZIDIR_OCR_SYNC || lastStep < ZIDIR_STEP_ZONING)) {
    Status status = prepare();
    if (!status.isOk()) {
      return status;
    }
  }
  if (lastStep < ZIDIR_STEP_ZONING) {
    return Status::ok();
  }
  if (!decoded_) {
    return Status::error(ZIDIR_ERR_DAMAGED_IMAGE);
  }
  Status status;
  auto job = makeJob(preparing && flags == ZIDIR_OCR_START, status);
  if (!status.isOk()) {
    return status;
  }
  if (preparing && flags == ZIDIR_OCR_START) {
    prepared_.reset();
  }
  jobStatus_.reset();
  result_.reset();
  if (flags == ZIDIR_OCR_START) {
    job->start();  // may throw; the job is only kept once its thread runs
    job_ = std::move(job);
    return Status::ok();
  }
  job->runHere();
  job_ = std::move(job);
  collectJob();
  return *jobStatus_;
}

Status ImageObject::text(std::u16string& text) {
  collectJob();
  if (!file_) {
    return Status::error(ZIDIR_ERR_NO_IMAGE);
  }
  if (job_) {
    return Status::error(ZIDIR_ERR_BUSY);
  }
  if (!result_) {
    return Status::error(ZIDIR_ERR_NOT_RECOGNIZED);
  }
  text = utf8ToUtf16(plainText(*result_));
  return Status::ok();
}

Status ImageObject::recognisedPage(const Saver& saver, SavedPage& page) {
  collectJob();
  if (!file_) {
    return Status::error(ZIDIR_ERR_NO_IMAGE);
  }
  if (job_) {
    return Status::error(ZIDIR_ERR_BUSY);
  }
  if (!result_ || !prepared_ || !decoded_) {
    return Status::error(ZIDIR_ERR_NOT_RECOGNIZED);
  }
  return SavedPageBuilder::build(decoded_.get(), *file_, page_, *prepared_, *result_,
                                 saver.needsPictures(), saver.settings(), page);
}

Status ImageObject::processPages(Saver& saver,
                                 int firstPage,
                                 int lastPage,
                                 int workers,
                                 bool background) {
  collectJob();
  if (!file_) {
    return Status::error(ZIDIR_ERR_NO_IMAGE);
  }
  if (pagesJob_ || saver.sink()->busy.load()) {
    return Status::error(ZIDIR_ERR_BUSY);
  }
  const int count = file_->pageCount();
  if (lastPage < 0) {
    lastPage = count - 1;
  }
  if (firstPage < 0 || firstPage > lastPage || lastPage >= count) {
    return Status::error(ZIDIR_ERR_PAGE_RANGE, "Pages " + std::to_string(firstPage) + " .. " +
                                                   std::to_string(lastPage) + " are not in 0 .. " +
                                                   std::to_string(count - 1) + ".");
  }
  const int pages = lastPage - firstPage + 1;
  auto settings = RecognitionSettings::fromOptions(options_);
  const int threads = settings.threads();
  workers = std::clamp(workers > 0 ? workers : threads, 1, background ? pages : 1);
  // Workers with a core to spare each (fewer pages than cores) share their pages
  // with a helper.
  const bool helped = threads >= 2 * workers;
  std::vector<PageReaders> readers;
  for (int i = 0; i < workers; ++i) {
    readers.push_back(pool_.acquireReaders(settings.recogniser, helped));
  }
  auto job = std::make_unique<PagesJob>(*file_, firstPage, lastPage, std::move(readers),
                                        std::move(settings), saver.sink(), saver.needsPictures(),
                                        saver.settings());
  pagesStatus_.reset();
  if (background) {
    job->start();  // may throw; the job is only kept once a worker runs
    pagesJob_ = std::move(job);
    return Status::ok();
  }
  job->runHere();
  pagesJob_ = std::move(job);
  collectJob();
  return *pagesStatus_;
}

Status ImageObject::pollPages(int flags) {
  collectJob();
  if (pagesJob_) {
    return flags == ZIDIR_OCR_POLL ? Status::error(ZIDIR_ERR_JOB_RUNNING)
                                   : Status{pagesJob_->progress(), {}};
  }
  if (!pagesStatus_) {
    return Status::error(ZIDIR_ERR_NO_JOB);
  }
  if (flags == ZIDIR_OCR_PROGRESS) {
    return Status{pagesStatus_->isOk() ? 100 : 0, {}};
  }
  return *pagesStatus_;
}

}  // namespace zidir
