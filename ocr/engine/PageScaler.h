// Enlarges pages whose text is too small for good recognition. The text height
// is measured from the page itself, since the resolution stored in a file is
// often missing or wrong.
//
// The rule comes from recognising the same pages at 100, 150, 200 and 300 dpi,
// each enlarged by several factors. Where the median text height measured here
// is 14 pixels or more (body text at about 170 dpi and up), no enlargement
// lowered the error rate, while recognition time grows with the square of the
// factor. Below that (100 dpi pages measure 7 to 12, 150 dpi ones 10 to 14)
// enlarging to a height of about 18 took the error rate of eleven 100 dpi pages
// of seven languages from 2.6 % to 1.4 %; a height of 22 did no better (1.4 %) at
// 12 % more time, 16 a little worse (1.5 %).
#pragma once

#include "PixPtr.h"

namespace zidir {

class PageScaler {
 public:
  // The median height in pixels of the character-sized connected components of a
  // binarised page (1 bpp, black = 1), each weighted by its box area so that
  // speckle does not count; 0 when there are too few to tell.
  static int medianTextHeight(const Pix* binary);

  // The enlargement for a page whose median text height is given: 1 when the text
  // is large enough, else the factor that brings it to the target height (a
  // smaller one in fast mode), at most 2.5.
  static double autoFactor(int medianHeight, bool fast);

  static constexpr int kEnlargeBelow = 14;
  static constexpr int kTargetHeight = 18;
  static constexpr int kFastTargetHeight = 16;
  static constexpr double kMaxFactor = 2.5;

  // The page scaled by factor with linear interpolation (bilevel pages become
  // grey first, so enlarged letters keep smooth edges); null when out of memory.
  static PixPtr scale(const Pix* page, double factor);
};

}  // namespace zidir
