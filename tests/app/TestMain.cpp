// The wizard's tests need an application object for widgets, timers and events.
#include "TVandrelApplication.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

namespace {

std::ptrdiff_t threadCount() {
  std::error_code error;
  const std::filesystem::directory_iterator tasks("/proc/self/task", error);
  return error ? 1 : std::distance(tasks, std::filesystem::directory_iterator{});
}

// Qt's pool threads (smooth scaling and format conversion of large pictures) are
// waited for when the application object goes, yet each still runs its own
// thread-local cleanup afterwards. The leak check at exit must not catch one halfway
// through it, where the thread's bookkeeping looks leaked.
void waitForOtherThreadsToEnd() {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (threadCount() > 1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // CTest sets the headless platform on the tests, but not when it lists them.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  int result = 0;
  {
    vandrel::app::TVandrelApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  waitForOtherThreadsToEnd();
  return result;
}
