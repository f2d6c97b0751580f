// Text region decoding, ITU-T T.88 6.4 (procedure) and 7.4.3 (segment): symbol instances
// placed strip by strip, Huffman or arithmetic coded, transposed or not, from any of the
// four reference corners, optionally refined.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "JBIG2ArithmeticDecoder.h"
#include "JBIG2BitReader.h"
#include "JBIG2Bitmap.h"
#include "JBIG2Reader.h"

namespace vandrel::codecs {

class JBIG2HuffmanTable;

// The parameters of T.88 Table 9.
struct JBIG2TextRegionParams {
  bool SBHUFF = false;
  bool SBREFINE = false;
  uint32_t SBW = 0;
  uint32_t SBH = 0;
  uint32_t SBNUMINSTANCES = 0;
  int LOGSBSTRIPS = 0;
  std::vector<const JBIG2Bitmap*> SBSYMS;
  int SBSYMCODELEN = 0;
  const JBIG2HuffmanTable* SBSYMCODES = nullptr;
  bool SBDEFPIXEL = false;
  JBIG2ComposeOp SBCOMBOP = JBIG2ComposeOp::Or;
  bool TRANSPOSED = false;
  int REFCORNER = 1;  // 0 bottom left, 1 top left, 2 bottom right, 3 top right
  int32_t SBDSOFFSET = 0;
  const JBIG2HuffmanTable* SBHUFFFS = nullptr;
  const JBIG2HuffmanTable* SBHUFFDS = nullptr;
  const JBIG2HuffmanTable* SBHUFFDT = nullptr;
  const JBIG2HuffmanTable* SBHUFFRDW = nullptr;
  const JBIG2HuffmanTable* SBHUFFRDH = nullptr;
  const JBIG2HuffmanTable* SBHUFFRDX = nullptr;
  const JBIG2HuffmanTable* SBHUFFRDY = nullptr;
  const JBIG2HuffmanTable* SBHUFFRSIZE = nullptr;
  int SBRTEMPLATE = 0;
  std::array<int8_t, 4> SBRAT{};
};

// The arithmetic decoding state of the procedure, which a symbol dictionary keeps
// across the aggregates it decodes.
struct JBIG2TextDecoders {
  explicit JBIG2TextDecoders(int symCodeLength) : IAID(symCodeLength) {}
  JBIG2IntegerDecoder IADT, IAFS, IADS, IAIT, IARI, IARDW, IARDH, IARDX, IARDY;
  JBIG2IdDecoder IAID;
  JBIG2ArithContexts Refinement;
};

class JBIG2TextRegion {
 public:
  // The procedure of 6.4.5, arithmetic (`arith` and `decoders`) or Huffman (`bits`).
  static JBIG2Bitmap Decode(const JBIG2TextRegionParams& p,
                            JBIG2ArithmeticDecoder* arith,
                            JBIG2TextDecoders* decoders,
                            JBIG2BitReader* bits,
                            JBIG2Budget& budget);

  // A text region segment after its region information (`r` positioned there), with the
  // symbols of the referred dictionaries and the referred code tables in order.
  static JBIG2Bitmap DecodeSegment(const JBIG2RegionInfo& ri,
                                   JBIG2Reader& r,
                                   const std::vector<std::shared_ptr<const JBIG2Bitmap>>& symbols,
                                   const std::vector<const JBIG2HuffmanTable*>& tables,
                                   JBIG2Budget& budget);
};

// ceil(log2(n)), 0 for n <= 1.
int JBIG2CodeLength(uint64_t n);

}  // namespace vandrel::codecs
