// Program entry of the Vandrel wizard.
#include "TFormMain.h"
#include "TVandrelApplication.h"

int main(int argc, char** argv) {
  vandrel::app::TVandrelApplication app(argc, argv);
  vandrel::app::TVandrelApplication::setApplicationName(QStringLiteral("Vandrel"));
  vandrel::app::TVandrelApplication::setApplicationDisplayName(QStringLiteral("Vandrel"));
  vandrel::app::TVandrelApplication::setApplicationVersion(
      vandrel::app::TFormMain::VersionText());

  vandrel::app::TFormMain form;
  // Without language files the program ends once start-up has shown its warning.
  QObject::connect(&form, &vandrel::app::TFormMain::QuitRequested, &app,
                   &QCoreApplication::quit, Qt::QueuedConnection);
  if (!form.FormCreate()) {
    return 1;  // no engine: the message has been shown
  }
  form.show();
  // "vandrel FILE", as the desktop's "Open with" starts it: step 1 with that file.
  if (const QStringList arguments = QCoreApplication::arguments(); arguments.size() > 1) {
    form.OpenGivenFile(arguments.at(1));
  }
  return app.exec();
}
