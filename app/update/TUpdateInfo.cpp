#include "TUpdateInfo.h"

#include <QByteArray>
#include <QList>

namespace vandrel::app {

namespace {

// Characters before the version on its line, and before the size text on its line.
constexpr qsizetype VersionSkip = 8;
constexpr qsizetype SizeSkip = 5;

QList<QByteArray> splitLines(QByteArrayView text) {
  QList<QByteArray> lines;
  qsizetype start = 0;
  for (qsizetype end = text.indexOf('\n'); end >= 0; end = text.indexOf('\n', start)) {
    QByteArray line = text.sliced(start, end - start).toByteArray();
    line.removeIf([](char c) { return c == '\r'; });
    lines.append(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::optional<TUpdateInfo> ParseUpdateInfo(QByteArrayView text, const QString& thisVersion) {
  TUpdateInfo info{thisVersion, thisVersion, QStringLiteral("0")};
  const QList<QByteArray> lines = splitLines(text);
  if (lines.size() <= 2) {
    return info;
  }
  for (qsizetype k = 0; k < lines.size(); ++k) {
    if (!lines[k].contains("[data full]")) {
      continue;
    }
    if (k + 2 >= lines.size()) {
      return std::nullopt;
    }
    info.NetVersion = QString::fromLatin1(lines[k + 1].mid(VersionSkip));
    info.NetVersionSize = QString::fromLatin1(lines[k + 2].mid(SizeSkip));
    return info;
  }
  return info;
}

}  // namespace vandrel::app
