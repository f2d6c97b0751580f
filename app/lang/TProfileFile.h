// Reader of profile files: "[Section]" headers and "key=value" lines. Sections and
// keys compare without regard to case, blanks around keys and values are removed, a
// value wrapped in double quotes loses them, and a value is cut to 2047 characters.
// The first occurrence of a key in a section wins. Files are read as UTF-8.
#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace vandrel::app {

class TProfileFile {
 public:
  static constexpr int MaxValueLength = 2047;

  // A missing or unreadable file gives an empty profile.
  static TProfileFile Load(const QString& fileName);
  static TProfileFile Parse(const QString& text);

  // The value of the key in the section, or nothing when either is absent. An empty
  // value is returned as an empty text.
  std::optional<QString> ReadString(const QString& section, const QString& key) const;

 private:
  // Lower-cased "section\nkey" to value.
  QHash<QString, QString> FValues;
};

}  // namespace vandrel::app
