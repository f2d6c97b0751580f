// Removes speckle: black specks on the background and white specks inside strokes,
// as scanners and fax machines leave them. A black speck is a connected group of
// pixels much smaller than the letters (a fifth of the median text height, at
// least two pixels) that lies away from the text: marks of that size next to
// letters are the dots of i and j, accents, full stops and commas, and stay.
// Only specks too small to be any of those go wherever they are: those below a
// twelfth of the text height, and on a speckled page every size that occurs
// far more often than the page's letters can explain (judged from the page's
// own distribution of component sizes, so the dots of a clean page are safe).
// White specks inside strokes are filled by the same rule, limited more
// tightly, since the counters of small letters are white components too.
#pragma once

#include "PixPtr.h"

namespace zidir {

class NoiseFilter {
 public:
  // page: 1, 8 or 32 bpp; binary: its binarised form (black = 1); textHeight: the
  // median text height in pixels (0 when unknown). Replaces page by a cleaned
  // copy in its own depth and cleans binary alike; false when out of memory
  // (both may then be partly cleaned).
  static bool clean(PixPtr& page, PixPtr& binary, int textHeight);
};

}  // namespace zidir
