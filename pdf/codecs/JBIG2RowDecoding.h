// Row-wise context decoding shared by the generic and the refinement region decoders.
//
// A row's pixels x are decoded eight at a time, those of byte b of the row. The pixels
// a context reads are taken from registers that hold a few bytes of the rows they lie
// in and move on by a byte per eight pixels, so no pixel read needs a bounds check and
// a pixel costs a few shifts whatever the template and wherever its adaptive pixels lie.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "JBIG2ArithmeticDecoder.h"
#include "JBIG2Bitmap.h"

namespace vandrel::codecs {

// The bytes of row y + dy of a bitmap that the pixels x + dx fall in. After Next() for
// byte b, bytes b + k to b + k + 2 of the row (k = dx / 8 rounded down) are the low 24
// bits of Bits(), so that pixel x + dx of x = 8b + i, 0 <= i <= 8, is bit
// Shift(dx) - i. Pixels outside the bitmap read as 0.
class JBIG2RowWindow {
 public:
  JBIG2RowWindow() = default;
  JBIG2RowWindow(int64_t dx, int64_t dy) : FFirst(dx >> 3), FDy(dy), FShift(Shift(dx)) {}

  static constexpr int Shift(int64_t dx) { return 23 - static_cast<int>(dx & 7); }

  // Starts on the row for y, before byte 0.
  void Start(const JBIG2Bitmap& bitmap, int64_t y) {
    const int64_t row = y + FDy;
    const bool inside = row >= 0 && row < int64_t{bitmap.Height()};
    FRow = inside ? bitmap.Row(static_cast<uint32_t>(row)) : nullptr;
    FSize = inside ? bitmap.RowStride() : 0;
    FNext = FFirst;
    FBits = 0;
    Next();
    Next();
  }
  void Next() {
    FBits = (FBits << 8) | (static_cast<uint64_t>(FNext) < FSize ? FRow[FNext] : 0u);
    ++FNext;
  }
  uint32_t Bits() const { return FBits; }
  // The `count` pixels from x + dx + offset for x = 8b + i, the leftmost in the highest
  // bit; offset + count - 1 + i must not exceed 23 - (dx & 7).
  uint32_t Pixels(int offset, int count, int i) const {
    return (FBits >> (FShift - offset - (count - 1) - i)) & ((1u << count) - 1);
  }

 private:
  int64_t FFirst = 0;
  int64_t FDy = 0;
  int FShift = 0;
  const uint8_t* FRow = nullptr;
  uint64_t FSize = 0;
  int64_t FNext = 0;
  uint32_t FBits = 0;
};

// An adaptive pixel (dx, dy) of the bitmap being decoded. The current row's pixels are
// kept in a register, `current`, whose byte 0 is the byte being decoded: pixel x + dx of
// x = 8b + i is its bit 7 - dx - i, which holds for -16 <= dx < 0. Further left the
// bytes are written and a row window reads them, as on the rows above. Places at or
// after the pixel being decoded are still 0.
class JBIG2AdaptivePixel {
 public:
  JBIG2AdaptivePixel() = default;
  JBIG2AdaptivePixel(int dx, int dy) {
    if (dy > 0 || (dy == 0 && dx >= 0)) {
      FShift = JBIG2RowWindow::Shift(0);
    } else if (dy == 0 && dx >= -16) {
      FCurrentMask = ~0u;
      FShift = 7 - dx;
    } else {
      FWindow = JBIG2RowWindow(dx, dy);
      FOnRow = true;
      FShift = JBIG2RowWindow::Shift(dx);
    }
  }
  void Start(const JBIG2Bitmap& bitmap, uint32_t y) {
    if (FOnRow) {
      FWindow.Start(bitmap, y);
    }
  }
  void Next() { FWindow.Next(); }
  uint32_t Pixel(uint32_t current, int i) const {
    return (((current & FCurrentMask) | FWindow.Bits()) >> (FShift - i)) & 1;
  }

 private:
  JBIG2RowWindow FWindow;
  bool FOnRow = false;
  uint32_t FCurrentMask = 0;
  int FShift = 0;
};

// Decodes row `out` of `width` pixels. next() moves the windows on to the next byte;
// contextOf(current, i) gives the context of pixel x = 8b + i, 0 <= i <= 8, with pixel
// x - 1 read as 0; predicted(b, i) gives the value of a pixel that is not decoded, or -1.
// `previousPixelBits` are the context bits that read pixel x - 1.
//
// The next pixel's context is known but for this pixel's value, so its table entries
// are fetched while this pixel is decoded: otherwise, with contexts spread over the
// table, each pixel waits for a cache miss on the one before.
template <class NextByte, class ContextOf, class Predicted>
inline void decodeContextRow(uint8_t* out,
                             uint32_t width,
                             uint32_t previousPixelBits,
                             JBIG2ArithmeticDecoder& decoder,
                             uint8_t* contexts,
                             NextByte next,
                             ContextOf contextOf,
                             Predicted predicted) {
  uint32_t current = 0;
  uint32_t cx = 0;
  const size_t bytes = (size_t{width} + 7) / 8;
  for (size_t b = 0; b < bytes; ++b) {
    next();
    current <<= 8;
    if (b == 0) {
      cx = contextOf(current, 0);
    }
    const int pixels = static_cast<int>(std::min<uint64_t>(8, width - 8 * uint64_t{b}));
    for (int i = 0; i < pixels; ++i) {
      const uint32_t following = contextOf(current, i + 1);
      __builtin_prefetch(contexts + following);
      __builtin_prefetch(contexts + (following | previousPixelBits));
      const int known = predicted(b, i);
      const uint32_t d = known >= 0 ? static_cast<uint32_t>(known)
                                    : static_cast<uint32_t>(decoder.Decode(contexts[cx]));
      current |= d << (7 - i);
      cx = following | (previousPixelBits & (0u - d));
    }
    out[b] = static_cast<uint8_t>(current);
  }
}

}  // namespace vandrel::codecs
