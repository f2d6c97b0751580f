#include "OrientationDetector.h"

namespace zidir {

int OrientationDetector::quarterTurns(const Pix* binary) {
  Pix* pix = const_cast<Pix*>(binary);
  l_float32 upConfidence = 0.0f;
  l_float32 leftConfidence = 0.0f;
  if (pixOrientDetect(pix, &upConfidence, &leftConfidence, 0, 0) != 0) {
    return 0;
  }
  l_int32 orientation = L_TEXT_ORIENT_UNKNOWN;
  // Leptonica's own thresholds: a confidence of 5 and a ratio of 2.5 between the
  // two axes.
  if (makeOrientDecision(upConfidence, leftConfidence, 0.0f, 0.0f, &orientation, 0) != 0) {
    return 0;
  }
  switch (orientation) {
    case L_TEXT_ORIENT_LEFT:
      return 1;  // text reads upwards: a quarter turn clockwise straightens it
    case L_TEXT_ORIENT_DOWN:
      return 2;
    case L_TEXT_ORIENT_RIGHT:
      return 3;
    default:
      return 0;
  }
}

PixPtr OrientationDetector::turn(const Pix* page, int quarterTurns) {
  Pix* source = const_cast<Pix*>(page);
  return PixPtr(pixRotateOrth(source, quarterTurns & 3));
}

}  // namespace zidir
