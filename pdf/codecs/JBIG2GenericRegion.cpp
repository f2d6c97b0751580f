#include "JBIG2GenericRegion.h"

#include <algorithm>
#include <vector>

#include "ByteSource.h"
#include "CCITTFaxDecoder.h"

namespace vandrel::codecs {

size_t JBIG2GenericRegion::ContextCount(int gbTemplate) {
  switch (gbTemplate) {
    case 0: return size_t{1} << 16;
    case 1: return size_t{1} << 13;
    default: return size_t{1} << 10;
  }
}

namespace {

// T.88 6.2.5.7: the context of the "typical prediction" bit (SLTP) per template.
constexpr uint32_t kSltpContext[4] = {0x9B25, 0x0795, 0x00E5, 0x0195};

// The contexts of 6.2.5.3, numbered with the pixels in raster order from the most
// significant bit, the adaptive pixels at their nominal places.
uint32_t contextAt(const JBIG2Bitmap& b, int t, const std::array<int8_t, 8>& at, int64_t x,
                   int64_t y) {
  auto p = [&](int64_t dx, int64_t dy) { return static_cast<uint32_t>(b.Get(x + dx, y + dy)); };
  uint32_t c = 0;
  auto push = [&](uint32_t bit) { c = (c << 1) | bit; };
  switch (t) {
    case 0:
      push(p(at[6], at[7]));  // A4
      push(p(-1, -2)); push(p(0, -2)); push(p(1, -2));
      push(p(at[4], at[5]));  // A3
      push(p(at[2], at[3]));  // A2
      push(p(-2, -1)); push(p(-1, -1)); push(p(0, -1)); push(p(1, -1)); push(p(2, -1));
      push(p(at[0], at[1]));  // A1
      push(p(-4, 0)); push(p(-3, 0)); push(p(-2, 0)); push(p(-1, 0));
      break;
    case 1:
      push(p(-1, -2)); push(p(0, -2)); push(p(1, -2)); push(p(2, -2));
      push(p(-2, -1)); push(p(-1, -1)); push(p(0, -1)); push(p(1, -1)); push(p(2, -1));
      push(p(at[0], at[1]));
      push(p(-3, 0)); push(p(-2, 0)); push(p(-1, 0));
      break;
    case 2:
      push(p(-1, -2)); push(p(0, -2)); push(p(1, -2));
      push(p(-2, -1)); push(p(-1, -1)); push(p(0, -1)); push(p(1, -1));
      push(p(at[0], at[1]));
      push(p(-2, 0)); push(p(-1, 0));
      break;
    default:
      push(p(-3, -1)); push(p(-2, -1)); push(p(-1, -1)); push(p(0, -1)); push(p(1, -1));
      push(p(at[0], at[1]));
      push(p(-4, 0)); push(p(-3, 0)); push(p(-2, 0)); push(p(-1, 0));
      break;
  }
  return c;
}

}  // namespace

JBIG2Bitmap JBIG2GenericRegion::DecodeArith(const JBIG2GenericRegionParams& params,
                                            JBIG2ArithmeticDecoder& decoder,
                                            JBIG2ArithContexts& contexts) {
  const int t = params.GBTEMPLATE & 3;
  if (contexts.Size() < ContextCount(t)) {
    contexts.Reset(ContextCount(t));
  }
  JBIG2Bitmap bitmap(params.GBW, params.GBH);
  int ltp = 0;
  for (uint32_t y = 0; y < params.GBH; ++y) {
    if (params.TPGDON) {
      ltp ^= decoder.Decode(contexts, kSltpContext[t]);
      if (ltp) {
        if (y > 0) {
          bitmap.CopyRow(y - 1, y);
        }
        continue;
      }
    }
    for (uint32_t x = 0; x < params.GBW; ++x) {
      if (params.SKIP && params.SKIP->Get(x, y)) {
        continue;
      }
      const uint32_t cx = contextAt(bitmap, t, params.GBAT, x, y);
      if (decoder.Decode(contexts, cx)) {
        bitmap.Set(x, y, 1);
      }
    }
  }
  return bitmap;
}

JBIG2Bitmap JBIG2GenericRegion::DecodeMMR(uint32_t width, uint32_t height,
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
  return bitmap;
}

}  // namespace vandrel::codecs
