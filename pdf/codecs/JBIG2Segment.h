// One segment of a JBIG2 stream (ITU-T T.88 7.2) and what decoding it produced, for the
// segments that refer to it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "JBIG2ArithmeticDecoder.h"
#include "JBIG2Bitmap.h"

namespace vandrel::codecs {

class JBIG2HuffmanTable;

// The coding state that a symbol dictionary may retain for the next one (T.88 7.4.2.2,
// "bitmap coding context retained").
struct JBIG2SymbolContexts {
  JBIG2ArithContexts Generic;
  JBIG2ArithContexts Refinement;
};

struct JBIG2SegmentResult {
  // An intermediate region's bitmap.
  std::unique_ptr<JBIG2Bitmap> Region;
  // A symbol dictionary's exported symbols, or a pattern dictionary's patterns.
  std::vector<std::shared_ptr<const JBIG2Bitmap>> Symbols;
  std::shared_ptr<JBIG2SymbolContexts> Contexts;
  bool IsSymbolDictionary = false;
  bool IsPatternDictionary = false;
  // A code table segment's table.
  std::shared_ptr<const JBIG2HuffmanTable> Table;
};

struct JBIG2SegmentHeader {
  uint32_t SegmentNr = 0;
  bool RetainFlag = false;
  uint8_t SegmentType = 0;
  std::vector<uint32_t> RtSegments;
  uint32_t PageAssociation = 0;
  uint32_t DataLength = 0;
  std::span<const uint8_t> Data;
  bool Global = false;

  // Filled in by decoding.
  bool Decoding = false;
  bool Decoded = false;
  std::optional<JBIG2SegmentResult> Result;
};

}  // namespace vandrel::codecs
