// Big-endian field reader over the bytes of one JBIG2 segment. Reading past the end
// throws JBIG2Error with the message given at construction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "JBIG2Bitmap.h"

namespace vandrel::codecs {

class JBIG2Reader {
 public:
  explicit JBIG2Reader(std::span<const uint8_t> data, std::string error = "truncated segment")
      : FData(data), FError(std::move(error)) {}

  uint8_t U8() {
    Need(1);
    return FData[FPos++];
  }
  int8_t I8() { return static_cast<int8_t>(U8()); }
  uint16_t U16() {
    Need(2);
    const uint16_t v = static_cast<uint16_t>((FData[FPos] << 8) | FData[FPos + 1]);
    FPos += 2;
    return v;
  }
  uint32_t U32() {
    Need(4);
    const uint32_t v = (static_cast<uint32_t>(FData[FPos]) << 24) |
                       (static_cast<uint32_t>(FData[FPos + 1]) << 16) |
                       (static_cast<uint32_t>(FData[FPos + 2]) << 8) | FData[FPos + 3];
    FPos += 4;
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  void Skip(size_t n) {
    Need(n);
    FPos += n;
  }

  size_t Position() const { return FPos; }
  size_t Remaining() const { return FData.size() - FPos; }
  // The bytes from the current position to the end.
  std::span<const uint8_t> Rest() const { return FData.subspan(FPos); }

 private:
  void Need(size_t n) const {
    if (FData.size() - FPos < n) {
      throw JBIG2Error(FError);
    }
  }

  std::span<const uint8_t> FData;
  std::string FError;
  size_t FPos = 0;
};

// The region segment information field of T.88 7.4.1.
struct JBIG2RegionInfo {
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t X = 0;
  uint32_t Y = 0;
  uint8_t Flags = 0;  // bits 0-2: external combination operator

  // Throws JBIG2Error when truncated or larger than a bitmap may be.
  static JBIG2RegionInfo Read(JBIG2Reader& r) {
    JBIG2RegionInfo ri = ReadUnchecked(r);
    ri.CheckSize();
    return ri;
  }

  // The field as stored, for a region whose height is only known at its end; throws
  // JBIG2Error when truncated.
  static JBIG2RegionInfo ReadUnchecked(JBIG2Reader& r) {
    JBIG2RegionInfo ri;
    ri.Width = r.U32();
    ri.Height = r.U32();
    ri.X = r.U32();
    ri.Y = r.U32();
    ri.Flags = r.U8();
    return ri;
  }

  // Throws JBIG2Error when the region is larger than a bitmap may be.
  void CheckSize() const {
    if (static_cast<uint64_t>(Width) * Height > JBIG2Bitmap::kMaxPixels) {
      throw JBIG2Error("region too large");
    }
  }
};

}  // namespace vandrel::codecs
