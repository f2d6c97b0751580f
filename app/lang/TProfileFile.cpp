#include "TProfileFile.h"

#include <QFile>
#include <QStringView>

namespace vandrel::app {

namespace {

QString entryKey(QStringView section, QStringView key) {
  return section.trimmed().toString().toLower() + QLatin1Char('\n') +
         key.trimmed().toString().toLower();
}

}  // namespace

TProfileFile TProfileFile::Load(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  // Language files are small; anything beyond a few megabytes is not one.
  constexpr qint64 maxSize = 8 * 1024 * 1024;
  return Parse(QString::fromUtf8(file.read(maxSize)));
}

TProfileFile TProfileFile::Parse(const QString& text) {
  TProfileFile profile;
  QString section;
  bool inSection = false;
  for (QStringView line : QStringView(text).split(u'\n')) {
    if (line.startsWith(u'\uFEFF')) {
      line = line.mid(1);
    }
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(u';')) {
      continue;
    }
    if (line.startsWith(u'[')) {
      const qsizetype close = line.indexOf(u']');
      section = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed().toString();
      inSection = true;
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (!inSection || equals <= 0) {
      continue;
    }
    QStringView value = line.mid(equals + 1).trimmed();
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') {
      value = value.mid(1, value.size() - 2);
    }
    const QString k = entryKey(section, line.left(equals));
    if (!profile.FValues.contains(k)) {
      profile.FValues.insert(k, value.left(MaxValueLength).toString());
    }
  }
  return profile;
}

std::optional<QString> TProfileFile::ReadString(const QString& section, const QString& key) const {
  const auto it = FValues.constFind(entryKey(section, key));
  if (it == FValues.constEnd()) {
    return std::nullopt;
  }
  return *it;
}

}  // namespace vandrel::app
