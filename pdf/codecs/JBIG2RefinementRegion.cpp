#include "JBIG2RefinementRegion.h"

namespace vandrel::codecs {

namespace {

// The contexts of 6.3.5.3: the pixels of the region being decoded, then those of the
// reference, each group in raster order from the most significant bit. The numbering
// matters for the typical-prediction context (6.3.5.6), which shares the table.
uint32_t contextAt(const JBIG2Bitmap& b,
                   const JBIG2Bitmap& r,
                   const JBIG2RefinementParams& p,
                   int64_t x,
                   int64_t y) {
  const int64_t rx = x - p.GRREFERENCEDX;
  const int64_t ry = y - p.GRREFERENCEDY;
  auto c = [&](int64_t dx, int64_t dy) { return static_cast<uint32_t>(b.Get(x + dx, y + dy)); };
  auto f = [&](int64_t dx, int64_t dy) { return static_cast<uint32_t>(r.Get(rx + dx, ry + dy)); };
  uint32_t v = 0;
  auto push = [&](uint32_t bit) { v = (v << 1) | bit; };
  if (p.GRTEMPLATE == 0) {
    push(c(p.GRAT[0], p.GRAT[1]));
    push(c(0, -1));
    push(c(1, -1));
    push(c(-1, 0));
    push(f(p.GRAT[2], p.GRAT[3]));
    push(f(0, -1));
    push(f(1, -1));
    push(f(-1, 0));
    push(f(0, 0));
    push(f(1, 0));
    push(f(-1, 1));
    push(f(0, 1));
    push(f(1, 1));
  } else {
    push(c(-1, -1));
    push(c(0, -1));
    push(c(1, -1));
    push(c(-1, 0));
    push(f(0, -1));
    push(f(-1, 0));
    push(f(0, 0));
    push(f(1, 0));
    push(f(0, 1));
    push(f(1, 1));
  }
  return v;
}

}  // namespace

JBIG2Bitmap JBIG2RefinementRegion::Decode(const JBIG2RefinementParams& params,
                                          JBIG2ArithmeticDecoder& decoder,
                                          JBIG2ArithContexts& contexts) {
  if (params.GRREFERENCE == nullptr) {
    throw JBIG2Error("refinement without reference");
  }
  const JBIG2Bitmap& ref = *params.GRREFERENCE;
  if (contexts.Size() < ContextCount(params.GRTEMPLATE)) {
    contexts.Reset(ContextCount(params.GRTEMPLATE));
  }
  JBIG2Bitmap bitmap(params.GRW, params.GRH);
  const uint32_t sltp = params.GRTEMPLATE ? 0x0008 : 0x0010;
  int ltp = 0;
  for (uint32_t y = 0; y < params.GRH; ++y) {
    if (params.TPGRON) {
      ltp ^= decoder.Decode(contexts, sltp);
    }
    const int64_t ry = static_cast<int64_t>(y) - params.GRREFERENCEDY;
    for (uint32_t x = 0; x < params.GRW; ++x) {
      if (ltp) {
        // 6.3.5.6: where the 3 × 3 neighbourhood of the reference pixel is uniform, the
        // pixel takes its value (TPGRPIX); otherwise it is decoded.
        const int64_t rx = static_cast<int64_t>(x) - params.GRREFERENCEDX;
        const int v = ref.Get(rx, ry);
        bool uniform = true;
        for (int dy = -1; dy <= 1 && uniform; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            if (ref.Get(rx + dx, ry + dy) != v) {
              uniform = false;
              break;
            }
          }
        }
        if (uniform) {
          if (v) {
            bitmap.Set(x, y, 1);
          }
          continue;
        }
      }
      if (decoder.Decode(contexts, contextAt(bitmap, ref, params, x, y))) {
        bitmap.Set(x, y, 1);
      }
    }
  }
  return bitmap;
}

}  // namespace vandrel::codecs
