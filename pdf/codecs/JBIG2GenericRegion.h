// Generic region decoding, ITU-T T.88 6.2: arithmetic coding with templates 0 to 3 or the
// extended template (EXTTEMPLATE), adaptive template pixels and typical prediction
// (TPGDON), or MMR coding (T.6 with the end-of-block code), which the CCITT fax core
// decodes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "JBIG2ArithmeticDecoder.h"
#include "JBIG2Bitmap.h"

namespace vandrel::codecs {

// The parameters of T.88 Table 2.
struct JBIG2GenericRegionParams {
  bool MMR = false;
  uint32_t GBW = 0;
  uint32_t GBH = 0;
  int GBTEMPLATE = 0;
  // Template 0 with twelve adaptive pixels instead of four (T.88 6.2.5.3).
  bool EXTTEMPLATE = false;
  bool TPGDON = false;
  const JBIG2Bitmap* SKIP = nullptr;  // USESKIP when set
  // A1x, A1y, A2x, A2y, ...: twelve pairs for the extended template, four for template 0,
  // one for the others.
  std::array<int8_t, 24> GBAT{};
};

class JBIG2GenericRegion {
 public:
  // Contexts needed by a template: 2^16, 2^13, 2^10, 2^10 (the extended template is a
  // form of template 0 and needs as many as it).
  static size_t ContextCount(int gbTemplate);

  // Arithmetic decoding with the caller's decoder and contexts (which a symbol
  // dictionary keeps from one symbol to the next). Throws JBIG2Error on bad sizes.
  // Adaptive pixels a template reads from GBAT: 12, 4 or 1.
  static int AdaptivePixelCount(int gbTemplate, bool extTemplate);

  static JBIG2Bitmap DecodeArith(const JBIG2GenericRegionParams& params,
                                 JBIG2ArithmeticDecoder& decoder,
                                 JBIG2ArithContexts& contexts);

  // MMR decoding of `data`; rows the data does not reach stay white.
  static JBIG2Bitmap DecodeMMR(uint32_t width, uint32_t height, std::span<const uint8_t> data);
};

}  // namespace vandrel::codecs
