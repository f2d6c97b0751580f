// Compresses a page picture for a PDF image layer, choosing the compression by
// content: bilevel pages as CCITT G4 (ITU-T T.6), greyscale and colour pages as
// lossless Flate or as JPEG (ITU-T T.81) at the configured quality, whichever is
// smaller when the quality is below 100; at quality 100 JPEG is taken only when it
// is under half the Flate size (photographs), so text scans stay lossless. A page
// read from a JPEG keeps that JPEG's data when it is shown at its own resolution,
// deflated on top when that makes it smaller.
#pragma once

#include <cstdint>
#include <span>

#include "PixPtr.h"
#include "SavedPage.h"
#include "Status.h"

namespace zidir {

class PageImageEncoder {
 public:
  // page: as decoded from the file. sourceJpeg: the complete JPEG it was decoded
  // from, or empty. targetDpi > 0 and below the page's resolution scales the
  // picture down to it; the page keeps its size.
  static Status encode(const Pix* page, std::span<const uint8_t> sourceJpeg, double dpi,
                       int targetDpi, int quality, EncodedImage& image);
};

}  // namespace zidir
