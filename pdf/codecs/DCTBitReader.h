// Byte and bit input of the DCT decoder (ITU-T T.81 F.2.2.5): bytes come from a
// ByteSource through a 4 KiB buffer; entropy-coded bits are taken most significant
// first through a 64-bit accumulator, with 0xFF 0x00 unstuffed to 0xFF. A marker inside
// the entropy-coded data stops the bit input: the reader remembers the marker and pads
// with zero bits, and taking a padding bit is an error (the data ran out).
#pragma once

#include <cstdint>

#include "ByteSource.h"

namespace vandrel::codecs {

// Thrown inside the DCT decoder on damaged data and caught at its public boundary.
struct DCTDataError {};

class DCTBitReader {
 public:
  // Marker value standing for the end of the source data.
  static constexpr int kEndOfData = 0x100;

  explicit DCTBitReader(ByteSource& source) : FSource(source) {}

  // Next byte of the source, or -1 at the end. Only valid between entropy-coded segments.
  int GetByte() {
    if (FPos < FEnd) {
      return FBuf[FPos++];
    }
    return Refill();
  }

  // Drops any buffered bits and the marker memory (at a restart marker or a new scan).
  void ResetBits() {
    FAcc = 0;
    FBits = 0;
    FPadBits = 0;
    FMarker = 0;
  }

  // The marker that stopped the bit input (kEndOfData for the end of the source), or 0.
  int PendingMarker() const { return FMarker; }
  void ClearPendingMarker() { FMarker = 0; }

  // Makes at least 57 bits available (padding included).
  void Fill() {
    while (FBits <= 56) {
      if (FMarker != 0) {
        FBits += 8;
        FPadBits += 8;
        continue;
      }
      int b = GetByte();
      if (b < 0) {
        FMarker = kEndOfData;
        continue;
      }
      if (b == 0xFF) {
        int c = GetByte();
        while (c == 0xFF) {
          c = GetByte();
        }
        if (c != 0) {
          FMarker = c < 0 ? kEndOfData : c;
          continue;
        }
      }
      FAcc |= static_cast<uint64_t>(b) << (56 - FBits);
      FBits += 8;
    }
  }

  void Ensure(int n) {
    if (FBits < n) {
      Fill();
    }
  }

  // The next n bits (1..24) without consuming them; call Ensure(n) first.
  uint32_t Peek(int n) const { return static_cast<uint32_t>(FAcc >> (64 - n)); }

  void Skip(int n) {
    FAcc <<= n;
    FBits -= n;
    if (FBits < FPadBits) [[unlikely]] {
      throw DCTDataError{};
    }
  }

  uint32_t GetBits(int n) {
    if (n == 0) {
      return 0;
    }
    Ensure(n);
    const uint32_t v = Peek(n);
    Skip(n);
    return v;
  }

  int GetBit() { return static_cast<int>(GetBits(1)); }

 private:
  int Refill() {
    if (FSourceDone) {
      return -1;
    }
    FEnd = FSource.Read(FBuf);
    FPos = 0;
    if (FEnd == 0) {
      FSourceDone = true;
      return -1;
    }
    return FBuf[FPos++];
  }

  ByteSource& FSource;
  uint8_t FBuf[4096];
  size_t FPos = 0;
  size_t FEnd = 0;
  bool FSourceDone = false;
  uint64_t FAcc = 0;
  int FBits = 0;
  int FPadBits = 0;
  int FMarker = 0;
};

}  // namespace vandrel::codecs
