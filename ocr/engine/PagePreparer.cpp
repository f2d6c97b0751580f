#include "PagePreparer.h"

#include <cmath>

namespace zidir {

PixPtr PagePreparer::normalise(const Pix* page) {
  Pix* source = const_cast<Pix*>(page);  // Leptonica's readers are not const-correct
  PixPtr pix;
  if (pixGetColormap(source) != nullptr) {
    pix.reset(pixRemoveColormap(source, REMOVE_CMAP_BASED_ON_SRC));
  } else {
    pix.reset(pixClone(source));  // shares the pixels; converted below only if needed
  }
  if (!pix) {
    return {};
  }
  const int depth = pixGetDepth(pix.get());
  if (depth == 32 && pixGetSpp(pix.get()) == 4) {
    pix.reset(pixAlphaBlendUniform(pix.get(), 0xffffff00));
  } else if (depth == 2 || depth == 4) {
    pix.reset(pixConvertTo8(pix.get(), 0));
  } else if (depth == 16) {
    pix.reset(pixConvert16To8(pix.get(), L_MS_BYTE));
  } else if (depth == 24) {
    pix.reset(pixConvert24To32(pix.get()));
  }
  return pix;
}

int PagePreparer::measureSkew(const Pix* page) {
  Pix* source = const_cast<Pix*>(page);
  PixPtr binary(pixGetDepth(source) == 1 ? pixClone(source) : pixConvertTo1(source, 128));
  if (!binary) {
    return 0;
  }
  l_float32 angle = 0.0f;
  l_float32 confidence = 0.0f;
  // Text lines of a 300 dpi page stay several pixels high at an 8-fold reduction
  // for the sweep and a 4-fold one for the search, a quarter of the work of the
  // finder's defaults; small pages keep the defaults.
  const bool large = pixGetWidth(binary.get()) >= 1600 && pixGetHeight(binary.get()) >= 1600;
  if (pixFindSkewSweepAndSearch(binary.get(), &angle, &confidence, large ? 8 : 4, large ? 4 : 2,
                                7.0f, 1.0f, 0.01f) != 0 ||
      !std::isfinite(angle)) {
    return 0;
  }
  // Leptonica answers the clockwise rotation that straightens the page; the
  // engine reports the page's own skew, so a page turned clockwise is positive.
  return static_cast<int>(std::lround(-angle * 100.0f));
}

Status PagePreparer::prepare(const Pix* page, PreparedPage& prepared) const {
  if (page == nullptr) {
    return Status::error(ZIDIR_ERR_NO_IMAGE);
  }
  prepared.pix = normalise(page);
  if (!prepared.pix) {
    return Status::error(ZIDIR_ERR_OUT_OF_MEMORY, "The page could not be converted.");
  }
  prepared.skewHundredths = measureSkew(prepared.pix.get());
  return Status::ok();
}

}  // namespace zidir
