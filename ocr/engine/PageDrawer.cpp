/*
 * Fits a page into an area of a 32-bit buffer by averaging blocks of source pixels. The arguments
 * are checked first and a page in an unsuitable format is converted; then the visible part of the
 * area is painted white, the fitted size and its centred origin are worked out, and the page is
 * drawn over the white. Source ranges for columns and rows are computed once, so the pixel loops
 * only add up and divide. Positions are calculated in 64 bits and clipped before anything is
 * written, which keeps each write inside the buffer.
 */
#include "PageDrawer.h"

#include <allheaders.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "PagePreparer.h"

namespace zidir {
namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// The offset is counted in bytes, and memcpy is used so that the buffer need not be aligned for
// 32-bit access. Nothing is checked here: x and y must already lie inside the buffer.
void putPixel(const ZidirPixelBuffer& buffer, int x, int y, uint32_t argb) {
  std::memcpy(buffer.Pixels + static_cast<ptrdiff_t>(y) * buffer.Stride + x * 4, &argb, 4);
}

// The red, green and blue of one source pixel.
struct Rgb {
  uint32_t r, g, b;
};

// Expects a depth of 1, 8 or 32, since any other depth would be read as 32. It also ignores colour
// maps, so draw() converts such pages beforehand.
Rgb sourcePixel(const l_uint32* line, int depth, int x) {
  if (depth == 1) {
    const uint32_t v = GET_DATA_BIT(line, x) ? 0 : 255;  // 1 is black
    return {v, v, v};
  }
  if (depth == 8) {
    const uint32_t v = GET_DATA_BYTE(line, x);
    return {v, v, v};
  }
  const l_uint32 word = line[x];
  return {word >> L_RED_SHIFT & 0xFF, word >> L_GREEN_SHIFT & 0xFF, word >> L_BLUE_SHIFT & 0xFF};
}

// The source range [first, end) that target index i covers: at least one pixel.
struct Span {
  int first;
  int end;
};

// Shrinking 5 pixels to 2 gives [0, 2) and [2, 5): the ranges meet without gap or overlap, so each
// source pixel counts once. Enlarging 2 to 4 gives empty ranges at first, which the clamp widens
// to one pixel, so the source indices run 0, 0, 1, 1.
std::vector<Span> spans(int sourceLength, int targetLength) {
  std::vector<Span> result(static_cast<size_t>(targetLength));
  for (int i = 0; i < targetLength; ++i) {
    const int first = static_cast<int>(
        std::min<int64_t>(int64_t{i} * sourceLength / targetLength, sourceLength - 1));
    const int end = static_cast<int>(std::clamp<int64_t>(
        int64_t{i + 1} * sourceLength / targetLength, first + 1, sourceLength));
    result[static_cast<size_t>(i)] = {first, end};
  }
  return result;
}

}  // namespace

Status PageDrawer::draw(const Pix* constPage, const ZidirPixelBuffer& buffer, const DrawArea& area) {
  if (buffer.Pixels == nullptr || buffer.Width <= 0 || buffer.Height <= 0 ||
      buffer.Stride < int64_t{buffer.Width} * 4 || area.width <= 0 || area.height <= 0) {
    return Status::error(ZIDIR_ERR_INVALID_ARGUMENT, "The pixel buffer or the area is invalid.");
  }
  Pix* page = const_cast<Pix*>(constPage);
  // Owns the converted page, and must live as long as page points into it.
  PixPtr normalised;
  const int depth = pixGetDepth(page);
  if (pixGetColormap(page) != nullptr || (depth != 1 && depth != 8 && depth != 32) ||
      (depth == 32 && pixGetSpp(page) == 4)) {
    normalised = PagePreparer::normalise(page);
    if (!normalised) {
      return Status::error(ZIDIR_ERR_OUT_OF_MEMORY);
    }
    page = normalised.get();
  }
  const int sourceWidth = pixGetWidth(page);
  const int sourceHeight = pixGetHeight(page);
  const int sourceDepth = pixGetDepth(page);

  // Clip the area to the buffer.
  const int64_t clipLeft = std::max<int64_t>(area.x, 0);
  const int64_t clipTop = std::max<int64_t>(area.y, 0);
  // Added in 64 bits, because x plus width may exceed int. An area wholly outside the buffer
  // leaves right at or below left, so nothing is painted and the call still succeeds.
  const int64_t clipRight = std::min<int64_t>(int64_t{area.x} + area.width, buffer.Width);
  const int64_t clipBottom = std::min<int64_t>(int64_t{area.y} + area.height, buffer.Height);

  for (int64_t y = clipTop; y < clipBottom; ++y) {
    for (int64_t x = clipLeft; x < clipRight; ++x) {
      putPixel(buffer, static_cast<int>(x), static_cast<int>(y), kOpaqueWhite);
    }
  }

  // The fitted size keeps the aspect ratio: compare width/height cross-products.
  int targetWidth = area.width;
  int targetHeight = area.height;
  // A 1000 x 500 page in a 200 x 200 area compares 200000 with 100000, so the width is the limit:
  // the height becomes (500 * 200 + 500) / 1000 = 100, with 50 rows of white above and below. The
  // minimum of 1 keeps a very thin page from vanishing.
  if (int64_t{sourceWidth} * area.height > int64_t{sourceHeight} * area.width) {
    targetHeight = static_cast<int>(
        std::max<int64_t>(1, (int64_t{sourceHeight} * area.width + sourceWidth / 2) / sourceWidth));
  } else {
    targetWidth = static_cast<int>(std::max<int64_t>(
        1, (int64_t{sourceWidth} * area.height + sourceHeight / 2) / sourceHeight));
  }
  const int64_t originX = int64_t{area.x} + (area.width - targetWidth) / 2;
  const int64_t originY = int64_t{area.y} + (area.height - targetHeight) / 2;

  // Only the visible part of the fitted page is computed.
  const int firstColumn = static_cast<int>(std::clamp<int64_t>(clipLeft - originX, 0, targetWidth));
  const int endColumn = static_cast<int>(std::clamp<int64_t>(clipRight - originX, 0, targetWidth));
  const int firstRow = static_cast<int>(std::clamp<int64_t>(clipTop - originY, 0, targetHeight));
  const int endRow = static_cast<int>(std::clamp<int64_t>(clipBottom - originY, 0, targetHeight));
  if (firstColumn >= endColumn || firstRow >= endRow) {
    return Status::ok();
  }
  const std::vector<Span> columns = spans(sourceWidth, targetWidth);
  const std::vector<Span> rows = spans(sourceHeight, targetHeight);
  const l_uint32* data = pixGetData(page);
  const int wordsPerLine = pixGetWpl(page);

  // Three running totals for each visible column, reused for every target row. Source lines are
  // thus read one after another, and the division waits until all lines of the row are added.
  std::vector<uint64_t> sums(static_cast<size_t>(endColumn - firstColumn) * 3);
  for (int row = firstRow; row < endRow; ++row) {
    std::fill(sums.begin(), sums.end(), 0);
    const int rowBegin = rows[static_cast<size_t>(row)].first;
    const int rowEnd = rows[static_cast<size_t>(row)].end;
    for (int sy = rowBegin; sy < rowEnd; ++sy) {
      const l_uint32* line = data + static_cast<ptrdiff_t>(sy) * wordsPerLine;
      for (int column = firstColumn; column < endColumn; ++column) {
        uint64_t* sum = &sums[static_cast<size_t>(column - firstColumn) * 3];
        const Span span = columns[static_cast<size_t>(column)];
        for (int sx = span.first; sx < span.end; ++sx) {
          const Rgb rgb = sourcePixel(line, sourceDepth, sx);
          sum[0] += rgb.r;
          sum[1] += rgb.g;
          sum[2] += rgb.b;
        }
      }
    }
    for (int column = firstColumn; column < endColumn; ++column) {
      const Span span = columns[static_cast<size_t>(column)];
      // At least 1, since no span is empty. Adding half of it rounds to nearest: a black and a
      // white pixel give (255 + 1) / 2 = 128.
      const uint64_t count = uint64_t(rowEnd - rowBegin) * uint64_t(span.end - span.first);
      const uint64_t* sum = &sums[static_cast<size_t>(column - firstColumn) * 3];
      const uint64_t half = count / 2;
      const auto channel = [&](int k) { return static_cast<uint32_t>((sum[k] + half) / count); };
      const uint32_t argb = 0xFF000000u | channel(0) << 16 | channel(1) << 8 | channel(2);
      putPixel(buffer, static_cast<int>(originX + column), static_cast<int>(originY + row), argb);
    }
  }
  return Status::ok();
}

}  // namespace zidir
