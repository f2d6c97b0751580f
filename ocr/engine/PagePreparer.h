// Image preparation (recognition steps before zoning): turns a decoded page into
// the form the recogniser reads and measures its skew. Deskewing, rotation and
// noise removal belong here once options ask for them.
#pragma once

#include "PixPtr.h"
#include "Status.h"

namespace zidir {

struct PreparedPage {
  PixPtr pix;           // 1, 8 or 32 bits per pixel, no colour map, no alpha
  int skewHundredths = 0;  // measured skew in hundredths of a degree
};

class PagePreparer {
 public:
  Status prepare(const Pix* page, PreparedPage& prepared) const;

  // 1, 8 or 32 bits per pixel without colour map or alpha (composited on white);
  // null only when memory runs out.
  static PixPtr normalise(const Pix* page);

  // Leptonica's skew finder on a binarised copy; 0 when it finds no confident angle.
  static int measureSkew(const Pix* page);
};

}  // namespace zidir
