#include "JBIG2GenericRegion.h"

#include <algorithm>
#include <vector>

#include "ByteSource.h"
#include "CCITTFaxDecoder.h"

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
// runs on the rows above and on the current row; each run slides right with x and takes
// in one new pixel, so a pixel costs a few reads whatever the template.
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
  int shift;  // bit of the run's rightmost pixel
};
struct Template {
  Run runs[3];
  int runCount;
  int atShift[12];  // bit of each adaptive pixel
  int atCount;
};
constexpr Template kTemplates[5] = {
    {{{-2, -1, 1, 12}, {-1, -2, 2, 5}, {0, -4, -1, 0}}, 3, {4, 10, 11, 15}, 4},
    {{{-2, -1, 2, 9}, {-1, -2, 2, 4}, {0, -3, -1, 0}}, 3, {3}, 1},
    {{{-2, -1, 1, 7}, {-1, -2, 1, 3}, {0, -2, -1, 0}}, 3, {2}, 1},
    {{{-1, -3, 1, 5}, {0, -4, -1, 0}, {0, 0, 0, 0}}, 2, {4}, 1},
    // Extended: A1 (-2,0), A2 (0,-2), A3 (-2,-1), A4 (-1,-2), A5 (1,-2), A6 (2,-1),
    // A7 (-3,0), A8 (-4,0), A9 (2,-2), A10 (3,-1), A11 (-2,-2), A12 (-3,-1).
    {{{-1, -1, 1, 6}, {0, -1, -1, 0}, {0, 0, 0, 0}},
     2,
     {1, 13, 9, 14, 12, 5, 2, 3, 11, 4, 15, 10},
     12},
};
constexpr int kExtendedTemplate = 4;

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
    const Template& tp = kTemplates[t == 0 && params.EXTTEMPLATE ? kExtendedTemplate : t];
    uint32_t run[3] = {0, 0, 0};
    for (int i = 0; i < tp.runCount; ++i) {
      const Run& r = tp.runs[i];
      for (int dx = r.lo; dx < r.hi; ++dx) {
        run[i] = (run[i] << 1) | static_cast<uint32_t>(bitmap.Get(dx, int64_t{y} + r.dy));
      }
    }
    for (uint32_t x = 0; x < params.GBW; ++x) {
      uint32_t cx = 0;
      for (int i = 0; i < tp.runCount; ++i) {
        const Run& r = tp.runs[i];
        const uint32_t mask = (1u << (r.hi - r.lo + 1)) - 1;
        run[i] = ((run[i] << 1) |
                  static_cast<uint32_t>(bitmap.Get(int64_t{x} + r.hi, int64_t{y} + r.dy))) &
                 mask;
        cx |= run[i] << r.shift;
      }
      if (params.SKIP && params.SKIP->Get(x, y)) {
        continue;
      }
      for (int i = 0; i < tp.atCount; ++i) {
        cx |= static_cast<uint32_t>(
                  bitmap.Get(int64_t{x} + params.GBAT[2 * i], int64_t{y} + params.GBAT[2 * i + 1]))
              << tp.atShift[i];
      }
      if (decoder.Decode(contexts, cx)) {
        bitmap.Set(x, y, 1);
      }
    }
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
