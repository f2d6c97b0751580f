#include "TSettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

#include <utility>

namespace vandrel::app {

TSettingsStore::TSettingsStore() : FFileName(DefaultFileName()) {}

TSettingsStore::TSettingsStore(QString fileName) : FFileName(std::move(fileName)) {}

QString TSettingsStore::DefaultFileName() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Mirekon/Vandrel.ini");
}

std::optional<QString> TSettingsStore::ReadText(const QString& name) const {
  const QSettings settings(FFileName, QSettings::IniFormat);
  const QVariant value = settings.value(name);
  // INI values come back as text; a value with commas comes back as a list and one
  // written as @ByteArray(...) or @Variant(...) as something else: both are not text.
  if (value.typeId() != QMetaType::QString) {
    return std::nullopt;
  }
  return value.toString();
}

std::optional<int> TSettingsStore::ReadInteger(const QString& name) const {
  const QSettings settings(FFileName, QSettings::IniFormat);
  const QVariant value = settings.value(name);
  if (value.typeId() == QMetaType::Int) {
    return value.toInt();
  }
  if (value.typeId() != QMetaType::QString) {
    return std::nullopt;
  }
  bool ok = false;
  const int number = value.toString().trimmed().toInt(&ok, 10);
  if (!ok) {
    return std::nullopt;
  }
  return number;
}

std::optional<bool> TSettingsStore::ReadSwitch(const QString& name) const {
  const std::optional<int> value = ReadInteger(name);
  if (!value) {
    return std::nullopt;
  }
  return *value != 0;
}

void TSettingsStore::WriteText(const QString& name, const QString& value) {
  QSettings settings(FFileName, QSettings::IniFormat);
  settings.setValue(name, value);
}

void TSettingsStore::WriteInteger(const QString& name, int value) {
  QSettings settings(FFileName, QSettings::IniFormat);
  settings.setValue(name, value);
}

}  // namespace vandrel::app
