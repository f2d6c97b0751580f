// Enlarges pages whose text is too small for good recognition. The recogniser
// reads best when lower-case letters are some twenty pixels high, which a 300 dpi
// scan of body text gives; a PDF page rendered at 100 dpi has a third of that, and
// its letters lose their shape when the recogniser binarises them. The text height
// is measured from the page itself, since the resolution stored in a file is
// often missing or wrong.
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
  // is large enough, else the factor that brings it to targetHeight, at most 4.
  static double autoFactor(int medianHeight, int targetHeight);

  // The page scaled by factor with linear interpolation (bilevel pages become
  // grey first, so enlarged letters keep smooth edges); null when out of memory.
  static PixPtr scale(const Pix* page, double factor);
};

}  // namespace zidir
