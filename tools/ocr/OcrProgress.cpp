#include "OcrProgress.h"

#include <algorithm>
#include <cmath>

namespace vandrel::tools {

namespace {

std::string clock(double seconds) {
  const long total = static_cast<long>(std::lround(seconds));
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  return text;
}

}  // namespace

TOcrProgress::TOcrProgress(int files, bool bar) : FUnopened(files), FBar(bar) {
  if (FBar) {
    FThread = std::thread([this] { Run(); });
  }
}

TOcrProgress::~TOcrProgress() {
  Stop();
}

void TOcrProgress::FileOpened(int pages) {
  FKnownPages += pages;
  --FUnopened;
}

void TOcrProgress::PagesDone(long thousandths) {
  FDoneThousandths += thousandths;
}

void TOcrProgress::FileSkipped() {
  --FUnopened;
}

std::string TOcrProgress::BarText(double done, long total, double seconds, int barWidth) {
  total = std::max(total, 1L);
  done = std::clamp(done, 0.0, static_cast<double>(total));
  const int filled = static_cast<int>(barWidth * done / static_cast<double>(total));
  std::string text = "[" + std::string(static_cast<size_t>(filled), '#') +
                     std::string(static_cast<size_t>(barWidth - filled), '.') + "] ";
  char counts[96];
  std::snprintf(counts, sizeof counts, "%ld/%ld pages", static_cast<long>(done), total);
  text += counts;
  if (seconds > 0.0 && done > 0.0) {
    const double rate = done / seconds;
    std::snprintf(counts, sizeof counts, "  %.2f pages/s  %s left", rate,
                  clock((static_cast<double>(total) - done) / rate).c_str());
    text += counts;
  }
  return text;
}

void TOcrProgress::Draw() {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
  const long total = FKnownPages.load() + std::max(FUnopened.load(), 0L);
  const std::string text = BarText(FDoneThousandths.load() / 1000.0, total, seconds, 30);
  std::fprintf(stderr, "\r%s\033[K", text.c_str());
  std::fflush(stderr);
  FDrawn = true;
}

void TOcrProgress::Run() {
  std::unique_lock wake(FWake);
  while (!FStopping) {
    {
      const std::lock_guard print(FPrint);
      Draw();
    }
    FWakeUp.wait_for(wake, std::chrono::milliseconds(250));
  }
}

void TOcrProgress::Print(std::FILE* stream, const std::string& text) {
  const std::lock_guard print(FPrint);
  if (FDrawn) {
    std::fputs("\r\033[K", stderr);
    FDrawn = false;
  }
  std::fputs(text.c_str(), stream);
  std::fflush(stream);
}

void TOcrProgress::Stop() {
  {
    const std::lock_guard wake(FWake);
    FStopping = true;
  }
  FWakeUp.notify_all();
  if (FThread.joinable()) {
    FThread.join();
  }
  const std::lock_guard print(FPrint);
  if (FDrawn) {
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    FDrawn = false;
  }
}

}  // namespace vandrel::tools
