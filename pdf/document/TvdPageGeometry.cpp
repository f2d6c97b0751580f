#include "TvdPageGeometry.h"

#include <algorithm>
#include <cmath>

#include "TvdPDPage.h"

namespace vandrel::pdf {

namespace {

int32_t ToPixels(double points, double dpi) {
  double px = std::nearbyint(points * dpi / 72.0);
  return static_cast<int32_t>(std::clamp(px, 1.0, 1.0e9));
}

}  // namespace

TvdPageGeometry TvdPageGeometry::Of(const TvdPDPage& Page) {
  TvdPageGeometry g;
  auto box = Page.GetCropBox();
  if (!box) {
    box = Page.GetMediaBox();
  }
  if (box) {
    double w = std::abs(box->Right() - box->Left());
    double h = std::abs(box->Bottom() - box->Top());
    if (std::isfinite(w) && std::isfinite(h) && w >= 1 && h >= 1) {
      g.Width = w;
      g.Height = h;
      g.Left = std::min(box->Left(), box->Right());
      g.Bottom = std::min(box->Top(), box->Bottom());
    }
  }
  g.Rotate = ((Page.GetRotate() % 360) + 360) % 360;
  if (g.Rotate % 90 != 0) {
    g.Rotate = 0;
  }
  if (g.Rotate == 90 || g.Rotate == 270) {
    std::swap(g.Width, g.Height);
  }
  return g;
}

int32_t TvdPageGeometry::PixelWidth(double hDpi) const {
  return ToPixels(Width, hDpi);
}

int32_t TvdPageGeometry::PixelHeight(double vDpi) const {
  return ToPixels(Height, vDpi);
}

}  // namespace vandrel::pdf
