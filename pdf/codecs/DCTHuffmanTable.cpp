/*
 * Expands a Huffman table into a direct lookup for codes of up to 9 bits, a second one that also
 * yields the AC value, and per-length limits for longer codes. A successful Build must come first;
 * Decode then tries the lookup and falls back to DecodeLong on a zero entry.
 */
#include "DCTHuffmanTable.h"

#include <algorithm>

namespace vandrel::codecs {

bool DCTHuffmanTable::Build(const uint8_t counts[16], const uint8_t* symbols, int symbolCount) {
  FPresent = false;
  std::fill(std::begin(FLookup), std::end(FLookup), uint16_t{0});
  std::fill(std::begin(FFastAC), std::end(FFastAC), 0);
  std::copy(symbols, symbols + symbolCount, FSymbols);
  // Canonical code assignment: codes of one length are consecutive, and the first code
  // of the next length is (last code + 1) << 1.
  int32_t code = 0;
  int k = 0;
  for (int len = 1; len <= 16; ++len) {
    const int n = counts[len - 1];
    // Added to a code, this gives its symbol index: with 3 symbols before it and a first code of
    // 6, the offset is -3 and code 7 finds index 4.
    FValueOffset[len] = k - code;
    if (n == 0) {
      FMaxCode[len] = -1;
    } else {
      if (code + n > (1 << len)) {
        return false;  // more codes than this length can hold
      }
      for (int i = 0; i < n; ++i, ++k, ++code) {
        if (len <= kLookaheadBits) {
          const int shift = kLookaheadBits - len;
          const auto entry = static_cast<uint16_t>((len << 8) | FSymbols[k]);
          std::fill(FLookup + (code << shift), FLookup + ((code + 1) << shift), entry);
          AddFastAC(code, len, FSymbols[k]);
        }
      }
      FMaxCode[len] = code - 1;
    }
    code <<= 1;
  }
  FPresent = true;
  return true;
}

void DCTHuffmanTable::AddFastAC(int32_t code, int len, uint8_t symbol) {
  const int run = symbol >> 4;
  const int size = symbol & 15;
  if (size == 0 || len + size > kLookaheadBits) {
    return;
  }
  const int shift = kLookaheadBits - len;
  for (int rest = 0; rest < (1 << shift); ++rest) {
    // The magnitude bits follow the code (T.81 F.2.2.1, EXTEND).
    const int bits = rest >> (shift - size);
    // With size 3, bits 2 lie in the lower half and give 2 - 8 + 1 = -5, while bits 5 stay 5.
    const int value = bits < (1 << (size - 1)) ? bits - (1 << size) + 1 : bits;
    FFastAC[(code << shift) | rest] = value * 65536 + (run << 8) + len + size;
  }
}

int DCTHuffmanTable::DecodeLong(DCTBitReader& reader) const {
  for (int len = kLookaheadBits + 1; len <= 16; ++len) {
    const auto code = static_cast<int32_t>(reader.Peek(len));
    // No lower limit is needed, since shorter codes are already ruled out; -1 never matches.
    if (code <= FMaxCode[len]) {
      reader.Skip(len);
      return FSymbols[(code + FValueOffset[len]) & 0xFF];
    }
  }
  throw DCTDataError{};
}

}  // namespace vandrel::codecs
