// Bit input of the Huffman-coded parts of a JBIG2 segment, most significant bit first.
// Reading past the end throws JBIG2Error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "JBIG2Bitmap.h"

namespace vandrel::codecs {

class JBIG2BitReader {
 public:
  explicit JBIG2BitReader(std::span<const uint8_t> data) : FData(data) {}

  int ReadBit() {
    if (FByte >= FData.size()) {
      throw JBIG2Error("huffman data truncated");
    }
    const int bit = (FData[FByte] >> (7 - FBit)) & 1;
    if (++FBit == 8) {
      FBit = 0;
      ++FByte;
    }
    return bit;
  }
  // Up to 32 bits.
  uint32_t ReadBits(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      v = (v << 1) | static_cast<uint32_t>(ReadBit());
    }
    return v;
  }
  void AlignToByte() {
    if (FBit != 0) {
      FBit = 0;
      ++FByte;
    }
  }
  // Byte position (after AlignToByte, the next byte to read).
  size_t BytePosition() const { return FByte; }
  std::span<const uint8_t> Data() const { return FData; }
  void SkipBytes(size_t n) {
    if (n > FData.size() - std::min(FByte, FData.size())) {
      throw JBIG2Error("huffman data truncated");
    }
    FByte += n;
  }

 private:
  std::span<const uint8_t> FData;
  size_t FByte = 0;
  int FBit = 0;
};

}  // namespace vandrel::codecs
