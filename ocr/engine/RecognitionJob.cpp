/*
 * Reads one page, on a thread of its own or on the caller's, by preparing a decoded image if it
 * was given one, configuring the reader and then recognising. Progress and stop requests cross
 * threads through atomics. The status is stored before the finished flag is set, so a caller looks
 * at the flag first.
 */
#include "RecognitionJob.h"

#include <algorithm>

#include "PageFinisher.h"

namespace zidir {

RecognitionJob::RecognitionJob(PageReaders readers,
                               const Pix* page,
                               const RecognitionSettings& settings)
    : readers_(std::move(readers)), page_(page), settings_(settings) {
  // The monitor keeps this object's address, so the job must not move while it is being read.
  monitor_.cancel = &RecognitionJob::onMonitor;
  monitor_.cancel_this = this;
}

RecognitionJob::RecognitionJob(PageReaders readers,
                               PixPtr decoded,
                               const RecognitionSettings& settings)
    : RecognitionJob(std::move(readers), nullptr, settings) {
  // page_ stays null until prepare() points it at the prepared image.
  decoded_ = std::move(decoded);
}

RecognitionJob::~RecognitionJob() {
  // The thread uses this object's members, so it is asked to stop and then joined before they go.
  cancel();
  wait();
}

void RecognitionJob::start() {
  thread_ = std::thread([this] { run(); });
}

void RecognitionJob::runHere() {
  run();
}

void RecognitionJob::wait() {
  if (thread_.joinable()) {
    thread_.join();
  }
}

Status RecognitionJob::prepare() {
  PreparedPage prepared;
  Status status = PagePreparer(settings_).prepare(decoded_.get(), prepared, [this](int percent) {
    progress_.store(percent * PreparationShare / 100, std::memory_order_relaxed);
    return cancelRequested_.load(std::memory_order_relaxed);
  });
  decoded_.reset();
  if (status.isOk()) {
    prepared_ = std::move(prepared);
    page_ = prepared_->pix.get();
    progress_.store(PreparationShare, std::memory_order_relaxed);
  }
  return status;
}

// Tesseract calls the cancel function from the recognising thread after each word
// and has just updated the monitor's progress; this is where it is published, after
// the share of a preparation this job did.
bool RecognitionJob::onMonitor(void* self, int /*words*/) {
  auto* job = static_cast<RecognitionJob*>(self);
  const int base = job->prepared_ ? PreparationShare : 0;
  // Capped at 99, since run() stores 100 only on success: without preparation, a reported 100
  // becomes 99. The maximum below keeps progress from falling back.
  const int percent = base + std::clamp<int>(job->monitor_.progress, 0, 99) * (100 - base) / 100;
  job->progress_.store(std::max(percent, job->progress_.load(std::memory_order_relaxed)),
                       std::memory_order_relaxed);
  return job->cancelRequested_.load(std::memory_order_relaxed);
}

void RecognitionJob::run() {
  Status status = statusOf("Recognition failed: ", [this] {
    // The limit belongs to the calling thread, so it is set here; after runHere() it stays in
    // force on the caller's.
    Recogniser::limitToCallingThread();
    if (cancelRequested_.load(std::memory_order_relaxed)) {
      return Status::error(ZIDIR_ERR_JOB_STOPPED);
    }
    if (decoded_) {
      Status prepared = prepare();
      if (!prepared.isOk()) {
        return prepared;
      }
    }
    Status configured = readers_.reader->configure(settings_.recogniser);
    if (!configured.isOk()) {
      return configured;
    }
    if (cancelRequested_.load(std::memory_order_relaxed)) {
      return Status::error(ZIDIR_ERR_JOB_STOPPED);  // spare the layout analysis
    }
    return PageFinisher(settings_).recognise(readers_, page_, &monitor_, result_);
  });
  if (status.isOk()) {
    progress_.store(100, std::memory_order_relaxed);
  }
  status_ = std::move(status);
  // Release order makes status_ and result_ visible to a thread that reads the flag with acquire.
  finished_.store(true, std::memory_order_release);
}

}  // namespace zidir
