// Colour values in 16.16 fixed point (1.0 = 65536) and the helpers that move
// between doubles and that representation. Every colour of the renderer stays in
// this form until the device draws it.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace vandrel::pdf {

// Largest number of components a colour (or a function's input or output) has.
inline constexpr int kMaxColorComps = 32;
inline constexpr int64_t kFixedOne = 65536;

struct TvdColor {
  std::array<int64_t, kMaxColorComps> Comps{};
};

struct TvdRGB {
  int64_t R = 0;
  int64_t G = 0;
  int64_t B = 0;
};

struct TvdCMYK {
  int64_t C = 0;
  int64_t M = 0;
  int64_t Y = 0;
  int64_t K = 0;
};

// Per-component decode ranges of an image or a space's defaults.
using TvdDecodeRanges = std::array<double, kMaxColorComps>;

// Limits a fixed value to [0, 1.0].
constexpr int64_t clampFixed(int64_t v) {
  return v < 0 ? 0 : (v > kFixedOne ? kFixedOne : v);
}

// Converts a double to a fixed value, truncating toward zero. NaN gives 0 and
// values beyond the 64-bit range saturate, so damaged data never reaches
// undefined behaviour.
inline int64_t toFixed(double v) {
  const double scaled = v * 65536.0;
  if (!(scaled == scaled)) {
    return 0;
  }
  if (scaled >= 9.2e18) {
    return INT64_MAX;
  }
  if (scaled <= -9.2e18) {
    return INT64_MIN;
  }
  return static_cast<int64_t>(scaled);
}

// Rounds to the nearest integer, ties to even, with the same saturation.
inline int64_t roundHalfEven(long double v) {
  if (!(v == v)) {
    return 0;
  }
  if (v >= 9.2e18L) {
    return INT64_MAX;
  }
  if (v <= -9.2e18L) {
    return INT64_MIN;
  }
  return static_cast<int64_t>(std::nearbyint(v));
}

constexpr double fromFixed(int64_t v) {
  return static_cast<double>(v) / 65536.0;
}

}  // namespace vandrel::pdf
