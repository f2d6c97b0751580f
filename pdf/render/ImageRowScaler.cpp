#include "ImageRowScaler.h"

#include <algorithm>

namespace vandrel::pdf {

namespace {

// The source span [start, end) of output cell i of n over a source of size:
// never empty, so a growing picture repeats its nearest sample.
void cellSpan(int64_t i, int64_t n, int64_t size, int64_t& start, int64_t& end) {
  start = i * size / n;
  end = std::max(start + 1, (i + 1) * size / n);
}

// Sums the source pixels of each output column's span, N channels per pixel (N known
// at compile time for the common counts, so the inner loop unrolls).
template <size_t N>
void sumColumns(const uint8_t* src,
                const int* colStart,
                const int* colEnd,
                size_t dstWidth,
                size_t channels,
                uint32_t* out) {
  const size_t n = N != 0 ? N : channels;
  for (size_t x = 0; x < dstWidth; ++x) {
    const uint8_t* p = src + static_cast<size_t>(colStart[x]) * n;
    const uint8_t* end = src + static_cast<size_t>(colEnd[x]) * n;
    uint32_t* o = out + x * n;
    std::fill(o, o + n, 0);
    for (; p < end; p += n) {
      for (size_t c = 0; c < n; ++c) {
        o[c] += p[c];
      }
    }
  }
}

}  // namespace

ImageRowScaler::ImageRowScaler(int srcWidth,
                               int srcHeight,
                               int dstWidth,
                               int dstHeight,
                               int channels,
                               Source source)
    : FSrcHeight(srcHeight),
      FDstWidth(dstWidth),
      FDstHeight(dstHeight),
      FChannels(channels),
      FSource(std::move(source)),
      FIdentityColumns(srcWidth == dstWidth) {
  const size_t outSize = static_cast<size_t>(dstWidth) * static_cast<size_t>(channels);
  FSrcRow.resize(static_cast<size_t>(srcWidth) * static_cast<size_t>(channels));
  FReduced.resize(outSize);
  FSums.resize(outSize);
  FOut.resize(outSize);
  if (!FIdentityColumns) {
    FColStart.resize(static_cast<size_t>(dstWidth));
    FColEnd.resize(static_cast<size_t>(dstWidth));
    for (int x = 0; x < dstWidth; ++x) {
      int64_t start = 0;
      int64_t end = 0;
      cellSpan(x, dstWidth, srcWidth, start, end);
      FColStart[static_cast<size_t>(x)] = static_cast<int>(start);
      FColEnd[static_cast<size_t>(x)] = static_cast<int>(end);
      FColInverse.push_back(1.0 / static_cast<double>(end - start));
    }
  }
}

void ImageRowScaler::readReduced() {
  ++FNextSrcRow;
  if (FRepeats) {
    return;
  }
  FRepeats = !FSource(FSrcRow.data());
  const uint8_t* src = FSrcRow.data();
  if (FIdentityColumns) {
    std::copy(FSrcRow.begin(), FSrcRow.end(), FReduced.begin());
    return;
  }
  const size_t channels = static_cast<size_t>(FChannels);
  const size_t width = static_cast<size_t>(FDstWidth);
  const int* starts = FColStart.data();
  const int* ends = FColEnd.data();
  switch (channels) {
    case 1:
      sumColumns<1>(src, starts, ends, width, channels, FReduced.data());
      break;
    case 3:
      sumColumns<3>(src, starts, ends, width, channels, FReduced.data());
      break;
    case 4:
      sumColumns<4>(src, starts, ends, width, channels, FReduced.data());
      break;
    default:
      sumColumns<0>(src, starts, ends, width, channels, FReduced.data());
      break;
  }
}

const uint8_t* ImageRowScaler::NextRow() {
  if (FNextDstRow >= FDstHeight) {
    return FOut.data();
  }
  if (FIdentityColumns && FSrcHeight == FDstHeight) {
    // Same size: the source row is the output row.
    ++FNextDstRow;
    if (!FRepeats) {
      FRepeats = !FSource(FOut.data());
    }
    return FOut.data();
  }
  int64_t y0 = 0;
  int64_t y1 = 0;
  cellSpan(FNextDstRow++, FDstHeight, FSrcHeight, y0, y1);
  while (FNextSrcRow < y0) {
    readReduced();
  }
  std::fill(FSums.begin(), FSums.end(), 0);
  for (int64_t y = y0; y < y1; ++y) {
    if (y >= FNextSrcRow) {
      readReduced();
    }
    // Once the rows repeat, the rest of the box is the same row again.
    const uint64_t times = FRepeats ? static_cast<uint64_t>(y1 - y) : 1;
    for (size_t i = 0; i < FSums.size(); ++i) {
      FSums[i] += times * FReduced[i];
    }
    if (FRepeats) {
      FNextSrcRow = static_cast<int>(y1);
      break;
    }
  }
  // The averages, by multiplying with the reciprocal of each box's pixel count
  // (a division per sample is the costliest step of a large reduction).
  const double perRow = 1.0 / static_cast<double>(y1 - y0);
  const size_t channels = static_cast<size_t>(FChannels);
  for (size_t x = 0; x < static_cast<size_t>(FDstWidth); ++x) {
    const double scale = FIdentityColumns ? perRow : perRow * FColInverse[x];
    for (size_t c = 0; c < channels; ++c) {
      const size_t i = x * channels + c;
      FOut[i] = static_cast<uint8_t>(std::min(255.0, static_cast<double>(FSums[i]) * scale + 0.5));
    }
  }
  return FOut.data();
}

}  // namespace vandrel::pdf
