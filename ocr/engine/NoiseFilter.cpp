#include "NoiseFilter.h"

#include <algorithm>
#include <vector>

#include "ComponentLabels.h"

namespace zidir {
namespace {

// The specks up to size among a page's components, less those within reach of a
// larger component (a whole speck stays when any pixel of it is near one).
PixPtr isolatedSpecks(Pix* binary, const ComponentLabels& components, int size, int reach) {
  PixPtr small = components.mask([&](const ComponentBox& box) { return box.size() <= size; });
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

// The largest size (longer box side) up to limit below which a page's components
// of one colour are speckle: sizes so frequent that the page's letters cannot
// account for them (a printed page has far fewer dots and accents than letters).
// 0 when no size is.
int speckleSize(const std::vector<ComponentBox>& boxes, int letters, int limit) {
  std::vector<int> counts(static_cast<size_t>(limit) + 1);
  for (const ComponentBox& box : boxes) {
    if (box.size() <= limit) {
      ++counts[static_cast<size_t>(box.size())];
    }
  }
  int size = 0;
  while (size < limit && counts[static_cast<size_t>(size) + 1] * 2 > letters) {
    ++size;
  }
  return size;
}

}  // namespace

bool NoiseFilter::clean(PixPtr& page, PixPtr& binary, int textHeight) {
  Pix* bin = binary.get();
  const int size = std::max(2, textHeight > 0 ? textHeight / 5 : 3);
  const int reach = std::max(3, textHeight / 2);
  // Specks smaller than a dot go everywhere; on a speckled page that is every
  // size its letters cannot account for, up to a fifth of the text height,
  // where full stops and the dots of i begin.
  const ComponentLabels blackComponents(bin, 8);
  const auto& blackBoxes = blackComponents.boxes();
  const int letters =
      textHeight > 0 ? static_cast<int>(std::count_if(
                           blackBoxes.begin(), blackBoxes.end(),
                           [&](const ComponentBox& box) { return box.letterSized(textHeight); }))
                     : 0;
  const int dustSize = std::max(std::max(1, textHeight / 12),
                                letters > 0 ? speckleSize(blackBoxes, letters, size - 1) : 0);
  PixPtr black = isolatedSpecks(bin, blackComponents, size, reach);
  PixPtr dust = blackComponents.mask([&](const ComponentBox& box) { return box.size() <= dustSize; });
  PixPtr inverted(pixInvert(nullptr, bin));
  if (!black || !dust || !inverted) {
    return false;
  }
  pixOr(black.get(), black.get(), dust.get());
  // White specks: small white components, found as black ones of the inverted
  // page. They are kept much smaller than black specks, because the counters of
  // e, a and o are white components of nearly that size.
  const ComponentLabels whiteComponents(inverted.get(), 4);
  const int whiteSize =
      std::max(textHeight >= 20 ? std::max(1, textHeight / 12) : 1,
               letters > 0 ? speckleSize(whiteComponents.boxes(), letters, size - 1) : 0);
  PixPtr white =
      whiteComponents.mask([&](const ComponentBox& box) { return box.size() <= whiteSize; });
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
