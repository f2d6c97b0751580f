// Removes speckle: black specks on the background and white specks inside strokes,
// as scanners and fax machines leave them. A speck is a connected group of pixels
// much smaller than the letters (a fifth of the median text height, at least two
// pixels), so the dots of i, j and full stops survive.
#pragma once

#include "PixPtr.h"

namespace zidir {

class NoiseFilter {
 public:
  // page: 1, 8 or 32 bpp; binary: its binarised form (black = 1); textHeight: the
  // median text height in pixels (0 when unknown). Returns the cleaned page in the
  // page's depth, or null when out of memory.
  static PixPtr clean(const Pix* page, const Pix* binary, int textHeight);
};

}  // namespace zidir
