// One Huffman table of a JPEG stream (ITU-T T.81 Annex C), decoded with a 9-bit
// lookahead table for the short codes and the canonical limits for the longer ones.
#pragma once

#include <cstdint>

#include "DCTBitReader.h"

namespace vandrel::codecs {

class DCTHuffmanTable {
 public:
  static constexpr int kLookaheadBits = 9;

  // Builds the table from the 16 code-length counts and the symbols of a DHT segment.
  // Returns false when the counts describe more codes than fit their lengths.
  bool Build(const uint8_t counts[16], const uint8_t* symbols, int symbolCount);

  bool Present() const { return FPresent; }

  // For AC tables: the run, value and total length of a short code with its magnitude
  // bits, looked up by the next kLookaheadBits bits: (value << 16) | (run << 8) | length,
  // or 0 when the code is longer, has no magnitude bits (EOB, ZRL) or they do not fit.
  int32_t FastAC(uint32_t lookahead) const { return FFastAC[lookahead]; }

  // Decodes one symbol; throws DCTDataError when no code of up to 16 bits matches.
  int Decode(DCTBitReader& reader) const {
    reader.Ensure(16);
    const uint16_t entry = FLookup[reader.Peek(kLookaheadBits)];
    if (entry != 0) {
      reader.Skip(entry >> 8);
      return entry & 0xFF;
    }
    return DecodeLong(reader);
  }

 private:
  int DecodeLong(DCTBitReader& reader) const;
  void AddFastAC(int32_t code, int len, uint8_t symbol);

  bool FPresent = false;
  // (code length << 8) | symbol for every 9-bit prefix of a code of up to 9 bits, else 0.
  uint16_t FLookup[1 << kLookaheadBits] = {};
  int32_t FFastAC[1 << kLookaheadBits] = {};
  // Largest code of each length (-1: none) and the offset from a code to its symbol.
  int32_t FMaxCode[17] = {};
  int32_t FValueOffset[17] = {};
  uint8_t FSymbols[256] = {};
};

}  // namespace vandrel::codecs
