#include "PageScaler.h"

#include <algorithm>
#include <vector>

namespace zidir {

int PageScaler::medianTextHeight(const Pix* binary) {
  Pix* pix = const_cast<Pix*>(binary);
  BOXA* boxes = pixConnCompBB(pix, 8);
  if (boxes == nullptr) {
    return 0;
  }
  struct Component {
    int height;
    long area;
  };
  std::vector<Component> components;
  const int count = boxaGetCount(boxes);
  components.reserve(static_cast<size_t>(count));
  long totalArea = 0;
  for (int i = 0; i < count; ++i) {
    l_int32 x = 0;
    l_int32 y = 0;
    l_int32 w = 0;
    l_int32 h = 0;
    boxaGetBoxGeometry(boxes, i, &x, &y, &w, &h);
    // Character-like: not a speck, not a rule, not a picture.
    if (h >= 4 && h <= 300 && w >= 2 && w <= 3 * h) {
      components.push_back({h, static_cast<long>(w) * h});
      totalArea += static_cast<long>(w) * h;
    }
  }
  boxaDestroy(&boxes);
  if (components.size() < 20) {
    return 0;
  }
  // The median weighted by box area: on a speckled scan the noise clusters
  // outnumber the letters, but the letters still cover far more of the page.
  std::sort(components.begin(), components.end(),
            [](const Component& a, const Component& b) { return a.height < b.height; });
  long covered = 0;
  for (const auto& component : components) {
    covered += component.area;
    if (covered * 2 >= totalArea) {
      return component.height;
    }
  }
  return components.back().height;
}

double PageScaler::autoFactor(int medianHeight, bool fast) {
  if (medianHeight <= 0 || medianHeight >= kEnlargeBelow) {
    return 1.0;  // unknown, or large enough
  }
  return std::min(kMaxFactor,
                  static_cast<double>(fast ? kFastTargetHeight : kTargetHeight) / medianHeight);
}

PixPtr PageScaler::scale(const Pix* page, double factor) {
  Pix* source = const_cast<Pix*>(page);
  PixPtr grey;
  if (pixGetDepth(source) == 1) {
    grey.reset(pixConvert1To8(nullptr, source, 255, 0));
    if (!grey) {
      return {};
    }
    source = grey.get();
  }
  const auto f = static_cast<l_float32>(factor);
  return PixPtr(pixScale(source, f, f));
}

}  // namespace zidir
