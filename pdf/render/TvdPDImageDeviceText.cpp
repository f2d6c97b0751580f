// Glyph drawing of the raster device. Plain filled text in a flat colour is
// composited from glyph masks rasterised once per size and sub-pixel position;
// everything else (strokes, clipping modes, patterns, soft masks, glyphs too large
// to cache) takes the path route: the glyph's outline becomes the state's path in
// user space and is painted like any path, so fill colours, patterns, soft masks and
// blend modes apply to text as to graphics.
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "CairoPath.h"
#include "GlyphMaskCache.h"
#include "GlyphOutlines.h"
#include "TvdPDImageDevice.h"
#include "TvdPDRenderCache.h"
#include "TvdPDState.h"

namespace vandrel::pdf {

namespace {

// Glyphs that are filled or clip (stroked ones are drawn as lines) are placed on the
// pixel grid: the origin on whole pixels vertically, so that baselines and horizontal
// stems stay sharp instead of smeared over two rows, and horizontally on quarter
// pixels for text under 24 pixels per em, half pixels under 48 and whole pixels
// above, so that letter spacing stays even; a clip by text matches the same text
// filled. Returns the text space moved by the shift that does so.
TvdPDMatrix SnappedToPixels(const TvdPDMatrix& textToUser, const cairo_matrix_t& userToPixels) {
  const cairo_matrix_t text = cairopath::toCairo(textToUser);
  cairo_matrix_t textToPixels;
  cairo_matrix_multiply(&textToPixels, &text, &userToPixels);
  const double em = std::sqrt(std::fabs(textToPixels.xx * textToPixels.yy -
                                        textToPixels.xy * textToPixels.yx));
  cairo_matrix_t pixelsToUser = userToPixels;
  if (!std::isfinite(em) || cairo_matrix_invert(&pixelsToUser) != CAIRO_STATUS_SUCCESS) {
    return textToUser;
  }
  const double steps = em < 24 ? 4 : em < 48 ? 2 : 1;
  double dx = std::round(textToPixels.x0 * steps) / steps - textToPixels.x0;
  double dy = std::round(textToPixels.y0) - textToPixels.y0;
  cairo_matrix_transform_distance(&pixelsToUser, &dx, &dy);
  return textToUser * TvdPDMatrix(1, 0, 0, 1, dx, dy);
}

// The document's shared entry when the device draws for a document's render cache, else
// the device's own, made on first use.
template <typename T>
T& SharedOrOwn(T* shared, std::unique_ptr<T>& own) {
  if (shared != nullptr) {
    return *shared;
  }
  if (!own) {
    own = std::make_unique<T>();
  }
  return *own;
}

}  // namespace

void TvdPDImageDevice::DrawChar(TvdPDState& state,
                                double x,
                                double y,
                                double,
                                double,
                                uint32_t code,
                                int32_t gid,
                                const std::string& charName) {
  TvdPDFont* font = state.GetFont();
  const int mode = static_cast<int>(state.GetRender());
  const bool fill = mode == 0 || mode == 2 || mode == 4 || mode == 6;
  const bool stroke = mode == 1 || mode == 2 || mode == 5 || mode == 6;
  const bool clip = mode >= 4;
  FTextClipPending = FTextClipPending || clip;
  if (FTargets.empty() || font == nullptr || (!fill && !stroke && !clip)) {
    return;
  }
  const TvdGlyphOutline glyph = glyphOutlines().Find(*font, code, gid, charName);
  if (glyph.Outline == nullptr || glyph.Outline->IsEmpty()) {
    return;
  }
  const auto& fm = glyph.Matrix;
  const double size = state.GetFontSize();
  TvdPDMatrix textToUser =
      TvdPDMatrix(size * state.GetHorizScaling(), 0, 0, size, x, y) * state.GetTextMatrix();
  if (const auto userToPixels = deviceMatrix(state.GetCTM()); !stroke && userToPixels) {
    textToUser = SnappedToPixels(textToUser, *userToPixels);
  }
  const TvdPDMatrix toUser = TvdPDMatrix(fm[0], fm[1], fm[2], fm[3], fm[4], fm[5]) * textToUser;
  if (mode == 0 && drawGlyphMask(state, *glyph.Outline, toUser)) {
    return;
  }
  // Path construction moves the state's current point, which is also the text
  // position; it is put back afterwards.
  const double curX = state.GetCurX();
  const double curY = state.GetCurY();
  state.ClearPath();
  const auto points = glyph.Outline->Points();
  size_t p = 0;
  double u[6];
  for (const fonts::TvdGlyphDrawingCommand command : glyph.Outline->Commands()) {
    const int count = fonts::TvdGlyphDrawingData::PointCount(command);
    if (p + count > points.size()) {
      break;
    }
    for (int i = 0; i < count; ++i) {
      toUser.TransformPoint(points[p + i].x, points[p + i].y, u[2 * i], u[2 * i + 1]);
    }
    p += count;
    switch (command) {
      case fonts::TvdGlyphDrawingCommand::otMoveTo:
        state.MoveTo(u[0], u[1]);
        break;
      case fonts::TvdGlyphDrawingCommand::otLineTo:
        state.LineTo(u[0], u[1]);
        break;
      case fonts::TvdGlyphDrawingCommand::otCurveTo:
        state.CurveTo(u[0], u[1], u[2], u[3], u[4], u[5]);
        break;
      case fonts::TvdGlyphDrawingCommand::otClosePath:
        state.ClosePath();
        break;
    }
  }
  if (clip && FTextClip.size() < kMaxTextClipGlyphs) {
    cairo_t* c = cr();
    cairo_save(c);
    if (buildPath(state, false)) {
      FTextClip.emplace_back(cairo_copy_path(c));
    }
    cairo_new_path(c);
    cairo_restore(c);
  }
  if (fill) {
    fillPath(state, false);
  }
  if (stroke) {
    Stroke(state);
  }
  state.ClearPath();
  state.SetCurPoint(curX, curY);
}

GlyphOutlines& TvdPDImageDevice::glyphOutlines() {
  TvdPDRenderCache* cache = GetRenderCache();
  return SharedOrOwn(cache ? &cache->GetGlyphOutlines() : nullptr, FGlyphs);
}

GlyphMaskCache& TvdPDImageDevice::glyphMasks() {
  TvdPDRenderCache* cache = GetRenderCache();
  return SharedOrOwn(cache ? &cache->GetGlyphMasks() : nullptr, FGlyphMasks);
}

bool TvdPDImageDevice::drawGlyphMask(TvdPDState& state,
                                     const fonts::TvdGlyphDrawingData& outline,
                                     const TvdPDMatrix& glyphToUser) {
  // A soft mask paints through a group of the glyph's extent, a pattern needs
  // the glyph as a clip: both stay with the path.
  if (target().SoftMask || isPatternSpace(state.GetFillColorSpace())) {
    return false;
  }
  const std::optional<cairo_matrix_t> userToPixels = deviceMatrix(state.GetCTM());
  if (!userToPixels) {
    return false;
  }
  const cairo_matrix_t toUser = cairopath::toCairo(glyphToUser);
  cairo_matrix_t glyphToPixels;
  cairo_matrix_multiply(&glyphToPixels, &toUser, &*userToPixels);
  cairo_t* c = cr();
  const auto placed = glyphMasks().Find(outline, glyphToPixels, cairo_get_antialias(c));
  if (!placed) {
    return false;
  }
  cairo_save(c);
  cairo_identity_matrix(c);
  cairo_set_operator(c, blendOperator(state));
  setFillSource(state, state.GetFillOpacity());
  cairo_mask_surface(c, placed->Mask, placed->X, placed->Y);
  cairo_restore(c);
  return true;
}

void TvdPDImageDevice::EndTextObject(TvdPDState&) {
  if (!FTextClipPending) {
    return;
  }
  FTextClipPending = false;
  const auto outlines = std::move(FTextClip);
  FTextClip.clear();
  if (FTargets.empty()) {
    return;
  }
  cairo_t* c = cr();
  cairo_new_path(c);
  cairo_identity_matrix(c);
  for (const auto& outline : outlines) {
    cairo_append_path(c, outline.get());
  }
  if (outlines.empty()) {
    cairo_rectangle(c, 0, 0, 0, 0);
  }
  cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
  cairo_clip(c);
}

}  // namespace vandrel::pdf
