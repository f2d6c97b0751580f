// A program version as four numbers (major, minor, release, build), compared number
// by number, and its short text form.
#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <compare>
#include <optional>

namespace vandrel::app {

struct TVersionNumber {
  std::array<int, 4> Parts{};

  // The version this program was built as.
  static TVersionNumber Program();
  // Reads the short text form ("2.011": major, a point, then one digit each for minor,
  // release and build) or the dotted form ("2.0.1.1", needed once a part past the
  // major reaches 10). Each part is at most 65535, as in a file version. Text after
  // the first blank is ignored. Returns nothing for anything else.
  static std::optional<TVersionNumber> FromText(QStringView text);
  // Major, ".", then minor, release and build without separators (2.0.1.1 gives
  // "2.011").
  QString Text() const;

  friend auto operator<=>(const TVersionNumber&, const TVersionNumber&) = default;
};

}  // namespace vandrel::app
