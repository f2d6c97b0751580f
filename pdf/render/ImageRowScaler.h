// Resamples a picture of 8-bit channels row by row while it is being decoded:
// a box average where the picture shrinks, the nearest sample where it grows.
// Only one source row and one output row are held at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace vandrel::pdf {

class ImageRowScaler {
 public:
  // Fills the next source row (srcWidth x channels bytes). Returns false when
  // the row it filled repeats for every later source row (the end of the data),
  // after which it is not called again.
  using Source = std::function<bool(uint8_t* row)>;

  // All sizes positive; the caller bounds them.
  ImageRowScaler(int srcWidth,
                 int srcHeight,
                 int dstWidth,
                 int dstHeight,
                 int channels,
                 Source source);

  // The next output row (dstWidth x channels bytes), valid until the next call.
  const uint8_t* NextRow();

 private:
  // Reads one source row and reduces it to the output width into FReduced.
  void readReduced();

  int FSrcHeight;
  int FDstWidth;
  int FDstHeight;
  int FChannels;
  Source FSource;
  bool FIdentityColumns;
  std::vector<int> FColStart;       // per output column: first source column, and
  std::vector<int> FColEnd;         // one past the last
  std::vector<double> FColInverse;  // 1 / the span's width
  std::vector<uint8_t> FSrcRow;
  std::vector<uint32_t> FReduced;  // sums over each output column's box
  std::vector<uint64_t> FSums;     // FReduced summed over the rows of a box
  std::vector<uint8_t> FOut;
  int FNextSrcRow = 0;  // source rows read (or known to repeat) so far
  int FNextDstRow = 0;
  bool FRepeats = false;  // FReduced holds the row that repeats to the end
};

}  // namespace vandrel::pdf
