// Draws a page into a caller's 32-bit pixel buffer: the target area is filled
// white and the page is scaled to fit it with its aspect ratio kept, centred.
// Shrinking averages every source pixel a target pixel covers; enlarging repeats
// the nearest source pixel.
#pragma once

#include "Status.h"
#include "zidir.h"

struct Pix;

namespace zidir {

struct DrawArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class PageDrawer {
 public:
  // page: 1, 8 or 32 bits per pixel (a normalised page). The buffer's geometry is
  // checked; the area is clipped to the buffer.
  static Status draw(const Pix* page, const ZidirPixelBuffer& buffer, const DrawArea& area);
};

}  // namespace zidir
