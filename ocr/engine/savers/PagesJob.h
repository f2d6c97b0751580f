// Recognition of a range of pages into a saver (Ocr_ProcessPages): worker threads,
// each with a recogniser of its own running single-threaded, take the next page
// in turn, decode, prepare and recognise it and, for the PDF formats, compress its
// picture. Results are kept by page number, so the document keeps the page order
// whatever order they finish in; only a run where every page succeeded hands its
// pages to the saver. A failing page stops the run and names the page.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "RecognitionSettings.h"
#include "Recogniser.h"
#include "SavedPage.h"
#include "Saver.h"
#include "Status.h"

namespace zidir {

class ImageFile;

class PagesJob {
 public:
  // The file is borrowed and must outlive the job; the recognisers are owned
  // until taken back (one reader, perhaps with a helper, per worker).
  PagesJob(const ImageFile& file, int firstPage, int lastPage,
           std::vector<PageReaders> readers, RecognitionSettings recognition,
           std::shared_ptr<PageSink> sink, bool pictures, SaverSettings settings);
  ~PagesJob();
  PagesJob(const PagesJob&) = delete;
  PagesJob& operator=(const PagesJob&) = delete;

  void start();    // on worker threads; returns at once
  void runHere();  // on the calling thread with the same workers, returns when finished

  bool finished() const { return finished_.load(std::memory_order_acquire); }
  // Share of pages done, 0 .. 100 (100 only once the run succeeded).
  int progress() const;
  void cancel() { cancelRequested_.store(true, std::memory_order_relaxed); }
  void wait();

  // Valid once finished() is true.
  const Status& status() const { return status_; }
  std::vector<PageReaders> takeReaders() { return std::move(readers_); }

 private:
  void work(size_t worker);
  void finish();
  Status recognisePage(size_t worker, int page, SavedPage& saved);
  static bool onMonitor(void* self, int words);

  const ImageFile& file_;
  int firstPage_;
  int lastPage_;
  std::vector<PageReaders> readers_;
  RecognitionSettings recognition_;
  std::shared_ptr<PageSink> sink_;
  bool pictures_;
  SaverSettings settings_;

  std::vector<SavedPage> pages_;  // by page number - firstPage
  std::atomic<int> nextPage_;
  std::atomic<int> donePages_{0};
  std::atomic<int> runningWorkers_{0};
  std::atomic<bool> cancelRequested_{false};
  std::atomic<bool> failed_{false};
  std::atomic<bool> finished_{false};
  std::mutex failureMutex_;
  std::optional<std::pair<int, Status>> failure_;  // the lowest failing page
  Status status_;
  std::vector<std::thread> threads_;
};

}  // namespace zidir
