#include "LineRemover.h"

#include <algorithm>

namespace zidir {

PixPtr LineRemover::findLines(const Pix* binary, int textHeight, bool horizontal) {
  Pix* bin = const_cast<Pix*>(binary);
  const int height = textHeight > 0 ? textHeight : 20;
  // Longer than any letter or short word stroke; a dash of a few letters is not a
  // rule either.
  const int length = std::max(30, 5 * height);
  // Gaps of a few pixels along a vertical rule, which speckle and faint scanning
  // leave, are bridged first; the gap between two lines of text is larger. Rows are
  // left as they are: bridged along a row, a speckled line of text touches a rule
  // and whole table rows went with it.
  PixPtr bridged(horizontal ? pixClone(bin)
                            : pixCloseSafeBrick(nullptr, bin, 1, std::max(3, height / 4)));
  // The composite opening gives the brick's result at a fraction of its cost on
  // long bricks.
  PixPtr lines(!bridged   ? nullptr
               : horizontal ? pixOpenCompBrick(nullptr, bridged.get(), length, 1)
                            : pixOpenCompBrick(nullptr, bridged.get(), 1, length));
  if (!lines) {
    return {};
  }
  // Widen the mask by a pixel across the line, so anti-aliased or jagged edges go
  // with it.
  return PixPtr(horizontal ? pixDilateBrick(nullptr, lines.get(), 1, 3)
                           : pixDilateBrick(nullptr, lines.get(), 3, 1));
}

PixPtr LineRemover::remove(const Pix* page, const Pix* binary, int textHeight, bool horizontal,
                           bool vertical, long& found) {
  found = 0;
  Pix* bin = const_cast<Pix*>(binary);
  PixPtr none(pixCreateTemplate(bin));
  PixPtr rows = horizontal ? findLines(bin, textHeight, true) : PixPtr(pixCopy(nullptr, none.get()));
  PixPtr columns =
      vertical ? findLines(bin, textHeight, false) : PixPtr(pixCopy(nullptr, none.get()));
  if (!rows || !columns) {
    return {};
  }
  // Free-standing horizontal rules stay: the recogniser's layout analysis takes
  // them as separators, which keeps the rows of a table in order, and does not
  // read them as characters. Horizontal lines that touch text (underlines, form
  // fields written on) go, and so do all vertical lines, which are read as bars.
  PixPtr text(pixSubtract(nullptr, bin, rows.get()));
  if (!text) {
    return {};
  }
  pixSubtract(text.get(), text.get(), columns.get());
  PixPtr near(pixDilateBrick(nullptr, text.get(), 3, 3));
  PixPtr seed(near ? pixAnd(nullptr, near.get(), rows.get()) : nullptr);
  // Every horizontal line connected to a place where it touches text.
  PixPtr mask(seed ? pixSeedfillBinary(nullptr, seed.get(), rows.get(), 8) : nullptr);
  if (!mask) {
    return {};
  }
  pixOr(mask.get(), mask.get(), columns.get());
  // What remains without the lines; closing it across the line direction joins the
  // parts of each stroke that a line cut, and those joins are given back.
  PixPtr rest(pixSubtract(nullptr, bin, mask.get()));
  if (!rest) {
    return {};
  }
  const int bridge = std::max(5, (textHeight > 0 ? textHeight : 20) / 3);
  PixPtr joined(pixCloseSafeBrick(nullptr, rest.get(), vertical ? bridge : 1,
                                  horizontal ? bridge : 1));
  if (!joined) {
    return {};
  }
  pixAnd(joined.get(), joined.get(), mask.get());
  pixSubtract(mask.get(), mask.get(), joined.get());
  l_int32 count = 0;
  pixCountPixels(mask.get(), &count, nullptr);
  found = count;
  PixPtr result(pixCopy(nullptr, const_cast<Pix*>(page)));
  if (!result || count == 0) {
    return result;
  }
  const int depth = pixGetDepth(result.get());
  if (depth == 1) {
    pixSubtract(result.get(), result.get(), mask.get());
  } else {
    pixPaintThroughMask(result.get(), mask.get(), 0, 0, depth == 8 ? 255 : 0xffffff00);
  }
  return result;
}

}  // namespace zidir
