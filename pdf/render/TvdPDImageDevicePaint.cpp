// Pens, colour sources, blend modes and painting through the soft mask in force.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CairoPath.h"
#include "TvdPDImageDevice.h"
#include "TvdPDState.h"

namespace vandrel::pdf {

namespace {

// Lines thinner than a tenth of a pixel (hairlines, 0 w) are drawn one device pixel
// wide so that they stay visible; lines from there up to a pixel keep their width and
// come out lighter by anti-aliasing, as thin table rules look at low resolution.
constexpr double kHairlinePixels = 0.1;
// A dash whose period is below this many pixels is drawn solid, and so is one
// that would cut the path into more dashes than kMaxDashes.
constexpr double kMinDashPeriodPixels = 0.5;
constexpr double kMaxDashes = 200000.0;

double channel(int64_t fixed) {
  return fromFixed(clampFixed(fixed));
}

double unitClamp(double v) {
  return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 1.0;
}

cairo_line_cap_t lineCap(int cap) {
  switch (cap) {
    case 1:
      return CAIRO_LINE_CAP_ROUND;
    case 2:
      return CAIRO_LINE_CAP_SQUARE;
    default:
      return CAIRO_LINE_CAP_BUTT;
  }
}

cairo_line_join_t lineJoin(int join) {
  switch (join) {
    case 1:
      return CAIRO_LINE_JOIN_ROUND;
    case 2:
      return CAIRO_LINE_JOIN_BEVEL;
    default:
      return CAIRO_LINE_JOIN_MITER;
  }
}

// Installs the dash of the state when it is usable: entries finite and not
// negative, not all zero (ISO 32000-1 8.4.3.6), and not so fine that the
// stroke would dissolve into a grey line of countless dashes.
void setDash(cairo_t* cr, const TvdPDState& state, double scale, double pathLength) {
  std::vector<float> raw;
  int count = 0;
  double phase = 0.0;
  state.GetLineDash(raw, count, phase);
  count = std::clamp(count, 0, static_cast<int>(raw.size()));
  std::vector<double> dash;
  double period = 0.0;
  for (int i = 0; i < count; ++i) {
    const double v = raw[static_cast<size_t>(i)];
    if (!std::isfinite(v) || v < 0) {
      return;
    }
    dash.push_back(v);
    period += v;
  }
  // An odd count repeats once to make the on/off pattern of the full period.
  if (dash.size() % 2 == 1) {
    period *= 2;
  }
  if (dash.empty() || !(period > 0) || !std::isfinite(period)) {
    return;
  }
  const double periodPixels = period * scale;
  if (periodPixels < kMinDashPeriodPixels || pathLength / periodPixels > kMaxDashes) {
    return;
  }
  double offset = std::isfinite(phase) ? std::fmod(phase, period) : 0.0;
  if (offset < 0) {
    offset += period;
  }
  cairo_set_dash(cr, dash.data(), static_cast<int>(dash.size()), offset);
}

}  // namespace

bool TvdPDImageDevice::setPen(const TvdPDState& state, double pathLength) {
  const std::optional<cairo_matrix_t> m = deviceMatrix(state.GetCTM());
  if (!m) {
    return false;
  }
  cairo_t* c = cr();
  cairo_set_matrix(c, &*m);
  const double scale = cairopath::expansion(*m);
  double width = std::fabs(state.GetLineWidth());
  if (!std::isfinite(width) || width * scale > cairopath::kMaxCoord) {
    return false;
  }
  if (width * scale < kHairlinePixels) {
    width = 1.0 / scale;
  }
  cairo_set_line_width(c, width);
  cairo_set_line_cap(c, lineCap(state.GetLineCap()));
  cairo_set_line_join(c, lineJoin(state.GetLineJoin()));
  const double miter = state.GetMiterLimit();
  cairo_set_miter_limit(c, std::isfinite(miter) ? std::clamp(miter, 1.0, 1e6) : 10.0);
  setDash(c, state, scale, pathLength);
  return true;
}

void TvdPDImageDevice::setFillSource(const TvdPDState& state, double opacity) {
  TvdRGB rgb;
  state.GetFillRGB(rgb);
  cairo_set_source_rgba(cr(), channel(rgb.R), channel(rgb.G), channel(rgb.B), unitClamp(opacity));
}

void TvdPDImageDevice::setStrokeSource(const TvdPDState& state) {
  TvdRGB rgb;
  state.GetStrokeRGB(rgb);
  cairo_set_source_rgba(cr(), channel(rgb.R), channel(rgb.G), channel(rgb.B),
                        unitClamp(state.GetStrokeOpacity()));
}

cairo_operator_t TvdPDImageDevice::blendOperator(const TvdPDState& state) const {
  switch (state.GetBlendMode()) {
    case TvdPDBlendMode::Normal:
      return CAIRO_OPERATOR_OVER;
    case TvdPDBlendMode::Multiply:
      return CAIRO_OPERATOR_MULTIPLY;
    case TvdPDBlendMode::Screen:
      return CAIRO_OPERATOR_SCREEN;
    case TvdPDBlendMode::Overlay:
      return CAIRO_OPERATOR_OVERLAY;
    case TvdPDBlendMode::Darken:
      return CAIRO_OPERATOR_DARKEN;
    case TvdPDBlendMode::Lighten:
      return CAIRO_OPERATOR_LIGHTEN;
    case TvdPDBlendMode::ColorDodge:
      return CAIRO_OPERATOR_COLOR_DODGE;
    case TvdPDBlendMode::ColorBurn:
      return CAIRO_OPERATOR_COLOR_BURN;
    case TvdPDBlendMode::HardLight:
      return CAIRO_OPERATOR_HARD_LIGHT;
    case TvdPDBlendMode::SoftLight:
      return CAIRO_OPERATOR_SOFT_LIGHT;
    case TvdPDBlendMode::Difference:
      return CAIRO_OPERATOR_DIFFERENCE;
    case TvdPDBlendMode::Exclusion:
      return CAIRO_OPERATOR_EXCLUSION;
    case TvdPDBlendMode::Hue:
      return CAIRO_OPERATOR_HSL_HUE;
    case TvdPDBlendMode::Saturation:
      return CAIRO_OPERATOR_HSL_SATURATION;
    case TvdPDBlendMode::Color:
      return CAIRO_OPERATOR_HSL_COLOR;
    case TvdPDBlendMode::Luminosity:
      return CAIRO_OPERATOR_HSL_LUMINOSITY;
  }
  return CAIRO_OPERATOR_OVER;
}

bool TvdPDImageDevice::beginPaint(const TvdPDState& state, bool forceGroup, PaintPath path) {
  cairo_t* c = cr();
  if (!target().SoftMask && !forceGroup) {
    cairo_set_operator(c, blendOperator(state));
    return false;
  }
  if (path != PaintPath::None) {
    // The group only needs to cover what the path paints: a group of the
    // whole clip for every small object under a soft mask would be costly.
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    path == PaintPath::Stroke ? cairo_stroke_extents(c, &x1, &y1, &x2, &y2)
                              : cairo_fill_extents(c, &x1, &y1, &x2, &y2);
    double xs[4] = {x1, x2, x2, x1};
    double ys[4] = {y1, y1, y2, y2};
    for (int i = 0; i < 4; ++i) {
      cairo_user_to_device(c, &xs[i], &ys[i]);
    }
    x1 = *std::min_element(xs, xs + 4);
    x2 = *std::max_element(xs, xs + 4);
    y1 = *std::min_element(ys, ys + 4);
    y2 = *std::max_element(ys, ys + 4);
    cairo_path_t* saved = cairo_copy_path(c);
    cairo_new_path(c);
    cairo_save(c);
    cairo_identity_matrix(c);
    cairo_rectangle(c, std::floor(x1), std::floor(y1), std::ceil(x2) - std::floor(x1),
                    std::ceil(y2) - std::floor(y1));
    cairo_restore(c);
    cairo_clip(c);
    cairo_append_path(c, saved);
    cairo_path_destroy(saved);
  }
  // Drawn alone first, then composed through the mask: the object's alpha is
  // multiplied by the mask value and the result lands on the backdrop.
  cairo_push_group(c);
  cairo_set_operator(c, CAIRO_OPERATOR_OVER);
  return true;
}

void TvdPDImageDevice::endPaint(const TvdPDState& state, bool pushed, double opacity) {
  if (!pushed) {
    return;
  }
  cairo_t* c = cr();
  cairo_pattern_t* group = cairo_pop_group(c);
  composeGroup(state, group, opacity);
  cairo_pattern_destroy(group);
}

void TvdPDImageDevice::composeGroup(const TvdPDState& state,
                                    cairo_pattern_t* group,
                                    double opacity) {
  cairo_t* c = cr();
  cairo_save(c);
  cairo_identity_matrix(c);
  cairo_set_operator(c, blendOperator(state));
  opacity = unitClamp(opacity);
  const SurfacePtr& mask = target().SoftMask;
  if (!mask) {
    cairo_set_source(c, group);
    cairo_paint_with_alpha(c, opacity);
  } else if (opacity >= 1.0) {
    cairo_set_source(c, group);
    cairo_mask_surface(c, mask.get(), 0, 0);
  } else {
    cairo_push_group(c);
    cairo_set_operator(c, CAIRO_OPERATOR_OVER);
    cairo_set_source(c, group);
    cairo_paint_with_alpha(c, opacity);
    cairo_pop_group_to_source(c);
    cairo_mask_surface(c, mask.get(), 0, 0);
  }
  cairo_restore(c);
}

}  // namespace vandrel::pdf
