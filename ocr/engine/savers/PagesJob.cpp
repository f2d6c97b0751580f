/*
 * Runs recognition over a page range with several workers that share one atomic page counter. Each
 * worker claims a number, recognises that page with its own readers and writes into that page's
 * slot, so results need no lock. A failure or cancellation raises a flag that is checked between
 * pages and, through a monitor callback, during recognition. The worker that brings the running
 * count to zero calls finish(), which settles the status, releases the sink and only then
 * publishes completion.
 */
#include "PagesJob.h"

#include <tesseract/ocrclass.h>

#include <algorithm>
#include <new>

#include "ImageFile.h"
#include "PageFinisher.h"
#include "PagePreparer.h"
#include "SavedPageBuilder.h"

namespace zidir {

// Needs firstPage <= lastPage: pages 3 to 7 give five slots, and progress() divides by that count.
// The sink counts as busy from here on, even before the job starts.
PagesJob::PagesJob(const ImageFile& file, int firstPage, int lastPage,
                   std::vector<PageReaders> readers,
                   RecognitionSettings recognition, std::shared_ptr<PageSink> sink,
                   bool pictures, SaverSettings settings)
    : file_(file),
      firstPage_(firstPage),
      lastPage_(lastPage),
      readers_(std::move(readers)),
      recognition_(std::move(recognition)),
      sink_(std::move(sink)),
      pictures_(pictures),
      settings_(std::move(settings)),
      pages_(static_cast<size_t>(lastPage - firstPage + 1)),
      nextPage_(firstPage) {
  sink_->busy.store(true);
}

// Workers use the members, so they must be joined before those are destroyed; cancelling first
// keeps the wait short.
PagesJob::~PagesJob() {
  cancel();
  wait();
  if (!finished()) {
    sink_->busy.store(false);  // never started
  }
}

int PagesJob::progress() const {
  if (finished() && status_.isOk()) {
    return 100;
  }
  const int total = lastPage_ - firstPage_ + 1;
  // Held at 99 because the last page can be done before finish() has run; 3 of 7 pages give 42.
  return std::min(99, donePages_.load(std::memory_order_relaxed) * 100 / total);
}

void PagesJob::start() {
  // Set before the first thread exists; otherwise a quick worker could take the count to zero
  // while others are still being started.
  runningWorkers_.store(static_cast<int>(readers_.size()));
  try {
    for (size_t i = 0; i < readers_.size(); ++i) {
      threads_.emplace_back([this, i] { work(i); });
    }
  } catch (...) {
    // Workers that did not start count as done; the ones running finish the pages.
    runningWorkers_.fetch_sub(static_cast<int>(readers_.size() - threads_.size()));
    // With no worker running, nothing would call finish(), so the caller gets the exception and
    // the destructor releases the sink.
    if (threads_.empty()) {
      throw;
    }
  }
}

// Uses only the first entry of readers_, which must exist; being the sole worker, it also runs
// finish() before returning.
void PagesJob::runHere() {
  runningWorkers_.store(1);
  work(0);
}

void PagesJob::wait() {
  for (auto& thread : threads_) {
    if (thread.joinable()) {
      thread.join();
    }
  }
}

// Called by Tesseract during recognition with the job as cancel_this; returning true makes it
// stop.
bool PagesJob::onMonitor(void* self, int /*words*/) {
  auto* job = static_cast<PagesJob*>(self);
  return job->cancelRequested_.load(std::memory_order_relaxed) ||
         job->failed_.load(std::memory_order_relaxed);
}

Status PagesJob::recognisePage(size_t worker, int page, SavedPage& saved) {
  PixPtr decoded;
  Status status = file_.decodePage(page, decoded);
  if (!status.isOk()) {
    return status;
  }
  PreparedPage prepared;
  status = PagePreparer(recognition_).prepare(decoded.get(), prepared);
  if (!status.isOk()) {
    return status;
  }
  PageReaders& readers = readers_[worker];
  status = readers.reader->configure(recognition_.recogniser);
  if (!status.isOk()) {
    return status;
  }
  tesseract::ETEXT_DESC monitor;
  monitor.cancel = &PagesJob::onMonitor;
  monitor.cancel_this = this;
  PageResult result;
  status = PageFinisher(recognition_).recognise(readers, prepared.pix.get(), &monitor, result);
  if (!status.isOk()) {
    return status;
  }
  // Frees the prepared picture before the build step, which still needs the decoded one.
  prepared.pix.reset();  // only its geometry is needed from here on
  return SavedPageBuilder::build(decoded.get(), file_, page, prepared, std::move(result),
                                 pictures_, settings_, saved);
}

void PagesJob::work(size_t worker) {
  Recogniser::limitToCallingThread();
  for (;;) {
    if (cancelRequested_.load(std::memory_order_relaxed) ||
        failed_.load(std::memory_order_relaxed)) {
      break;
    }
    // Hands out each number once. The counter runs past lastPage_ as workers find nothing left:
    // with three workers and last page 9 it can end at 13.
    const int page = nextPage_.fetch_add(1);
    if (page > lastPage_) {
      break;
    }
    Status status = statusOf("Recognition failed: ", [&] {
      return recognisePage(worker, page, pages_[static_cast<size_t>(page - firstPage_)]);
    });
    if (status.isOk()) {
      donePages_.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    // Such a page did not fail by itself; recording it could hide the real error if its number is
    // lower.
    if (status.code == ZIDIR_ERR_JOB_STOPPED && !cancelRequested_.load()) {
      break;  // stopped because another page failed first
    }
    {
      const std::lock_guard lock(failureMutex_);
      // Several workers may fail at about the same time; the lowest page number is reported,
      // whichever failed first.
      if (!failure_ || page < failure_->first) {
        failure_.emplace(page, std::move(status));
      }
    }
    failed_.store(true);
  }
  if (runningWorkers_.fetch_sub(1) == 1) {
    finish();
  }
}

// Runs on the last worker to end.
void PagesJob::finish() {
  // Cancellation wins over a recorded failure. The other workers are done by now, so failure_ is
  // read without its mutex.
  if (cancelRequested_.load()) {
    status_ = Status::error(ZIDIR_ERR_JOB_STOPPED);
  } else if (failure_) {
    const auto& [page, failure] = *failure_;
    const std::string reason =
        failure.message.empty() ? std::string(describeCode(failure.code)) : failure.message;
    status_ = Status::error(failure.code, "Page " + std::to_string(page + 1) + ": " + reason);
  } else {
    try {
      const std::lock_guard lock(sink_->mutex);
      for (auto& page : pages_) {
        sink_->pages.push_back(std::move(page));
      }
    } catch (const std::bad_alloc&) {
      status_ = Status::error(ZIDIR_ERR_OUT_OF_MEMORY);
    }
    pages_.clear();
  }
  sink_->busy.store(false);
  // The release store pairs with the acquire in finished(): a caller that sees true also sees the
  // final status_ and a sink that is no longer busy.
  finished_.store(true, std::memory_order_release);
}

}  // namespace zidir
