// Huffman tables of ITU-T T.88 Annex B: the standard tables B.1 to B.15 and the tables
// of code table segments (7.4.13), with the code assignment of B.3.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "JBIG2BitReader.h"

namespace vandrel::codecs {

class JBIG2HuffmanTable {
 public:
  enum class LineKind : uint8_t { Normal, Lower, Upper, OOB };
  struct Line {
    int PREFLEN;
    int RANGELEN;
    int32_t RANGELOW;
    LineKind Kind = LineKind::Normal;
  };

  // Assigns the codes (B.3). Throws JBIG2Error ("negative shifting is not possible")
  // when the prefix lengths give no prefix code.
  explicit JBIG2HuffmanTable(std::vector<Line> lines);

  // The value, or nothing for OOB. Throws JBIG2Error on codes the table lacks.
  std::optional<int32_t> Decode(JBIG2BitReader& bits) const;

  // Standard table B.n, n in 1 ... 15.
  static const JBIG2HuffmanTable& Standard(int n);
  // Reads a code table segment's data (7.4.13.1).
  static std::shared_ptr<const JBIG2HuffmanTable> ReadCodeTable(std::span<const uint8_t> data);

 private:
  std::vector<Line> FLines;
  std::vector<uint32_t> FCodes;
  // (prefix length << 32 | code) of every line with a code, sorted, and its line.
  std::vector<std::pair<uint64_t, size_t>> FIndex;
  int FMaxLen = 0;
};

}  // namespace vandrel::codecs
