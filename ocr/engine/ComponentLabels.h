// The connected components of a binarised page, found once from its runs of black
// pixels: each component's bounding box, and masks of any chosen set of them. The
// preparation steps judge a page by its components several times over (letter
// sizes, speckle of either colour); labelling the runs costs a fraction of
// Leptonica's component extraction, which copies every component into a picture
// of its own.
#pragma once

#include <allheaders.h>

#include <cstdint>
#include <vector>

#include "ComponentBoxes.h"
#include "PixPtr.h"

namespace zidir {

class ComponentLabels {
 public:
  // Labels the black (1) pixels of a 1 bpp page, 4- or 8-connected.
  ComponentLabels(const Pix* binary, int connectivity);

  // One box per component, in the raster order of each component's first pixel.
  const std::vector<ComponentBox>& boxes() const { return boxes_; }

  // A page of the labelled page's size that holds the components whose box
  // keep(box) accepts; null when out of memory.
  template <typename Keep>
  PixPtr mask(Keep&& keep) const {
    std::vector<bool> kept(boxes_.size());
    for (size_t i = 0; i < boxes_.size(); ++i) {
      kept[i] = keep(boxes_[i]);
    }
    return paint(kept);
  }

 private:
  struct Run {
    int y;
    int x0;  // first pixel
    int x1;  // one past the last pixel
  };

  PixPtr paint(const std::vector<bool>& kept) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<Run> runs_;
  std::vector<uint32_t> componentOfRun_;
  std::vector<ComponentBox> boxes_;
};

}  // namespace zidir
