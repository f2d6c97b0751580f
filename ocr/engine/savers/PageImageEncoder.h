// Compresses a page picture for a PDF image layer, choosing the compression by
// content: bilevel pages as CCITT G4 (ITU-T T.6), greyscale and colour pages as
// lossless Flate or as JPEG (ITU-T T.81) at the configured quality, whichever is
// smaller when the quality is below 100; at quality 100 JPEG is taken only when it
// is under half the Flate size (photographs), so text scans stay lossless.
#pragma once

#include "PixPtr.h"
#include "SavedPage.h"
#include "Status.h"

namespace zidir {

class PageImageEncoder {
 public:
  // page: 1, 8 or 32 bits per pixel without colour map. targetDpi > 0 and below
  // the page's resolution scales the picture down to it; the page keeps its size.
  static Status encode(const Pix* page, double dpi, int targetDpi, int quality,
                       EncodedImage& image);
};

}  // namespace zidir
