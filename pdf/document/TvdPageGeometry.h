// A page's box as the export and the viewer size it: the crop box (the media box when
// there is none, US Letter when neither is usable), its rotation, and its pixel size.
#pragma once

#include <cstdint>

namespace vandrel::pdf {

class TvdPDPage;

struct TvdPageGeometry {
  double Width = 612;   // points, after rotation
  double Height = 792;  // points, after rotation
  int32_t Rotate = 0;   // 0, 90, 180 or 270
  double Left = 0;      // lower left corner of the box before rotation
  double Bottom = 0;

  static TvdPageGeometry Of(const TvdPDPage& Page);
  // Pixels of the rotated box at that resolution (rounded to nearest, at least 1).
  int32_t PixelWidth(double hDpi) const;
  int32_t PixelHeight(double vDpi) const;
};

}  // namespace vandrel::pdf
