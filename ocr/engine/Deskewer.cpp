#include "Deskewer.h"

#include <cmath>
#include <cstdlib>

namespace zidir {

bool Deskewer::wanted(int skewHundredths, int maxDegrees) {
  // Below a tenth of a degree the rotation would only blur the letters.
  const int magnitude = std::abs(skewHundredths);
  return maxDegrees > 0 && magnitude >= 10 && magnitude <= maxDegrees * 100;
}

PixPtr Deskewer::straighten(const Pix* page, int skewHundredths) {
  Pix* source = const_cast<Pix*>(page);
  // pixRotate turns clockwise for positive angles; a page turned clockwise by the
  // skew is turned back counter-clockwise.
  const double radians = -skewHundredths / 100.0 * M_PI / 180.0;
  const int type = pixGetDepth(source) == 1 ? L_ROTATE_SHEAR : L_ROTATE_AREA_MAP;
  return PixPtr(pixRotate(source, static_cast<l_float32>(radians), type, L_BRING_IN_WHITE, 0, 0));
}

}  // namespace zidir
