// Finds pages that lie on their side or upside down and turns them upright.
// Leptonica's count of ascenders and descenders settles most pages of Latin text,
// upright or turned, in a few milliseconds; every other page goes to Tesseract's
// orientation and script detection (the "osd" data), which judges Latin,
// Cyrillic and other scripts alike, first on a band of the page and on the whole
// page only when the band leaves it unsure. A page without a confident answer
// stays as it is. The detector is loaded on first need, once per process, and
// shared under a lock, so concurrent pages take turns for this step.
#pragma once

#include <string>
#include <vector>

#include "PixPtr.h"

namespace zidir {

class OrientationDetector {
 public:
  // Clockwise quarter turns (0 .. 3) that make the text of a binarised page
  // (black = 1) upright; 0 when unsure, when the page has too little text to
  // judge (textHeight 0) or when the orientation data is not installed.
  // languages are the Tesseract codes of the page's languages.
  static int quarterTurns(const Pix* binary,
                          int textHeight,
                          const std::vector<std::string>& languages);

  // The page turned clockwise by that many quarter turns; null when out of memory.
  static PixPtr turn(const Pix* page, int quarterTurns);
};

}  // namespace zidir
