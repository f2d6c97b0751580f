#include "ColorFormulas.h"

#include <algorithm>
#include <cmath>

namespace vandrel::pdf::color {

namespace {

// RGB of the corners of the CMYK unit cube, indexed by the ink bits c m y k
// (c is the most significant bit).
constexpr double kCorners[16][3] = {
    {1, 1, 1},                 // 0 0 0 0
    {0.1373, 0.1216, 0.1255},  // 0 0 0 1
    {1, 0.9490, 0},            // 0 0 1 0
    {0.1098, 0.1020, 0},       // 0 0 1 1
    {0.9255, 0, 0.5490},       // 0 1 0 0
    {0.1412, 0, 0},            // 0 1 0 1
    {0.9294, 0.1098, 0.1412},  // 0 1 1 0
    {0.1333, 0, 0},            // 0 1 1 1
    {0, 0.6784, 0.9373},       // 1 0 0 0
    {0, 0.0588, 0.1412},       // 1 0 0 1
    {0, 0.6510, 0.3137},       // 1 0 1 0
    {0, 0.0745, 0},            // 1 0 1 1
    {0.1804, 0.1922, 0.5725},  // 1 1 0 0
    {0, 0, 0.0078},            // 1 1 0 1
    {0.2118, 0.2119, 0.2235},  // 1 1 1 0
    {0, 0, 0},                 // 1 1 1 1
};

// Rows of the XYZ (D65) to linear sRGB matrix.
constexpr double kXyzToRgb[3][3] = {
    {3.240449, -1.537136, -0.498531},
    {-0.969265, 1.876011, 0.041556},
    {0.055643, -0.204026, 1.057229},
};

double labInverse(double t) {
  return t >= 6.0 / 29.0 ? t * t * t : (t - 4.0 / 29.0) * (108.0 / 841.0);
}

double clamp01(double v) {
  if (!(v > 0.0)) {
    return 0.0;
  }
  return v > 1.0 ? 1.0 : v;
}

}  // namespace

// The grey formulas are evaluated in extended precision: in double, 0.3, 0.59
// and 0.11 of 65536 do not sum to 65536 exactly, and the ties that the
// rounding must resolve (black, full four-ink black) would drift off the tie.
int64_t rgbToGray(int64_t r, int64_t g, int64_t b) {
  return clampFixed(roundHalfEven(0.3L * static_cast<long double>(r) +
                                  0.59L * static_cast<long double>(g) +
                                  0.11L * static_cast<long double>(b) + 0.5L));
}

TvdCMYK rgbToCmyk(int64_t r, int64_t g, int64_t b) {
  const int64_t c = clampFixed(kFixedOne - clampFixed(r));
  const int64_t m = clampFixed(kFixedOne - clampFixed(g));
  const int64_t y = clampFixed(kFixedOne - clampFixed(b));
  const int64_t k = std::min({c, m, y});
  return {c - k, m - k, y - k, k};
}

TvdRGB cmykToRgb(int64_t c, int64_t m, int64_t y, int64_t k) {
  const double ink[4] = {fromFixed(c), fromFixed(m), fromFixed(y), fromFixed(k)};
  double rgb[3] = {0, 0, 0};
  for (int corner = 0; corner < 16; ++corner) {
    double weight = 1.0;
    for (int i = 0; i < 4; ++i) {
      const bool on = (corner >> (3 - i)) & 1;
      weight *= on ? ink[i] : 1.0 - ink[i];
    }
    for (int j = 0; j < 3; ++j) {
      rgb[j] += weight * kCorners[corner][j];
    }
  }
  return {clampFixed(toFixed(rgb[0])), clampFixed(toFixed(rgb[1])), clampFixed(toFixed(rgb[2]))};
}

int64_t cmykToGray(int64_t c, int64_t m, int64_t y, int64_t k) {
  return roundHalfEven(65536.0L - static_cast<long double>(k) - 0.3L * static_cast<long double>(c) -
                       0.59L * static_cast<long double>(m) - 0.11L * static_cast<long double>(y) +
                       0.5L);
}

int64_t lumaToGray(const TvdRGB& rgb) {
  return clampFixed(roundHalfEven(0.299L * static_cast<long double>(rgb.R) +
                                  0.587L * static_cast<long double>(rgb.G) +
                                  0.114L * static_cast<long double>(rgb.B) + 0.5L));
}

void computeLabScale(LabWhite& white) {
  double* k[3] = {&white.kr, &white.kg, &white.kb};
  for (int row = 0; row < 3; ++row) {
    const double d =
        kXyzToRgb[row][0] * white.Xw + kXyzToRgb[row][1] * white.Yw + kXyzToRgb[row][2] * white.Zw;
    // A degenerate white point would divide by zero; leave the channel unscaled.
    *k[row] = d != 0.0 ? 1.0 / d : 1.0;
  }
}

TvdRGB labToRgb(int64_t l, int64_t a, int64_t b, const LabWhite& white) {
  const double fy = (fromFixed(l) + 16.0) / 116.0;
  const double fx = fy + fromFixed(a) / 500.0;
  const double fz = fy - fromFixed(b) / 200.0;
  const double xyz[3] = {white.Xw * labInverse(fx), white.Yw * labInverse(fy),
                         white.Zw * labInverse(fz)};
  const double k[3] = {white.kr, white.kg, white.kb};
  int64_t out[3];
  for (int row = 0; row < 3; ++row) {
    const double lin =
        kXyzToRgb[row][0] * xyz[0] + kXyzToRgb[row][1] * xyz[1] + kXyzToRgb[row][2] * xyz[2];
    out[row] = toFixed(std::sqrt(clamp01(k[row] * lin)));
  }
  return {out[0], out[1], out[2]};
}

}  // namespace vandrel::pdf::color
