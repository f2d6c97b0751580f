// The application object: hands every exception that escapes an event handler to
// the crash reporter, so one failing click never takes the user's work with it.
#pragma once

#include <QApplication>

namespace vandrel::app {

class TVandrelApplication : public QApplication {
  Q_OBJECT

 public:
  TVandrelApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace vandrel::app
