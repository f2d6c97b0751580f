// Straightens a page whose lines run at a small angle: the measured skew is undone
// by an area-mapped rotation about the page centre, bringing in white, so the page
// keeps its size and the letters stay smooth.
#pragma once

#include "PixPtr.h"

namespace zidir {

class Deskewer {
 public:
  // True when a measured skew (hundredths of a degree, page turned clockwise
  // positive) is worth correcting under a limit of maxDegrees.
  static bool wanted(int skewHundredths, int maxDegrees);

  // The page turned back by the measured skew; null when out of memory.
  static PixPtr straighten(const Pix* page, int skewHundredths);
};

}  // namespace zidir
