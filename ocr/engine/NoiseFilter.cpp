#include "NoiseFilter.h"

#include <algorithm>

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

}  // namespace

PixPtr NoiseFilter::clean(const Pix* page, const Pix* binary, int textHeight) {
  Pix* source = const_cast<Pix*>(page);
  Pix* bin = const_cast<Pix*>(binary);
  const int size = std::max(2, textHeight > 0 ? textHeight / 5 : 3);
  const int reach = std::max(3, textHeight / 2);
  PixPtr black = isolatedSpecks(bin, size, reach);
  PixPtr dust = specks(bin, std::max(1, textHeight / 12));
  PixPtr inverted(pixInvert(nullptr, bin));
  if (!black || !dust || !inverted) {
    return {};
  }
  pixOr(black.get(), black.get(), dust.get());
  // White specks: small white components, found as black ones of the inverted
  // page. They are kept much smaller than black specks, because the counters of
  // e, a and o are white components of nearly that size.
  const int whiteSize = textHeight >= 20 ? std::max(1, textHeight / 12) : 1;
  l_int32 changed = 0;
  PixPtr keptWhite(pixSelectBySize(inverted.get(), whiteSize, whiteSize, 4, L_SELECT_IF_EITHER,
                                   L_SELECT_IF_GT, &changed));
  if (!keptWhite) {
    return {};
  }
  PixPtr white(pixXor(nullptr, inverted.get(), keptWhite.get()));
  PixPtr result(pixCopy(nullptr, source));
  if (!white || !result) {
    return {};
  }
  const int depth = pixGetDepth(source);
  if (depth == 1) {
    pixSubtract(result.get(), result.get(), black.get());
    pixOr(result.get(), result.get(), white.get());
    return result;
  }
  const l_uint32 whiteValue = depth == 8 ? 255 : 0xffffff00;
  pixPaintThroughMask(result.get(), black.get(), 0, 0, whiteValue);
  pixPaintThroughMask(result.get(), white.get(), 0, 0, 0);
  return result;
}

}  // namespace zidir
