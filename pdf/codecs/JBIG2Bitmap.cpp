/*
 * Implements the bulk operations on packed bilevel bitmaps: creating, filling, row copying,
 * cropping, growing in height and combining one bitmap with another. They share one buffer of
 * equally long rows, so growing only appends bytes. Wherever bytes are filled with 0xFF,
 * ClearPadding restores the zero padding that whole-byte readers depend on.
 */
#include "JBIG2Bitmap.h"

#include <algorithm>
#include <cstring>

namespace vandrel::codecs {

JBIG2Bitmap::JBIG2Bitmap(uint32_t width, uint32_t height, bool fill)
    : FWidth(width), FHeight(height), FRowStride((static_cast<size_t>(width) + 7) / 8) {
  // The product is taken in 64 bits so that two large sizes cannot wrap to a value below the
  // limit, and it is tested before the buffer is allocated.
  if (static_cast<uint64_t>(width) * height > kMaxPixels) {
    throw JBIG2Error("bitmap too large");
  }
  FBytes.assign(FRowStride * height, fill ? 0xFF : 0x00);
  if (fill) {
    ClearPadding();
  }
}

void JBIG2Bitmap::ClearPadding(uint32_t from) {
  const uint32_t used = FWidth % 8;
  if (used == 0) {
    return;
  }
  // For width 10, used is 2 and the mask 0xC0: the top two bits are pixels, the six below them
  // padding.
  const auto mask = static_cast<uint8_t>(0xFF << (8 - used));
  for (uint32_t y = from; y < FHeight; ++y) {
    Row(y)[FRowStride - 1] &= mask;
  }
}

void JBIG2Bitmap::Fill(bool v) {
  std::fill(FBytes.begin(), FBytes.end(), v ? 0xFF : 0x00);
  if (v) {
    ClearPadding();
  }
}

void JBIG2Bitmap::CopyRow(uint32_t from, uint32_t to) {
  if (from < FHeight && to < FHeight && from != to && FRowStride > 0) {
    std::memcpy(Row(to), Row(from), FRowStride);
  }
}

void JBIG2Bitmap::Compose(const JBIG2Bitmap& src, int64_t x, int64_t y, JBIG2ComposeOp op) {
  const int64_t x0 = std::max<int64_t>(x, 0);
  const int64_t y0 = std::max<int64_t>(y, 0);
  const int64_t x1 = std::min<int64_t>(x + src.FWidth, FWidth);
  const int64_t y1 = std::min<int64_t>(y + src.FHeight, FHeight);
  if (x0 >= x1 || y0 >= y1) {
    return;
  }
  for (int64_t py = y0; py < y1; ++py) {
    const int64_t sy = py - y;
    // Byte-wise where the source is byte aligned with the page, pixel-wise otherwise.
    int64_t px = x0;
    // Source and page column must both start on a byte: x = -8 begins at source byte 1 and page
    // byte 0, while x = -3 goes pixel by pixel. A last group of fewer than 8 pixels is left to the
    // loop below, since a whole-byte Xnor would also flip page pixels to the right of the region.
    if (((x0 - x) & 7) == 0 && (x0 & 7) == 0) {
      const uint8_t* s = src.Row(static_cast<uint32_t>(sy)) + ((x0 - x) >> 3);
      uint8_t* d = Row(static_cast<uint32_t>(py)) + (x0 >> 3);
      for (; px + 8 <= x1; px += 8, ++s, ++d) {
        switch (op) {
          case JBIG2ComposeOp::Or:
            *d |= *s;
            break;
          case JBIG2ComposeOp::And:
            *d &= *s;
            break;
          case JBIG2ComposeOp::Xor:
            *d ^= *s;
            break;
          case JBIG2ComposeOp::Xnor:
            *d = static_cast<uint8_t>(~(*d ^ *s));
            break;
          case JBIG2ComposeOp::Replace:
            *d = *s;
            break;
        }
      }
    }
    for (; px < x1; ++px) {
      const int s = src.Get(px - x, sy);
      const int d = Get(px, py);
      int v = s;
      switch (op) {
        case JBIG2ComposeOp::Or:
          v = d | s;
          break;
        case JBIG2ComposeOp::And:
          v = d & s;
          break;
        case JBIG2ComposeOp::Xor:
          v = d ^ s;
          break;
        case JBIG2ComposeOp::Xnor:
          v = 1 - (d ^ s);
          break;
        case JBIG2ComposeOp::Replace:
          v = s;
          break;
      }
      Set(px, py, v);
    }
  }
}

JBIG2Bitmap JBIG2Bitmap::Crop(int64_t x, int64_t y, uint32_t w, uint32_t h) const {
  JBIG2Bitmap out(w, h);
  for (uint32_t j = 0; j < h; ++j) {
    for (uint32_t i = 0; i < w; ++i) {
      if (Get(x + i, y + j)) {
        out.Set(i, j, 1);
      }
    }
  }
  return out;
}

void JBIG2Bitmap::GrowHeight(uint32_t height, bool fill) {
  if (height <= FHeight) {
    return;
  }
  if (static_cast<uint64_t>(FWidth) * height > kMaxPixels) {
    throw JBIG2Error("bitmap too large");
  }
  const uint32_t from = FHeight;
  FBytes.resize(FRowStride * height, fill ? 0xFF : 0x00);
  FHeight = height;
  if (fill) {
    ClearPadding(from);
  }
}

}  // namespace vandrel::codecs
