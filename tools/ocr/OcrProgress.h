// Progress of a batch run: pages done out of pages known, kept by the workers, and
// the bar drawn from it on a terminal. Every message of the run goes through Print so
// that it never lands in the middle of the bar.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace vandrel::tools {

class TOcrProgress {
 public:
  // files: inputs whose page count is not known yet (counted as one page each).
  // bar: draw the bar on stderr about four times a second until Stop.
  TOcrProgress(int files, bool bar);
  ~TOcrProgress();

  TOcrProgress(const TOcrProgress&) = delete;
  TOcrProgress& operator=(const TOcrProgress&) = delete;

  // An input was opened and has pages pages.
  void FileOpened(int pages);
  // Work of a file: delta thousandths of a page were finished (negative never).
  void PagesDone(long thousandths);
  // An input ended (done or failed) without opening: its guess of one page is done.
  void FileSkipped();

  // Writes text to stream; on a terminal the bar line is cleared first.
  void Print(std::FILE* stream, const std::string& text);
  // Ends the bar thread and clears the bar's line.
  void Stop();

  // "[####....] 3/10 pages  1.5 pages/s  0:05 left" for a width of barWidth cells.
  static std::string BarText(double done, long total, double seconds, int barWidth);

 private:
  void Draw();
  void Run();

  std::atomic<long> FKnownPages{0};
  std::atomic<long> FUnopened;
  std::atomic<long> FDoneThousandths{0};
  const std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
  std::mutex FPrint;
  std::mutex FWake;
  std::condition_variable FWakeUp;
  bool FStopping = false;
  bool FBar;
  bool FDrawn = false;
  std::thread FThread;
};

}  // namespace vandrel::tools
