// Generic refinement region decoding, ITU-T T.88 6.3: a bitmap coded relative to a
// reference bitmap, templates 0 and 1, typical prediction (TPGRON).
#pragma once

#include <array>
#include <cstdint>

#include "JBIG2ArithmeticDecoder.h"
#include "JBIG2Bitmap.h"

namespace vandrel::codecs {

// The parameters of T.88 Table 6.
struct JBIG2RefinementParams {
  uint32_t GRW = 0;
  uint32_t GRH = 0;
  int GRTEMPLATE = 0;
  const JBIG2Bitmap* GRREFERENCE = nullptr;  // borrowed, required
  int32_t GRREFERENCEDX = 0;
  int32_t GRREFERENCEDY = 0;
  bool TPGRON = false;
  std::array<int8_t, 4> GRAT{};  // A1x, A1y, A2x, A2y (template 0 only)
};

class JBIG2RefinementRegion {
 public:
  static size_t ContextCount(int grTemplate) { return grTemplate ? 1u << 10 : 1u << 13; }
  static JBIG2Bitmap Decode(const JBIG2RefinementParams& params,
                            JBIG2ArithmeticDecoder& decoder,
                            JBIG2ArithContexts& contexts);
};

}  // namespace vandrel::codecs
