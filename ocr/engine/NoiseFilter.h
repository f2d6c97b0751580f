// Removes speckle: black specks on the background and white specks inside strokes,
// as scanners and fax machines leave them. A black speck is a connected group of
// pixels much smaller than the letters (a fifth of the median text height, at
// least two pixels) that lies away from the text: marks of that size next to
// letters are the dots of i and j, accents, full stops and commas, and stay.
// Only specks too small to be any of those (a twelfth of the text height) go
// wherever they are.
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
