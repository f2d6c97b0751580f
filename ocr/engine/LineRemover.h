// Removes ruling lines (table borders, form fields, underlines) before recognition,
// where the recogniser would read them as strings of dashes or bars or lose the
// letters that touch them. Lines are found by morphological opening of the
// binarised page with a long horizontal or vertical structuring element, several
// letters long. Vertical lines are removed, horizontal ones where they touch text;
// free-standing horizontal rules are kept as the row separators the recogniser's
// layout analysis uses. Where a letter's stroke crosses or touches a line, the
// line pixels that bridge the stroke's parts on both sides are kept, so the
// letter stays whole.
#pragma once

#include "PixPtr.h"

namespace zidir {

class LineRemover {
 public:
  // page: 1, 8 or 32 bpp; binary: its binarised form (black = 1); textHeight: the
  // median text height in pixels (0 when unknown). Returns the page with the lines
  // painted in background colour, or null when out of memory. found is set to the
  // number of line pixels removed.
  static PixPtr remove(const Pix* page, const Pix* binary, int textHeight, bool horizontal,
                       bool vertical, long& found);

  // The mask (black = 1) of the ruling lines of a binarised page in one direction.
  static PixPtr findLines(const Pix* binary, int textHeight, bool horizontal);
};

}  // namespace zidir
