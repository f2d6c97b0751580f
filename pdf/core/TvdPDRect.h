// A rectangle in default user space, as given by a PDF rectangle array
// [llx lly urx ury] (ISO 32000-1 7.9.5).
#pragma once

#include <optional>

namespace vandrel::pdf {

class TvdPDArray;

struct TvdPDRect {
  double Left = 0;
  double Bottom = 0;
  double Right = 0;
  double Top = 0;

  // The rectangle of an array of four numbers (corners put in order), or nothing.
  static std::optional<TvdPDRect> FromArray(const TvdPDArray* Array);
  double Width() const { return Right - Left; }
  double Height() const { return Top - Bottom; }
};

}  // namespace vandrel::pdf
