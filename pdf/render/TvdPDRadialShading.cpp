#include "TvdPDRadialShading.h"

#include <algorithm>
#include <cmath>

#include "ObjectReading.h"

namespace vandrel::pdf {

std::unique_ptr<TvdPDShading> TvdPDRadialShading::Make(const TvdPDDictionary& aDict) {
  std::unique_ptr<TvdPDRadialShading> shading(new TvdPDRadialShading());
  const auto coords = reading::numbers(aDict.LookUp("Coords"));
  if (!coords || coords->size() != 6 ||
      !std::all_of(coords->begin(), coords->end(), [](double v) { return std::isfinite(v); })) {
    return nullptr;
  }
  std::copy(coords->begin(), coords->end(), shading->FCoords.begin());
  // Negative radii describe no circles.
  if (shading->FCoords[2] < 0 || shading->FCoords[5] < 0) {
    return nullptr;
  }
  if (!shading->ReadCommon(aDict, true, 1) || !shading->ReadGradient(aDict)) {
    return nullptr;
  }
  return shading;
}

void TvdPDRadialShading::paintPart(cairo_t* cr,
                                   double aS0,
                                   double aS1,
                                   cairo_extend_t aExtend,
                                   const TvdShadingRGB* aColor) const {
  const auto circle = [this](double s) {
    const auto& c = FCoords;
    return std::array<double, 3>{c[0] + s * (c[3] - c[0]), c[1] + s * (c[4] - c[1]),
                                 c[2] + s * (c[5] - c[2])};
  };
  const auto [ax, ay, ar] = circle(aS0);
  const auto [bx, by, br] = circle(aS1);
  cairo_pattern_t* pattern =
      cairo_pattern_create_radial(ax, ay, std::max(0.0, ar), bx, by, std::max(0.0, br));
  if (aColor != nullptr) {
    cairo_pattern_add_color_stop_rgb(pattern, 0, aColor->R, aColor->G, aColor->B);
    cairo_pattern_add_color_stop_rgb(pattern, 1, aColor->R, aColor->G, aColor->B);
  } else {
    AddColorStops(pattern, 0, 1, 0, 1);
  }
  cairo_pattern_set_extend(pattern, aExtend);
  PaintPattern(cr, pattern);
  cairo_pattern_destroy(pattern);
}

double TvdPDRadialShading::extensionEnd(cairo_t* cr, bool aAtStart) const {
  const auto [x0, y0, r0, x1, y1, r1] = FCoords;
  const double dr = r1 - r0;
  const double dc = std::hypot(x1 - x0, y1 - y0);
  // Going outwards the radius changes by growth per unit of the parameter.
  const double growth = aAtStart ? -dr : dr;
  if (growth < 0) {
    // The circles shrink to a point, where the family ends.
    const double extent = (aAtStart ? r0 : r1) / -growth;
    return aAtStart ? -extent : 1 + extent;
  }
  // Growing circles: go far enough for them to pass every point of the clip.
  double cx0 = 0;
  double cy0 = 0;
  double cx1 = 0;
  double cy1 = 0;
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  double reach = std::max(r0, r1) + 1;
  for (const auto& [px, py] : {std::pair{cx0, cy0}, {cx1, cy0}, {cx0, cy1}, {cx1, cy1}}) {
    reach = std::max(
        {reach, std::hypot(px - x0, py - y0) + r0 + 1, std::hypot(px - x1, py - y1) + r1 + 1});
  }
  // Past extent e the circles have moved and grown by at most e times their
  // change per unit; a thousand times the clip's reach is beyond any page.
  const double extent = std::min({2 * reach / std::max(std::fabs(growth - dc), 1e-3),
                                  1000 * reach / std::max(growth, dc), kMaxExtension});
  return aAtStart ? -extent : 1 + extent;
}

void TvdPDRadialShading::PaintShading(cairo_t* cr, double /*aTolerance*/) const {
  const auto [x0, y0, r0, x1, y1, r1] = FCoords;
  // Two equal circles (or two points) describe no area that varies.
  if (x0 == x1 && y0 == y1 && r0 == r1) {
    return;
  }
  if (ExtendStart() == ExtendEnd()) {
    paintPart(cr, 0, 1, ExtendStart() ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE, nullptr);
    return;
  }
  // Cairo extends both ends or neither. With one end extended, the circles
  // beyond that end, all of the end's colour, are painted as a gradient of
  // their own: below the main one for the start (smaller parameters lose),
  // above it for the end.
  if (ExtendStart()) {
    const TvdShadingRGB color = ColorAt(0);
    paintPart(cr, extensionEnd(cr, true), 0, CAIRO_EXTEND_NONE, &color);
  }
  paintPart(cr, 0, 1, CAIRO_EXTEND_NONE, nullptr);
  if (ExtendEnd()) {
    const TvdShadingRGB color = ColorAt(1);
    paintPart(cr, 1, extensionEnd(cr, false), CAIRO_EXTEND_NONE, &color);
  }
}

}  // namespace vandrel::pdf
