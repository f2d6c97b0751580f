// Symbol dictionary decoding, ITU-T T.88 6.5 (procedure) and 7.4.2 (segment): height
// classes of symbols, each coded directly, by refinement or aggregation of known
// symbols, or (Huffman) as one collective bitmap; then the export flags.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "JBIG2Bitmap.h"
#include "JBIG2Segment.h"

namespace vandrel::codecs {

class JBIG2HuffmanTable;

class JBIG2SymbolDictionary {
 public:
  // `inputs` are the exported symbols of the referred dictionaries (SDINSYMS), `tables`
  // the referred code tables in order, `inherited` the coding state retained by the
  // last referred dictionary, if any. The result carries the exported symbols and, when
  // the segment asks for it, its coding state.
  static JBIG2SegmentResult Decode(std::span<const uint8_t> data,
                                   const std::vector<std::shared_ptr<const JBIG2Bitmap>>& inputs,
                                   const std::vector<const JBIG2HuffmanTable*>& tables,
                                   const JBIG2SymbolContexts* inherited,
                                   JBIG2Budget& budget);
};

}  // namespace vandrel::codecs
