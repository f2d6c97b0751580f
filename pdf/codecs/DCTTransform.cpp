#include "DCTTransform.h"

#include <algorithm>
#include <cstring>

namespace vandrel::codecs {
namespace {

// Fixed-point factors of the Loeffler-Ligtenberg-Moschytz factorisation of the
// 8-point inverse DCT, scaled by 2^13.
constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;
constexpr int32_t kF0_298 = 2446;
constexpr int32_t kF0_390 = 3196;
constexpr int32_t kF0_541 = 4433;
constexpr int32_t kF0_765 = 6270;
constexpr int32_t kF0_899 = 7373;
constexpr int32_t kF1_175 = 9633;
constexpr int32_t kF1_501 = 12299;
constexpr int32_t kF1_847 = 15137;
constexpr int32_t kF1_961 = 16069;
constexpr int32_t kF2_053 = 16819;
constexpr int32_t kF2_562 = 20995;
constexpr int32_t kF3_072 = 25172;

// Clamp of a level-shifted sample, indexed by value + 384 for values -384 .. 639.
struct ClampTable {
  uint8_t v[1024];
  constexpr ClampTable() : v() {
    for (int i = 0; i < 1024; ++i) {
      const int x = i - 384;
      v[i] = static_cast<uint8_t>(x < 0 ? 0 : (x > 255 ? 255 : x));
    }
  }
};
constexpr ClampTable kClamp;

// Values outside -384 .. 639 only come from damaged data; masking the index keeps them
// inside the table (with a meaningless but harmless result) without a comparison.
inline uint8_t clampSample(int32_t x) {
  return kClamp.v[static_cast<uint32_t>(x + 384) & 1023u];
}

// Colour conversion terms per chroma value (T.871 with 16-bit fixed point).
struct ColourTables {
  int32_t CrR[256];
  int32_t CbB[256];
  int32_t CbG[256];
  int32_t CrG[256];
  constexpr ColourTables() : CrR(), CbB(), CbG(), CrG() {
    for (int i = 0; i < 256; ++i) {
      const int c = i - 128;
      CrR[i] = (c * 91881 + 32768) >> 16;
      CbB[i] = (c * 116130 + 32768) >> 16;
      CbG[i] = c * 22553;
      CrG[i] = c * 46802 + 32767;
    }
  }
};
constexpr ColourTables kColour;

// One 8-point inverse transform. The first pass works on bounded coefficients in int32.
// The second pass runs in uint32_t: real images stay far inside 32 bits, and damaged
// data, which may drive the intermediate values arbitrarily far, merely wraps around
// (defined behaviour) instead of overflowing.
template <typename T>
inline void idct1d(T i0, T i1, T i2, T i3, T i4, T i5, T i6, T i7, T out[8]) {
  // Even part.
  const T z1 = (i2 + i6) * kF0_541;
  const T t2 = z1 - i6 * kF1_847;
  const T t3 = z1 + i2 * kF0_765;
  const T t0 = (i0 + i4) * (T(1) << kConstBits);
  const T t1 = (i0 - i4) * (T(1) << kConstBits);
  const T e10 = t0 + t3;
  const T e13 = t0 - t3;
  const T e11 = t1 + t2;
  const T e12 = t1 - t2;
  // Odd part.
  T o0 = i7;
  T o1 = i5;
  T o2 = i3;
  T o3 = i1;
  T a1 = o0 + o3;
  T a2 = o1 + o2;
  T a3 = o0 + o2;
  T a4 = o1 + o3;
  const T a5 = (a3 + a4) * kF1_175;
  o0 *= kF0_298;
  o1 *= kF2_053;
  o2 *= kF3_072;
  o3 *= kF1_501;
  a1 *= -kF0_899;
  a2 *= -kF2_562;
  a3 = a3 * -kF1_961 + a5;
  a4 = a4 * -kF0_390 + a5;
  o0 += a1 + a3;
  o1 += a2 + a4;
  o2 += a2 + a3;
  o3 += a1 + a4;
  out[0] = e10 + o3;
  out[7] = e10 - o3;
  out[1] = e11 + o2;
  out[6] = e11 - o2;
  out[2] = e12 + o1;
  out[5] = e12 - o1;
  out[3] = e13 + o0;
  out[4] = e13 - o0;
}

}  // namespace

void InverseDCT8x8(const int32_t in[64], uint8_t* out, size_t stride) {
  int32_t work[64];
  // Columns first; the results keep kPass1Bits extra bits of precision.
  for (int c = 0; c < 8; ++c) {
    const int32_t* col = in + c;
    if ((col[8] | col[16] | col[24] | col[32] | col[40] | col[48] | col[56]) == 0) {
      const int32_t dc = col[0] * (1 << kPass1Bits);
      for (int r = 0; r < 8; ++r) {
        work[r * 8 + c] = dc;
      }
      continue;
    }
    int32_t t[8];
    idct1d<int32_t>(col[0], col[8], col[16], col[24], col[32], col[40], col[48], col[56], t);
    constexpr int shift = kConstBits - kPass1Bits;
    for (int r = 0; r < 8; ++r) {
      work[r * 8 + c] = (t[r] + (1 << (shift - 1))) >> shift;
    }
  }
  // Rows; the 2-D result carries a factor of 8 besides the fixed-point scaling.
  constexpr int shift = kConstBits + kPass1Bits + 3;
  for (int r = 0; r < 8; ++r, out += stride) {
    const int32_t* row = work + r * 8;
    if ((row[1] | row[2] | row[3] | row[4] | row[5] | row[6] | row[7]) == 0) {
      const uint32_t dc = static_cast<uint32_t>(row[0]) + (1u << (kPass1Bits + 2));
      const uint8_t v = clampSample((static_cast<int32_t>(dc) >> (kPass1Bits + 3)) + 128);
      std::memset(out, v, 8);
      continue;
    }
    uint32_t t[8];
    idct1d<uint32_t>(static_cast<uint32_t>(row[0]), static_cast<uint32_t>(row[1]),
                     static_cast<uint32_t>(row[2]), static_cast<uint32_t>(row[3]),
                     static_cast<uint32_t>(row[4]), static_cast<uint32_t>(row[5]),
                     static_cast<uint32_t>(row[6]), static_cast<uint32_t>(row[7]), t);
    for (int x = 0; x < 8; ++x) {
      const auto v = static_cast<int32_t>(t[x] + (uint32_t{1} << (shift - 1)));
      out[x] = clampSample((v >> shift) + 128);
    }
  }
}

void InverseDCTDCOnly(int32_t dc, uint8_t* out, size_t stride) {
  const uint8_t v = clampSample(((dc + 4) >> 3) + 128);
  for (int r = 0; r < 8; ++r, out += stride) {
    std::memset(out, v, 8);
  }
}

void ConvertYCbCrRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint8_t* k,
                     bool invert, uint8_t* out, size_t count) {
  // Every sum below stays within -384 .. 639, the range of the clamp table. The inputs
  // are read before anything is stored: the output may not alias them, but the compiler
  // cannot know that.
  const uint8_t* clamp = kClamp.v + 384;
  if (k == nullptr) {
    for (size_t i = 0; i < count; ++i, out += 3) {
      const int yy = y[i];
      const int b = cb[i];
      const int r = cr[i];
      const uint8_t red = clamp[yy + kColour.CrR[r]];
      const uint8_t green = clamp[yy - ((kColour.CbG[b] + kColour.CrG[r]) >> 16)];
      const uint8_t blue = clamp[yy + kColour.CbB[b]];
      out[0] = red;
      out[1] = green;
      out[2] = blue;
    }
    return;
  }
  const uint8_t flip = invert ? 255 : 0;
  for (size_t i = 0; i < count; ++i, out += 4) {
    const int yy = y[i];
    const int b = cb[i];
    const int r = cr[i];
    const uint8_t black = k[i];
    const uint8_t red = clamp[yy + kColour.CrR[r]];
    const uint8_t green = clamp[yy - ((kColour.CbG[b] + kColour.CrG[r]) >> 16)];
    const uint8_t blue = clamp[yy + kColour.CbB[b]];
    out[0] = static_cast<uint8_t>(flip ^ red);
    out[1] = static_cast<uint8_t>(flip ^ green);
    out[2] = static_cast<uint8_t>(flip ^ blue);
    out[3] = black;
  }
}

}  // namespace vandrel::codecs
