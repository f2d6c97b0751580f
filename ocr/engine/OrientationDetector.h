// Finds pages that lie on their side or upside down and turns them upright. The
// test is Leptonica's count of ascender and descender shapes of Latin and Cyrillic
// text in the four orientations; a page without a clear answer stays as it is.
#pragma once

#include "PixPtr.h"

namespace zidir {

class OrientationDetector {
 public:
  // Clockwise quarter turns (0 .. 3) that make the text of a binarised page
  // (1 bpp, black = 1, text some 20 pixels high) upright; 0 when unsure.
  static int quarterTurns(const Pix* binary);

  // The page turned clockwise by that many quarter turns; null when out of memory.
  static PixPtr turn(const Pix* page, int quarterTurns);
};

}  // namespace zidir
