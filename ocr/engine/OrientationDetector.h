// Finds pages that lie on their side or upside down and turns them upright, with
// Tesseract's orientation and script detection (the "osd" data), which judges
// Latin, Cyrillic and other scripts alike. A page without a confident answer
// stays as it is. The detector is loaded once per process and shared under a
// lock, so concurrent pages take turns for this step.
#pragma once

#include "PixPtr.h"

namespace zidir {

class OrientationDetector {
 public:
  // Clockwise quarter turns (0 .. 3) that make the text of a page upright; 0
  // when unsure or when the orientation data is not installed.
  static int quarterTurns(const Pix* page);

  // The page turned clockwise by that many quarter turns; null when out of memory.
  static PixPtr turn(const Pix* page, int quarterTurns);
};

}  // namespace zidir
