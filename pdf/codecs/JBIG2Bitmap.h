// A bilevel bitmap of the JBIG2 decoder: rows of ceil(width / 8) bytes, pixels packed
// from the most significant bit, 1 = black. Reads outside the bitmap give 0, writes
// outside it are ignored, so the template and placement code needs no bounds checks.
// The bits that pad each row's last byte are always 0, so whole bytes can be read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vandrel::codecs {

// Raised inside the JBIG2 decoder for data it cannot decode; the message says why.
class JBIG2Error : public std::runtime_error {
 public:
  explicit JBIG2Error(const std::string& what) : std::runtime_error(what) {}
};

// Combination operators of T.88 7.4.1.5 (plus replace).
enum class JBIG2ComposeOp : uint8_t { Or = 0, And = 1, Xor = 2, Xnor = 3, Replace = 4 };

// A limit on the work one decoding may do, so that a few bytes of data that claim huge
// or countless bitmaps end with an error instead of running for long. The unit is about
// the time a pixel of a generic region takes to decode (about 6 ns in a release build);
// what costs more per pixel or per item is charged more.
class JBIG2Budget {
 public:
  // What each symbol, pattern or text region instance costs at least, for its own
  // allocation and the integers that place it.
  static constexpr uint64_t kItemCost = 64;

  explicit JBIG2Budget(uint64_t units) : FLeft(units) {}
  // Takes `units` (at least 1) from the budget; throws JBIG2Error when it is spent.
  void Charge(uint64_t units) {
    units = units ? units : 1;
    if (units > FLeft) {
      throw JBIG2Error("image data exceeds the decoding limit");
    }
    FLeft -= units;
  }
  // A bitmap of w × h decoded or placed row by row: a row costs about as much as eight
  // pixels beside its own (setting up its row windows, placing it), so that bitmaps of
  // many short rows are not cheap; one row more is counted, so that no rows cost too.
  static uint64_t Area(uint64_t w, uint64_t h) {
    const uint64_t rowCost = w + 8;
    const uint64_t rows = h + 1;
    return rowCost > UINT64_MAX / rows ? UINT64_MAX : rowCost * rows;
  }
  void ChargeArea(uint64_t w, uint64_t h) { Charge(Area(w, h)); }

 private:
  uint64_t FLeft;
};

class JBIG2Bitmap {
 public:
  // The largest bitmap accepted, in pixels (2^28); larger sizes throw JBIG2Error.
  static constexpr uint64_t kMaxPixels = uint64_t{1} << 28;

  JBIG2Bitmap() = default;
  // All pixels 0, or 1 with `fill`. Throws JBIG2Error when the size is out of bounds.
  JBIG2Bitmap(uint32_t width, uint32_t height, bool fill = false);

  uint32_t Width() const { return FWidth; }
  uint32_t Height() const { return FHeight; }
  size_t RowStride() const { return FRowStride; }
  bool Empty() const { return FWidth == 0 || FHeight == 0; }

  int Get(int64_t x, int64_t y) const {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) {
      return 0;
    }
    return (FBytes[static_cast<size_t>(y) * FRowStride + static_cast<size_t>(x >> 3)] >>
            (7 - (x & 7))) &
           1;
  }
  void Set(int64_t x, int64_t y, int v) {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) {
      return;
    }
    uint8_t& b = FBytes[static_cast<size_t>(y) * FRowStride + static_cast<size_t>(x >> 3)];
    const uint8_t m = static_cast<uint8_t>(0x80u >> (x & 7));
    b = v ? static_cast<uint8_t>(b | m) : static_cast<uint8_t>(b & ~m);
  }

  // Whoever writes whole bytes into rows clears the padding bits afterwards.
  uint8_t* Row(uint32_t y) { return FBytes.data() + static_cast<size_t>(y) * FRowStride; }
  const uint8_t* Row(uint32_t y) const {
    return FBytes.data() + static_cast<size_t>(y) * FRowStride;
  }
  const std::vector<uint8_t>& Bytes() const { return FBytes; }

  void Fill(bool v);
  // Sets the bits that pad the last byte of rows `from` onwards to 0.
  void ClearPadding(uint32_t from = 0);
  // Copies row `from` over row `to`.
  void CopyRow(uint32_t from, uint32_t to);
  // Combines `src` into this bitmap with its top left corner at (x, y), clipped on all
  // sides (T.88 6.3.5 / 7.4.1.5).
  void Compose(const JBIG2Bitmap& src, int64_t x, int64_t y, JBIG2ComposeOp op);
  // The part of this bitmap at (x, y) of size w × h (pixels outside read as 0).
  JBIG2Bitmap Crop(int64_t x, int64_t y, uint32_t w, uint32_t h) const;
  // Grows the bitmap to `height` rows, new rows filled with `fill`.
  void GrowHeight(uint32_t height, bool fill);

 private:
  uint32_t FWidth = 0;
  uint32_t FHeight = 0;
  size_t FRowStride = 0;
  std::vector<uint8_t> FBytes;
};

}  // namespace vandrel::codecs
