// Helpers shared by the wizard's tests: captured messages, private XDG folders and
// the scripted engine.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <vector>

#include "FakeZidir.h"
#include "TMessageSink.h"
#include "TMessageTable.h"

namespace vandrel::apptest {

class CapturingSink : public app::TMessageSink {
 public:
  void ShowMessage(const QString& text) override { Messages.push_back(text); }
  void ShowTaskDialog(const QString& instruction,
                      const QString& content,
                      const QString& footer) override {
    TaskDialogs.push_back({instruction, content, footer});
  }
  void ShowWarning(const QString& text) override { Warnings.push_back(text); }
  bool AskYesNo(const QString& text) override {
    Questions.push_back(text);
    return Answer;
  }
  std::vector<QString> Messages;
  std::vector<QString> Questions;
  // What every question is answered.
  bool Answer = false;
  struct TaskDialog {
    QString Instruction, Content, Footer;
    bool operator==(const TaskDialog&) const = default;
  };
  std::vector<TaskDialog> TaskDialogs;
  std::vector<QString> Warnings;
};

// A message table whose texts name their numbers ("message 25").
inline app::TLangStrings NumberedMessages() {
  app::TLangStrings m;
  for (int i = 0; i < app::MessageCount; ++i) {
    m[i] = QStringLiteral("message ") + QString::number(i);
  }
  return m;
}

// Puts the program's language files into folder, as they lie beside the executable.
inline void InstallLanguageFiles(const QString& folder) {
  for (const char* name : {"de.ini", "en.ini"}) {
    QFile::copy(QStringLiteral(VANDREL_RESOURCES_DIR "/") + QLatin1String(name),
                folder + QLatin1Char('/') + QLatin1String(name));
  }
}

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
  QString SettingsFile() const {
    return FDir.path() + QStringLiteral("/config/Mirekon/Vandrel.ini");
  }

 private:
  QTemporaryDir FDir;
  QByteArray FOldConfig;
  QByteArray FOldData;
};

inline QString FakeEnginePath() {
  return QStringLiteral(FAKE_ZIDIR_PATH);
}

}  // namespace vandrel::apptest
