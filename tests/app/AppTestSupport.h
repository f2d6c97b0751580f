// Helpers shared by the wizard's tests: captured messages, private XDG folders and
// the scripted engine.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <vector>

#include "FakeZidir.h"
#include "TMessageSink.h"

namespace vandrel::apptest {

class CapturingSink : public app::TMessageSink {
 public:
  void ShowMessage(const QString& text) override { Messages.push_back(text); }
  std::vector<QString> Messages;
};

// Points the XDG config and data folders at a fresh temporary folder for the life
// of the object, so tests never touch the user's settings.
class PrivateXdgFolders {
 public:
  PrivateXdgFolders() {
    FOldConfig = qgetenv("XDG_CONFIG_HOME");
    FOldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_CONFIG_HOME", (FDir.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (FDir.path() + QStringLiteral("/data")).toLocal8Bit());
  }
  ~PrivateXdgFolders() {
    qputenv("XDG_CONFIG_HOME", FOldConfig);
    qputenv("XDG_DATA_HOME", FOldData);
  }
  QString Path() const { return FDir.path(); }
  QString SettingsFile() const { return FDir.path() + QStringLiteral("/config/Mirekon/Vandrel.ini"); }

 private:
  QTemporaryDir FDir;
  QByteArray FOldConfig;
  QByteArray FOldData;
};

inline QString FakeEnginePath() { return QStringLiteral(FAKE_ZIDIR_PATH); }

}  // namespace vandrel::apptest
