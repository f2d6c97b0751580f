// Recognition of one page, either on the calling thread or on a thread of its own.
// The job owns its recognisers and languages. Either it borrows a prepared page,
// which its owner keeps unchanged until the job has ended and which is only read
// (the recogniser copies it, and no Leptonica reference count is touched), or it
// owns a private copy of the decoded page and prepares it first, so that the slow
// preparation stays off the calling thread too. The calling thread reads only the
// atomics until finished() is true, and the result after that.
#pragma once

#include <tesseract/ocrclass.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PagePreparer.h"
#include "PageResult.h"
#include "PixPtr.h"
#include "RecognitionSettings.h"
#include "Recogniser.h"
#include "Status.h"

namespace zidir {

class RecognitionJob {
 public:
  // With the recogniser configuration and post-processing steps of settings.
  RecognitionJob(PageReaders readers, const Pix* page, const RecognitionSettings& settings);
  // Prepares `decoded` with the settings' preparation steps, then recognises it. The
  // preparation is the first PreparationShare per cent of the progress.
  RecognitionJob(PageReaders readers, PixPtr decoded, const RecognitionSettings& settings);
  static constexpr int PreparationShare = 20;
  // Stops a running job and waits for its thread.
  ~RecognitionJob();
  RecognitionJob(const RecognitionJob&) = delete;
  RecognitionJob& operator=(const RecognitionJob&) = delete;

  void start();    // on a new thread
  void runHere();  // on the calling thread, returns when finished

  bool finished() const { return finished_.load(std::memory_order_acquire); }
  int progress() const { return progress_.load(std::memory_order_relaxed); }

  // Asks the recogniser to stop at its next check; the job then ends with
  // ZIDIR_ERR_JOB_STOPPED.
  void cancel() { cancelRequested_.store(true, std::memory_order_relaxed); }
  // Waits for the thread (if any) to end.
  void wait();

  // Valid once finished() is true.
  const Status& status() const { return status_; }
  PageResult takeResult() { return std::move(result_); }
  // The page this job prepared, once finished; empty when it borrowed a prepared
  // page or the preparation did not succeed.
  std::optional<PreparedPage> takePrepared() { return std::move(prepared_); }
  PageReaders takeReaders() { return std::move(readers_); }

 private:
  void run();
  Status prepare();
  static bool onMonitor(void* self, int words);

  PageReaders readers_;
  const Pix* page_;
  PixPtr decoded_;  // to be prepared first; null when page_ is borrowed
  std::optional<PreparedPage> prepared_;
  RecognitionSettings settings_;
  tesseract::ETEXT_DESC monitor_;  // touched only by the job's thread
  std::atomic<bool> cancelRequested_{false};
  std::atomic<bool> finished_{false};
  std::atomic<int> progress_{0};
  Status status_;
  PageResult result_;
  std::thread thread_;
};

}  // namespace zidir
