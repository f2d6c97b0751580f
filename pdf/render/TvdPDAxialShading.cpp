#include "TvdPDAxialShading.h"

#include <algorithm>
#include <cmath>

#include "ObjectReading.h"

namespace vandrel::pdf {

std::unique_ptr<TvdPDShading> TvdPDAxialShading::Make(const TvdPDDictionary& aDict) {
  std::unique_ptr<TvdPDAxialShading> shading(new TvdPDAxialShading());
  const auto coords = reading::numbers(aDict.LookUp("Coords"));
  if (!coords || coords->size() != 4 ||
      !std::all_of(coords->begin(), coords->end(), [](double v) { return std::isfinite(v); })) {
    return nullptr;
  }
  std::copy(coords->begin(), coords->end(), shading->FCoords.begin());
  if (!shading->ReadCommon(aDict, true, 1) || !shading->ReadGradient(aDict)) {
    return nullptr;
  }
  return shading;
}

void TvdPDAxialShading::PaintShading(cairo_t* cr, double /*aTolerance*/) const {
  const auto [x0, y0, x1, y1] = FCoords;
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const double length2 = dx * dx + dy * dy;
  // Without an axis there is no direction to vary along: nothing is painted.
  if (!(length2 > 0) || !std::isfinite(length2)) {
    return;
  }
  // The gradient runs from parameter sa to sb. When both ends extend or
  // neither does, Cairo's pad and none modes say it; when only one does, the
  // gradient is lengthened on that side to cover the clip and does not pad.
  double sa = 0;
  double sb = 1;
  cairo_extend_t extend = ExtendStart() ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE;
  if (ExtendStart() != ExtendEnd()) {
    double cx0 = 0;
    double cy0 = 0;
    double cx1 = 0;
    double cy1 = 0;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    double smin = 0;
    double smax = 1;
    for (const auto& [px, py] : {std::pair{cx0, cy0}, {cx1, cy0}, {cx0, cy1}, {cx1, cy1}}) {
      const double s = ((px - x0) * dx + (py - y0) * dy) / length2;
      smin = std::min(smin, s);
      smax = std::max(smax, s);
    }
    sa = ExtendStart() ? smin : 0.0;
    sb = ExtendEnd() ? smax : 1.0;
    extend = CAIRO_EXTEND_NONE;
  }
  cairo_pattern_t* pattern =
      cairo_pattern_create_linear(x0 + sa * dx, y0 + sa * dy, x0 + sb * dx, y0 + sb * dy);
  AddColorStops(pattern, 0, 1, (0 - sa) / (sb - sa), (1 - sa) / (sb - sa));
  cairo_pattern_set_extend(pattern, extend);
  PaintPattern(cr, pattern);
  cairo_pattern_destroy(pattern);
}

}  // namespace vandrel::pdf
