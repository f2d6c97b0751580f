#include "JBIG2RefinementRegion.h"

#include <bit>

#include "JBIG2RowDecoding.h"

namespace vandrel::codecs {

namespace {

// The contexts of 6.3.5.3: the pixels of the region being decoded, then those of the
// reference, each group in raster order from the most significant bit. The numbering
// matters for the typical-prediction context (6.3.5.6), which shares the table.
//
// The fixed pixels are pixel x - 1 of the current row and runs x + lo to x + hi, the
// rightmost at bit `shift`: one on the region's row above and one on each of the
// reference rows ry - 1 to ry + 1 around the pixel's place (rx, ry) there. Template 1
// has no adaptive pixels.
struct Run {
  int lo;
  int hi;
  int shift;
};
struct Template {
  Run above;
  int currentShift;
  Run reference[3];
  int atShift[2];  // the adaptive pixel in the region, then in the reference
  uint32_t sltp;
};
constexpr Template kTemplates[2] = {
    {{0, 1, 10}, 9, {{0, 1, 6}, {-1, 1, 3}, {-1, 1, 0}}, {12, 8}, 0x0010},
    {{-1, 1, 7}, 6, {{0, 0, 5}, {-1, 1, 2}, {0, 1, 0}}, {}, 0x0008},
};

template <int T>
void decodeRows(const JBIG2RefinementParams& params,
                JBIG2ArithmeticDecoder& decoder,
                uint8_t* contexts,
                JBIG2Bitmap& bitmap) {
  static constexpr const Template& tp = kTemplates[T];
  const JBIG2Bitmap& ref = *params.GRREFERENCE;
  const int64_t refDx = params.GRREFERENCEDX;
  const int64_t refDy = params.GRREFERENCEDY;
  JBIG2RowWindow above(tp.above.lo, -1);
  // The reference rows are read from rx - 1 on, which typical prediction needs.
  JBIG2RowWindow refRows[3];
  for (int r = 0; r < 3; ++r) {
    refRows[r] = JBIG2RowWindow(-1 - refDx, r - 1 - refDy);
  }
  JBIG2AdaptivePixel regionAt;
  JBIG2RowWindow refAt;
  uint32_t previousPixelBits = 1u << tp.currentShift;
  if (T == 0) {
    regionAt = JBIG2AdaptivePixel(params.GRAT[0], params.GRAT[1]);
    if (params.GRAT[0] == -1 && params.GRAT[1] == 0) {
      previousPixelBits |= 1u << tp.atShift[0];
    }
    refAt = JBIG2RowWindow(params.GRAT[2] - refDx, params.GRAT[3] - refDy);
  }
  auto next = [&]() {
    above.Next();
    for (auto& w : refRows) {
      w.Next();
    }
    if (T == 0) {
      regionAt.Next();
      refAt.Next();
    }
  };
  auto contextOf = [&](uint32_t current, int i) {
    uint32_t cx = above.Pixels(0, tp.above.hi - tp.above.lo + 1, i) << tp.above.shift;
    cx |= ((current >> (8 - i)) & 1) << tp.currentShift;
    for (int r = 0; r < 3; ++r) {
      const Run& run = tp.reference[r];
      cx |= refRows[r].Pixels(run.lo + 1, run.hi - run.lo + 1, i) << run.shift;
    }
    if (T == 0) {
      cx |= regionAt.Pixel(current, i) << tp.atShift[0];
      cx |= refAt.Pixels(0, 1, i) << tp.atShift[1];
    }
    return cx;
  };
  int ltp = 0;
  // 6.3.5.6: where the 3 x 3 neighbourhood of the reference pixel is uniform, the pixel
  // takes its value (TPGRPIX); otherwise it is decoded.
  auto predicted = [&](size_t, int i) {
    if (!ltp) {
      return -1;
    }
    uint32_t ones = 0;
    for (const auto& w : refRows) {
      ones += static_cast<uint32_t>(std::popcount(w.Pixels(0, 3, i)));
    }
    return ones == 0 ? 0 : ones == 9 ? 1 : -1;
  };

  // A copy whose registers the compiler can keep out of memory for the whole loop.
  JBIG2ArithmeticDecoder dec = decoder;
  for (uint32_t y = 0; y < params.GRH; ++y) {
    if (params.TPGRON) {
      ltp ^= dec.Decode(contexts[tp.sltp]);
    }
    above.Start(bitmap, y);
    for (auto& w : refRows) {
      w.Start(ref, y);
    }
    if (T == 0) {
      regionAt.Start(bitmap, y);
      refAt.Start(ref, y);
    }
    decodeContextRow(bitmap.Row(y), params.GRW, previousPixelBits, dec, contexts, next, contextOf,
                     predicted);
  }
  decoder = dec;
}

}  // namespace

JBIG2Bitmap JBIG2RefinementRegion::Decode(const JBIG2RefinementParams& params,
                                          JBIG2ArithmeticDecoder& decoder,
                                          JBIG2ArithContexts& contexts) {
  if (params.GRREFERENCE == nullptr) {
    throw JBIG2Error("refinement without reference");
  }
  if (contexts.Size() < ContextCount(params.GRTEMPLATE)) {
    contexts.Reset(ContextCount(params.GRTEMPLATE));
  }
  JBIG2Bitmap bitmap(params.GRW, params.GRH);
  if (params.GRTEMPLATE == 0) {
    decodeRows<0>(params, decoder, contexts.Data(), bitmap);
  } else {
    decodeRows<1>(params, decoder, contexts.Data(), bitmap);
  }
  return bitmap;
}

}  // namespace vandrel::codecs
