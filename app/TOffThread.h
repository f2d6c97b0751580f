// Runs one slow engine call (decoding a page, drawing a large page, starting a job)
// on a worker thread while the window goes on handling its events, and returns the
// call's result once it is done. The engine serialises its calls, so an engine call
// from an event handler meanwhile only waits for this one to end.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <future>
#include <utility>

namespace vandrel::app {

template <typename Call>
auto RunOffThread(Call&& call) {
  auto result = std::async(std::launch::async, std::forward<Call>(call));
  while (result.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  return result.get();
}

// Waits the given time while the window handles its events as they come, rather than
// sleeping and handling them afterwards: a wait of this kind never holds up a paint,
// a click or a timer.
inline void WaitHandlingEvents(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace vandrel::app
