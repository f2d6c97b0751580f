// The per-user settings store: an INI file in the XDG config folder
// ($XDG_CONFIG_HOME/Mirekon/Vandrel.ini, usually ~/.config/Mirekon/Vandrel.ini).
//
// The file is opened for each access and closed again at once, so two windows or a
// crash never leave it half written. Integers are 32-bit; a stored value of the
// wrong type (text where an integer is expected, a list, binary data) reads as absent.
#pragma once

#include <QString>

#include <optional>

namespace vandrel::app {

class TSettingsStore {
 public:
  // The store at its usual place, found afresh from the environment.
  TSettingsStore();
  explicit TSettingsStore(QString fileName);

  static QString DefaultFileName();
  const QString& FileName() const { return FFileName; }

  std::optional<QString> ReadText(const QString& name) const;
  std::optional<int> ReadInteger(const QString& name) const;
  // Integer switches: absent when absent or of the wrong type, any non-zero is on.
  std::optional<bool> ReadSwitch(const QString& name) const;

  void WriteText(const QString& name, const QString& value);
  void WriteInteger(const QString& name, int value);

 private:
  QString FFileName;
};

}  // namespace vandrel::app
