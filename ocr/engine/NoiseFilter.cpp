#include "NoiseFilter.h"

#include <algorithm>
#include <vector>

#include "ComponentBoxes.h"

namespace zidir {
namespace {

// The components of binary no larger than size in both directions.
PixPtr specks(Pix* binary, int size) {
  l_int32 changed = 0;
  PixPtr kept(pixSelectBySize(binary, size, size, 8, L_SELECT_IF_EITHER, L_SELECT_IF_GT, &changed));
  if (!kept) {
    return {};
  }
  return PixPtr(pixXor(nullptr, binary, kept.get()));
}

// The specks of binary up to size, less those within reach of a larger component
// (a whole speck stays when any pixel of it is near one).
PixPtr isolatedSpecks(Pix* binary, int size, int reach) {
  PixPtr small = specks(binary, size);
  if (!small) {
    return {};
  }
  PixPtr large(pixXor(nullptr, binary, small.get()));
  if (!large) {
    return {};
  }
  PixPtr nearLarge(pixDilateBrick(nullptr, large.get(), 2 * reach + 1, 2 * reach + 1));
  if (!nearLarge) {
    return {};
  }
  PixPtr seed(pixAnd(nullptr, small.get(), nearLarge.get()));
  PixPtr attached(seed ? pixSeedfillBinary(nullptr, seed.get(), small.get(), 8) : nullptr);
  if (!attached) {
    return {};
  }
  return PixPtr(pixSubtract(nullptr, small.get(), attached.get()));
}

// The largest size (longer box side) up to limit below which the page's
// components of that colour are speckle: sizes so frequent that the page's
// letters cannot account for them (a printed page has far fewer dots and
// accents than letters). 0 when no size is.
int speckleSize(Pix* binary, int connectivity, int letters, int limit) {
  std::vector<int> counts(static_cast<size_t>(limit) + 1);
  forEachComponentBox(binary, connectivity, [&](const ComponentBox& box) {
    if (box.size() <= limit) {
      ++counts[static_cast<size_t>(box.size())];
    }
  });
  int size = 0;
  while (size < limit && counts[static_cast<size_t>(size) + 1] * 2 > letters) {
    ++size;
  }
  return size;
}

// The number of letter-sized components of a binarised page.
int letterCount(Pix* binary, int textHeight) {
  int letters = 0;
  forEachComponentBox(
      binary, 8, [&](const ComponentBox& box) { letters += box.letterSized(textHeight) ? 1 : 0; });
  return letters;
}

}  // namespace

bool NoiseFilter::clean(PixPtr& page, PixPtr& binary, int textHeight) {
  Pix* bin = binary.get();
  const int size = std::max(2, textHeight > 0 ? textHeight / 5 : 3);
  const int reach = std::max(3, textHeight / 2);
  // Specks smaller than a dot go everywhere; on a speckled page that is every
  // size its letters cannot account for, up to a fifth of the text height,
  // where full stops and the dots of i begin.
  const int letters = textHeight > 0 ? letterCount(bin, textHeight) : 0;
  const int dustSize = std::max(std::max(1, textHeight / 12),
                                letters > 0 ? speckleSize(bin, 8, letters, size - 1) : 0);
  PixPtr black = isolatedSpecks(bin, size, reach);
  PixPtr dust = specks(bin, dustSize);
  PixPtr inverted(pixInvert(nullptr, bin));
  if (!black || !dust || !inverted) {
    return false;
  }
  pixOr(black.get(), black.get(), dust.get());
  // White specks: small white components, found as black ones of the inverted
  // page. They are kept much smaller than black specks, because the counters of
  // e, a and o are white components of nearly that size.
  const int whiteSize =
      std::max(textHeight >= 20 ? std::max(1, textHeight / 12) : 1,
               letters > 0 ? speckleSize(inverted.get(), 4, letters, size - 1) : 0);
  l_int32 changed = 0;
  PixPtr keptWhite(pixSelectBySize(inverted.get(), whiteSize, whiteSize, 4, L_SELECT_IF_EITHER,
                                   L_SELECT_IF_GT, &changed));
  if (!keptWhite) {
    return false;
  }
  PixPtr white(pixXor(nullptr, inverted.get(), keptWhite.get()));
  // A copy: the page may share its pixels with the decoded page.
  PixPtr result(pixCopy(nullptr, page.get()));
  if (!white || !result) {
    return false;
  }
  pixSubtract(bin, bin, black.get());
  pixOr(bin, bin, white.get());
  const int depth = pixGetDepth(result.get());
  if (depth == 1) {
    pixSubtract(result.get(), result.get(), black.get());
    pixOr(result.get(), result.get(), white.get());
  } else {
    const l_uint32 whiteValue = depth == 8 ? 255 : 0xffffff00;
    pixPaintThroughMask(result.get(), black.get(), 0, 0, whiteValue);
    pixPaintThroughMask(result.get(), white.get(), 0, 0, 0);
  }
  page = std::move(result);
  return true;
}

}  // namespace zidir
