#include "JBIG2GenericRegion.h"

#include <algorithm>
#include <vector>

#include "ByteSource.h"
#include "CCITTFaxDecoder.h"
#include "JBIG2RowDecoding.h"

namespace vandrel::codecs {

size_t JBIG2GenericRegion::ContextCount(int gbTemplate) {
  switch (gbTemplate) {
    case 0:
      return size_t{1} << 16;
    case 1:
      return size_t{1} << 13;
    default:
      return size_t{1} << 10;
  }
}

namespace {

// T.88 6.2.5.7: the context of the "typical prediction" bit (SLTP) per template.
constexpr uint32_t kSltpContext[4] = {0x9B25, 0x0795, 0x00E5, 0x0195};

// The contexts of 6.2.5.3, numbered with the pixels in raster order from the most
// significant bit, the adaptive pixels at their nominal places. The fixed pixels form
// runs: one or two on the rows above, x + lo to x + hi with the rightmost pixel at bit
// `shift`, and one on the current row, x - currentWidth to x - 1 in the lowest bits.
//
// The extended template spans the sixteen places of template 0: the four nearest pixels
// (x-1 on the current row, x-1 to x+1 on the row above) are fixed and the other twelve
// are adaptive. Its bits follow the nominal places of A1 to A12, so with every adaptive
// pixel at its nominal place it forms exactly the contexts of template 0, and typical
// prediction reuses template 0's SLTP context.
struct Run {
  int dy;
  int lo;
  int hi;
  int shift;
};
struct Template {
  Run above[2];
  int aboveCount;
  int currentWidth;
  int atShift[12];  // bit of each adaptive pixel
  int atCount;
};
constexpr Template kTemplates[5] = {
    {{{-2, -1, 1, 12}, {-1, -2, 2, 5}}, 2, 4, {4, 10, 11, 15}, 4},
    {{{-2, -1, 2, 9}, {-1, -2, 2, 4}}, 2, 3, {3}, 1},
    {{{-2, -1, 1, 7}, {-1, -2, 1, 3}}, 2, 2, {2}, 1},
    {{{-1, -3, 1, 5}}, 1, 4, {4}, 1},
    // Extended: A1 (-2,0), A2 (0,-2), A3 (-2,-1), A4 (-1,-2), A5 (1,-2), A6 (2,-1),
    // A7 (-3,0), A8 (-4,0), A9 (2,-2), A10 (3,-1), A11 (-2,-2), A12 (-3,-1).
    {{{-1, -1, 1, 6}}, 1, 1, {1, 13, 9, 14, 12, 5, 2, 3, 11, 4, 15, 10}, 12},
};
constexpr int kExtendedTemplate = 4;

// Decodes the rows of `bitmap` with template kTemplates[T]; with UseSkip the pixels set
// in params.SKIP stay 0 without being decoded.
template <int T, bool UseSkip>
void decodeRows(const JBIG2GenericRegionParams& params,
                JBIG2ArithmeticDecoder& decoder,
                uint8_t* contexts,
                JBIG2Bitmap& bitmap) {
  static constexpr const Template& tp = kTemplates[T];
  constexpr uint32_t currentMask = (1u << tp.currentWidth) - 1;
  JBIG2RowWindow above[2];
  for (int r = 0; r < tp.aboveCount; ++r) {
    above[r] = JBIG2RowWindow(tp.above[r].lo, tp.above[r].dy);
  }
  JBIG2AdaptivePixel at[tp.atCount];
  // Pixel x - 1 is bit 0 of every template, and the bit of an adaptive pixel at (-1, 0).
  uint32_t previousPixelBits = 1;
  for (int a = 0; a < tp.atCount; ++a) {
    const int dx = params.GBAT[2 * a];
    const int dy = params.GBAT[2 * a + 1];
    at[a] = JBIG2AdaptivePixel(dx, dy);
    if (dx == -1 && dy == 0) {
      previousPixelBits |= 1u << tp.atShift[a];
    }
  }
  auto next = [&]() {
    for (int r = 0; r < tp.aboveCount; ++r) {
      above[r].Next();
    }
    for (int a = 0; a < tp.atCount; ++a) {
      at[a].Next();
    }
  };
  auto contextOf = [&](uint32_t current, int i) {
    uint32_t cx = (current >> (8 - i)) & currentMask;
#pragma GCC unroll 2
    for (int r = 0; r < tp.aboveCount; ++r) {
      const Run& run = tp.above[r];
      cx |= above[r].Pixels(0, run.hi - run.lo + 1, i) << run.shift;
    }
#pragma GCC unroll 12
    for (int a = 0; a < tp.atCount; ++a) {
      cx |= at[a].Pixel(current, i) << tp.atShift[a];
    }
    return cx;
  };

  // A copy whose registers the compiler can keep out of memory for the whole loop.
  JBIG2ArithmeticDecoder dec = decoder;
  int ltp = 0;
  for (uint32_t y = 0; y < params.GBH; ++y) {
    if (params.TPGDON) {
      ltp ^= dec.Decode(contexts[kSltpContext[T == kExtendedTemplate ? 0 : T]]);
      if (ltp) {
        if (y > 0) {
          bitmap.CopyRow(y - 1, y);
        }
        continue;
      }
    }
    for (int r = 0; r < tp.aboveCount; ++r) {
      above[r].Start(bitmap, y);
    }
    for (int a = 0; a < tp.atCount; ++a) {
      at[a].Start(bitmap, y);
    }
    const uint8_t* skip = UseSkip ? params.SKIP->Row(y) : nullptr;
    auto skipped = [&](size_t b, int i) { return UseSkip && ((skip[b] >> (7 - i)) & 1) ? 0 : -1; };
    decodeContextRow(bitmap.Row(y), params.GBW, previousPixelBits, dec, contexts, next, contextOf,
                     skipped);
  }
  decoder = dec;
}

template <int T>
void decodeRows(const JBIG2GenericRegionParams& params,
                JBIG2ArithmeticDecoder& decoder,
                uint8_t* contexts,
                JBIG2Bitmap& bitmap) {
  if (params.SKIP) {
    decodeRows<T, true>(params, decoder, contexts, bitmap);
  } else {
    decodeRows<T, false>(params, decoder, contexts, bitmap);
  }
}

}  // namespace

int JBIG2GenericRegion::AdaptivePixelCount(int gbTemplate, bool extTemplate) {
  if (gbTemplate == 0) {
    return extTemplate ? kTemplates[kExtendedTemplate].atCount : kTemplates[0].atCount;
  }
  return 1;
}

JBIG2Bitmap JBIG2GenericRegion::DecodeArith(const JBIG2GenericRegionParams& params,
                                            JBIG2ArithmeticDecoder& decoder,
                                            JBIG2ArithContexts& contexts) {
  const int t = params.GBTEMPLATE & 3;
  if (contexts.Size() < ContextCount(t)) {
    contexts.Reset(ContextCount(t));
  }
  JBIG2Bitmap bitmap(params.GBW, params.GBH);
  if (params.SKIP && (params.SKIP->Width() < params.GBW || params.SKIP->Height() < params.GBH)) {
    throw JBIG2Error("skip bitmap smaller than the region");
  }
  switch (t == 0 && params.EXTTEMPLATE ? kExtendedTemplate : t) {
    case 0:
      decodeRows<0>(params, decoder, contexts.Data(), bitmap);
      break;
    case 1:
      decodeRows<1>(params, decoder, contexts.Data(), bitmap);
      break;
    case 2:
      decodeRows<2>(params, decoder, contexts.Data(), bitmap);
      break;
    case 3:
      decodeRows<3>(params, decoder, contexts.Data(), bitmap);
      break;
    default:
      decodeRows<kExtendedTemplate>(params, decoder, contexts.Data(), bitmap);
      break;
  }
  return bitmap;
}

JBIG2Bitmap JBIG2GenericRegion::DecodeMMR(uint32_t width,
                                          uint32_t height,
                                          std::span<const uint8_t> data) {
  JBIG2Bitmap bitmap(width, height);
  if (bitmap.Empty()) {
    return bitmap;
  }
  if (width > static_cast<uint32_t>(CCITTFaxDecoder::kMaxColumns)) {
    throw JBIG2Error("MMR region too wide");
  }
  MemoryByteSource source(data);
  CCITTOptions options;
  options.K = -1;
  options.Columns = static_cast<int>(width);
  options.Rows = static_cast<int>(std::min<uint32_t>(height, INT32_MAX));
  options.EndOfBlock = true;
  options.BlackIs1 = true;
  CCITTFaxDecoder fax(source, options);
  for (uint32_t y = 0; y < height; ++y) {
    if (!fax.ReadRow(bitmap.Row(y))) {
      break;
    }
  }
  // Black is 1 here, and the fax decoder's inverted rows end in 1 bits.
  bitmap.ClearPadding();
  return bitmap;
}

}  // namespace vandrel::codecs
