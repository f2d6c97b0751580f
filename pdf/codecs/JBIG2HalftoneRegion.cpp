#include "JBIG2HalftoneRegion.h"

#include <algorithm>

#include "JBIG2GenericRegion.h"
#include "JBIG2TextRegion.h"

namespace vandrel::codecs {

namespace {

// Where the MMR data of one gray-scale bit plane ends (T.88 C.5): after its end-of-block
// code, two end-of-line codes of eleven 0 bits and a 1, at the next byte boundary. The
// T.6 codes never hold eleven 0 bits in a row elsewhere. Without one, the data's end.
size_t afterEndOfBlock(std::span<const uint8_t> data) {
  const size_t bitCount = data.size() * 8;
  int zeros = 0;
  int eols = 0;
  for (size_t i = 0; i < bitCount; ++i) {
    const int bit = (data[i >> 3] >> (7 - (i & 7))) & 1;
    if (bit == 0) {
      ++zeros;
      continue;
    }
    if (zeros >= 11) {
      if (++eols == 2) {
        return (i + 8) / 8;
      }
    } else {
      eols = 0;
    }
    zeros = 0;
  }
  return data.size();
}

}  // namespace

JBIG2SegmentResult JBIG2HalftoneRegion::DecodePatternDictionary(std::span<const uint8_t> data,
                                                                JBIG2Budget& budget) {
  JBIG2Reader r(data);
  const uint8_t flags = r.U8();
  const bool HDMMR = flags & 1;
  const int HDTEMPLATE = (flags >> 1) & 3;
  const uint32_t HDPW = r.U8();
  const uint32_t HDPH = r.U8();
  const uint32_t GRAYMAX = r.U32();
  const uint64_t width = (static_cast<uint64_t>(GRAYMAX) + 1) * HDPW;
  if (HDPW == 0 || HDPH == 0 || width * HDPH > JBIG2Bitmap::kMaxPixels) {
    throw JBIG2Error("bad pattern dictionary size");
  }
  budget.ChargeArea(width, HDPH);
  // Each pattern becomes a bitmap of its own.
  budget.Charge((uint64_t{GRAYMAX} + 1) * JBIG2Budget::kItemCost);
  // 6.7.5: the patterns side by side in one collective bitmap.
  JBIG2Bitmap collective;
  if (HDMMR) {
    collective = JBIG2GenericRegion::DecodeMMR(static_cast<uint32_t>(width), HDPH, r.Rest());
  } else {
    JBIG2GenericRegionParams p;
    p.GBW = static_cast<uint32_t>(width);
    p.GBH = HDPH;
    p.GBTEMPLATE = HDTEMPLATE;
    p.GBAT = {static_cast<int8_t>(-static_cast<int>(HDPW)), 0, -3, -1, 2, -2, -2, -2};
    JBIG2ArithmeticDecoder decoder(r.Rest());
    JBIG2ArithContexts contexts(JBIG2GenericRegion::ContextCount(HDTEMPLATE));
    collective = JBIG2GenericRegion::DecodeArith(p, decoder, contexts);
  }
  JBIG2SegmentResult result;
  result.IsPatternDictionary = true;
  for (uint64_t g = 0; g <= GRAYMAX; ++g) {
    result.Symbols.push_back(std::make_shared<const JBIG2Bitmap>(
        collective.Crop(static_cast<int64_t>(g * HDPW), 0, HDPW, HDPH)));
  }
  return result;
}

JBIG2Bitmap JBIG2HalftoneRegion::DecodeSegment(
    const JBIG2RegionInfo& ri,
    JBIG2Reader& r,
    const std::vector<std::shared_ptr<const JBIG2Bitmap>>& patterns,
    JBIG2Budget& budget) {
  const uint8_t flags = r.U8();
  const bool HMMR = flags & 1;
  const int HTEMPLATE = (flags >> 1) & 3;
  const bool HENABLESKIP = (flags >> 3) & 1;
  const int HCOMBOP = (flags >> 4) & 7;
  const bool HDEFPIXEL = (flags >> 7) & 1;
  const uint32_t HGW = r.U32();
  const uint32_t HGH = r.U32();
  const int32_t HGX = r.I32();
  const int32_t HGY = r.I32();
  const uint16_t HRX = r.U16();
  const uint16_t HRY = r.U16();
  if (patterns.empty()) {
    throw JBIG2Error("halftone region without patterns");
  }
  if (static_cast<uint64_t>(HGW) * HGH > JBIG2Bitmap::kMaxPixels) {
    throw JBIG2Error("halftone grid too large");
  }
  const uint32_t HPW = patterns[0]->Width();
  const uint32_t HPH = patterns[0]->Height();
  budget.ChargeArea(ri.Width, ri.Height);
  JBIG2Bitmap hbm(ri.Width, ri.Height, HDEFPIXEL);
  auto cellX = [&](int64_t mg, int64_t ng) { return (HGX + mg * HRY + ng * HRX) >> 8; };
  auto cellY = [&](int64_t mg, int64_t ng) { return (HGY + mg * HRX - ng * HRY) >> 8; };

  const int HBPP = JBIG2CodeLength(patterns.size());
  budget.Charge(JBIG2Budget::Area(HGW, HGH) * static_cast<uint64_t>(HBPP + 1));

  JBIG2Bitmap skip;
  if (HENABLESKIP) {
    skip = JBIG2Bitmap(HGW, HGH);
    for (uint32_t mg = 0; mg < HGH; ++mg) {
      for (uint32_t ng = 0; ng < HGW; ++ng) {
        const int64_t x = cellX(mg, ng);
        const int64_t y = cellY(mg, ng);
        if (x + HPW <= 0 || x >= ri.Width || y + HPH <= 0 || y >= ri.Height) {
          skip.Set(ng, mg, 1);
        }
      }
    }
  }

  // Annex C.5: gray-scale image decoding, bit planes from the most significant one,
  // then Gray code to binary.
  std::vector<JBIG2Bitmap> planes(static_cast<size_t>(HBPP));
  JBIG2GenericRegionParams p;
  p.MMR = HMMR;
  p.GBW = HGW;
  p.GBH = HGH;
  p.GBTEMPLATE = HTEMPLATE;
  p.SKIP = HENABLESKIP ? &skip : nullptr;
  p.GBAT = {static_cast<int8_t>(HTEMPLATE <= 1 ? 3 : 2), -1, -3, -1, 2, -2, -2, -2};
  if (HBPP == 0) {
    // A single pattern: every cell shows it.
  } else if (HMMR) {
    std::span<const uint8_t> rest = r.Rest();
    for (int j = HBPP - 1; j >= 0; --j) {
      planes[static_cast<size_t>(j)] = JBIG2GenericRegion::DecodeMMR(HGW, HGH, rest);
      rest = rest.subspan(afterEndOfBlock(rest));
    }
  } else {
    JBIG2ArithmeticDecoder decoder(r.Rest());
    JBIG2ArithContexts contexts(JBIG2GenericRegion::ContextCount(HTEMPLATE));
    for (int j = HBPP - 1; j >= 0; --j) {
      planes[static_cast<size_t>(j)] = JBIG2GenericRegion::DecodeArith(p, decoder, contexts);
    }
  }
  for (int j = HBPP - 2; j >= 0; --j) {
    auto& plane = planes[static_cast<size_t>(j)];
    const auto& above = planes[static_cast<size_t>(j + 1)];
    for (uint32_t y = 0; y < HGH; ++y) {
      uint8_t* d = plane.Row(y);
      const uint8_t* s = above.Row(y);
      for (size_t i = 0; i < plane.RowStride(); ++i) {
        d[i] ^= s[i];
      }
    }
  }
  // 6.6.5.2: draw the pattern of each cell's gray value.
  const auto op = static_cast<JBIG2ComposeOp>(HCOMBOP > 4 ? 0 : HCOMBOP);
  for (uint32_t mg = 0; mg < HGH; ++mg) {
    for (uint32_t ng = 0; ng < HGW; ++ng) {
      if (HENABLESKIP && skip.Get(ng, mg)) {
        continue;
      }
      uint64_t gray = 0;
      for (int j = HBPP - 1; j >= 0; --j) {
        gray = (gray << 1) | static_cast<uint64_t>(planes[static_cast<size_t>(j)].Get(ng, mg));
      }
      gray = std::min<uint64_t>(gray, patterns.size() - 1);
      budget.Charge(std::max<uint64_t>(static_cast<uint64_t>(HPW) * HPH, 16));
      hbm.Compose(*patterns[gray], cellX(mg, ng), cellY(mg, ng), op);
    }
  }
  return hbm;
}

}  // namespace vandrel::codecs
