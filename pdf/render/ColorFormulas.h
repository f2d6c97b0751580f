// The fixed conversions between the device colour models. No colour management
// is done: every conversion is a closed formula on 16.16 fixed values.
#pragma once

#include "TvdColor.h"

namespace vandrel::pdf::color {

// RGB to grey: clamp(round(0.3 r + 0.59 g + 0.11 b + 0.5)) on raw fixed values.
int64_t rgbToGray(int64_t r, int64_t g, int64_t b);

// RGB to CMYK with full black generation: k = min(c, m, y) of the clamped complements.
TvdCMYK rgbToCmyk(int64_t r, int64_t g, int64_t b);

// CMYK to RGB by interpolating the RGB of the 16 corners of the ink cube.
TvdRGB cmykToRgb(int64_t c, int64_t m, int64_t y, int64_t k);

// CMYK to grey: round(1 - k - 0.3 c - 0.59 m - 0.11 y + 0.5), deliberately not
// clamped (a full four-ink black gives -1.0).
int64_t cmykToGray(int64_t c, int64_t m, int64_t y, int64_t k);

// Grey of an RGB triple produced by a conversion (the luma weights of ITU-R BT.601).
int64_t lumaToGray(const TvdRGB& rgb);

struct LabWhite {
  double Xw = 1.0;
  double Yw = 1.0;
  double Zw = 1.0;
  // Per-channel scale that makes the white point map to full intensity.
  double kr = 1.0;
  double kg = 1.0;
  double kb = 1.0;
};

// Computes kr, kg, kb for the white point in white.
void computeLabScale(LabWhite& white);

// CIE L*a*b* (fixed values of L, a, b) to RGB: CIE 1976 inverse to XYZ, the
// linear sRGB matrix, then a square root as the whole gamma step.
TvdRGB labToRgb(int64_t l, int64_t a, int64_t b, const LabWhite& white);

}  // namespace vandrel::pdf::color
