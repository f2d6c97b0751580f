#include "TVandrelApplication.h"

#include <exception>

#include "TCrashReporter.h"

namespace vandrel::app {

TVandrelApplication::TVandrelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TVandrelApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    TCrashReporter::Instance().Report(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    TCrashReporter::Instance().Report(QStringLiteral("unknown exception"));
  }
  return false;
}

}  // namespace vandrel::app
