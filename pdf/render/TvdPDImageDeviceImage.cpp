// Images and stencil masks, drawn into the unit square of the current user
// space (ISO 32000-1 8.9.4): image row 0 at the top (y = 1).
#include <algorithm>
#include <cmath>

#include "CairoPath.h"
#include "TvdPDColorSpace.h"
#include "TvdPDImage.h"
#include "TvdPDImageDevice.h"
#include "TvdPDState.h"

namespace vandrel::pdf {

namespace {

// Images are decoded at up to this many pixels per device pixel (by area), so
// a large scan drawn small is reduced (box-filtered) while it is decoded, and Cairo
// only resamples a picture of about the device's resolution.
constexpr double kDecodeOversampling = 1.0;
constexpr int64_t kMinDecodePixels = 1 << 16;
// Image pixels enlarged at least this much keep hard edges (nearest
// neighbour) unless the image asks for interpolation.
constexpr double kNearestUpscale = 4.0;
// Pictures shrunk less than this are resampled bilinearly: Cairo's filter for real
// reductions costs far more, and a picture decoded near the device's resolution
// gains nothing from it.
constexpr double kBilinearDownscale = 0.7;

cairo_filter_t chooseFilter(const cairo_matrix_t& m, int width, int height, bool interpolate) {
  // Device pixels per image pixel along the image's two axes.
  const double sx = std::hypot(m.xx, m.yx) / width;
  const double sy = std::hypot(m.xy, m.yy) / height;
  const double scale = std::min(sx, sy);
  if (scale >= kNearestUpscale && !interpolate) {
    return CAIRO_FILTER_NEAREST;
  }
  return scale > kBilinearDownscale ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_GOOD;
}

// A Cairo pattern over the decoded pixels (borrowed: the buffer outlives it),
// mapping the unit square onto them with row 0 at y = 1. Edges are padded so
// that images, one-row images included, keep crisp borders.
cairo_pattern_t* imagePattern(TvdPixelBuffer& pixels, cairo_filter_t filter) {
  const cairo_format_t format =
      pixels.PixelFormat == TvdPixelBuffer::Format::A8 ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      pixels.Data.data(), format, pixels.Width, pixels.Height, pixels.Stride);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  cairo_surface_destroy(surface);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, filter);
  cairo_matrix_t unitToPixels;
  cairo_matrix_init(&unitToPixels, pixels.Width, 0, 0, -pixels.Height, 0, pixels.Height);
  cairo_pattern_set_matrix(pattern, &unitToPixels);
  return pattern;
}

}  // namespace

void TvdPDImageDevice::DrawImage(TvdPDState& state, TvdPDImage* image) {
  if (FTargets.empty() || image == nullptr) {
    return;
  }
  const std::optional<cairo_matrix_t> m = deviceMatrix(state.GetCTM());
  if (!m) {
    return;
  }
  image->SetState(&state);
  const double area = std::fabs(m->xx * m->yy - m->yx * m->xy);
  const int64_t maxPixels = static_cast<int64_t>(
      std::clamp(area * kDecodeOversampling, double{kMinDecodePixels}, double{kMaxImagePixels}));
  std::optional<TvdPixelBuffer> pixels = image->DecodePixels(maxPixels);
  image->SetState(nullptr);
  if (!pixels || pixels->Width <= 0 || pixels->Height <= 0 || pixels->Data.empty()) {
    return;
  }
  const cairo_filter_t filter =
      chooseFilter(*m, pixels->Width, pixels->Height, image->GetInterpolate());
  cairo_pattern_t* picture = imagePattern(*pixels, filter);
  cairo_t* c = cr();
  cairo_save(c);
  cairo_set_matrix(c, &*m);
  cairo_new_path(c);
  cairo_rectangle(c, 0, 0, 1, 1);
  cairo_clip(c);
  const double opacity = state.GetFillOpacity();
  if (pixels->PixelFormat == TvdPixelBuffer::Format::A8) {
    drawStencil(state, picture);
  } else {
    const bool pushed = beginPaint(state, false);
    cairo_set_source(c, picture);
    cairo_paint_with_alpha(c, std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0);
    endPaint(state, pushed);
  }
  cairo_restore(c);
  cairo_pattern_destroy(picture);
}

void TvdPDImageDevice::drawStencil(TvdPDState& state, cairo_pattern_t* mask) {
  // A stencil paints the fill colour (or the fill pattern) where it is set.
  cairo_t* c = cr();
  const double opacity = state.GetFillOpacity();
  if (isPatternSpace(state.GetFillColorSpace())) {
    if (state.GetFillPattern() == nullptr) {
      return;
    }
    cairo_pattern_t* source = patternSource(state, state.GetFillPattern());
    const bool pushed = beginPaint(state, opacity < 1.0);
    cairo_set_source(c, source);
    cairo_mask(c, mask);
    endPaint(state, pushed, opacity);
    cairo_pattern_destroy(source);
    return;
  }
  const bool pushed = beginPaint(state, false);
  setFillSource(state, opacity);
  cairo_mask(c, mask);
  endPaint(state, pushed);
}

}  // namespace vandrel::pdf
