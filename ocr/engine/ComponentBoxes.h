// The bounding boxes of a binarised page's connected components, which several
// preparation steps judge the page by (letter sizes, speckle, code-like shapes).
#pragma once

#include <allheaders.h>

#include <algorithm>

namespace zidir {

struct ComponentBox {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;

  int size() const { return std::max(w, h); }
  // A letter's size on a page whose text is textHeight pixels high, sideways or not.
  bool letterSized(int textHeight) const {
    return size() * 2 >= textHeight && size() <= 2 * textHeight;
  }
};

// Calls visit(ComponentBox) for every 4- or 8-connected component of the 1-bit page;
// false (nothing visited) when Leptonica cannot label it.
template <typename Visit>
bool forEachComponentBox(Pix* binary, int connectivity, Visit&& visit) {
  BOXA* boxes = pixConnCompBB(binary, connectivity);
  if (boxes == nullptr) {
    return false;
  }
  for (int i = 0; i < boxaGetCount(boxes); ++i) {
    ComponentBox box;
    boxaGetBoxGeometry(boxes, i, &box.x, &box.y, &box.w, &box.h);
    visit(box);
  }
  boxaDestroy(&boxes);
  return true;
}

}  // namespace zidir
