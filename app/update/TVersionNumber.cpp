#include "TVersionNumber.h"

#include <QStringList>

namespace vandrel::app {

namespace {

constexpr int MaxPart = 65535;

// A part of one to five decimal digits, at most MaxPart.
std::optional<int> readPart(QStringView digits) {
  if (digits.isEmpty() || digits.size() > 5) {
    return std::nullopt;
  }
  int value = 0;
  for (const QChar c : digits) {
    if (c < u'0' || c > u'9') {
      return std::nullopt;
    }
    value = value * 10 + (c.unicode() - u'0');
  }
  if (value > MaxPart) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

TVersionNumber TVersionNumber::Program() {
  return {
      {VANDREL_VERSION_MAJOR, VANDREL_VERSION_MINOR, VANDREL_VERSION_PATCH, VANDREL_VERSION_TWEAK}};
}

std::optional<TVersionNumber> TVersionNumber::FromText(QStringView text) {
  const qsizetype blank = text.indexOf(u' ');
  if (blank >= 0) {
    text = text.left(blank);
  }
  const QList<QStringView> pieces = text.split(u'.');
  TVersionNumber version;
  if (pieces.size() == 4) {
    for (int i = 0; i < 4; ++i) {
      const auto part = readPart(pieces[i]);
      if (!part) {
        return std::nullopt;
      }
      version.Parts[i] = *part;
    }
    return version;
  }
  if (pieces.size() != 2 || pieces[1].size() != 3) {
    return std::nullopt;
  }
  const auto major = readPart(pieces[0]);
  if (!major) {
    return std::nullopt;
  }
  version.Parts[0] = *major;
  for (int i = 0; i < 3; ++i) {
    const auto part = readPart(pieces[1].mid(i, 1));
    if (!part) {
      return std::nullopt;
    }
    version.Parts[i + 1] = *part;
  }
  return version;
}

QString TVersionNumber::Text() const {
  return QString::number(Parts[0]) + QLatin1Char('.') + QString::number(Parts[1]) +
         QString::number(Parts[2]) + QString::number(Parts[3]);
}

}  // namespace vandrel::app
