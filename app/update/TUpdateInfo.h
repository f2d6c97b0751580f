// Result of an update check, and the reader of the update information file.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace vandrel::app {

struct TUpdateInfo {
  // The running program's version text.
  QString ThisVersion;
  // The version the update information file offers; ThisVersion when it names none.
  QString NetVersion;
  // The size text that follows the version in the file; kept for display only.
  QString NetVersionSize;
};

// Reads the update information file, 8-bit text split into lines at line feeds with
// carriage returns dropped; text after the last line feed is not a line. A file of
// more than two lines is searched for the first line holding "[data full]": the next
// line gives the offered version from its ninth character on, the line after it the
// size text from its sixth character on. Returns nothing when those two lines are
// missing; a file of two lines or fewer, or one without "[data full]", offers
// thisVersion itself.
std::optional<TUpdateInfo> ParseUpdateInfo(QByteArrayView text, const QString& thisVersion);

}  // namespace vandrel::app
