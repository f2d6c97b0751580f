// Runs one slow engine call (decoding a page, drawing a large page, starting a job)
// on a worker thread while the window goes on handling its events, and returns the
// call's result once it is done. The engine serialises its calls, so an engine call
// from an event handler meanwhile only waits for this one to end.
#pragma once

#include <QCoreApplication>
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

}  // namespace vandrel::app
