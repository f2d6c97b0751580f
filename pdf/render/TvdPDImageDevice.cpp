// Page lifecycle, the saved-state stack and the path operations of the raster
// device. Pens, sources and transparency are in TvdPDImageDevicePaint.cpp;
// forms, images and patterns in their own files.
#include "TvdPDImageDevice.h"

#include <algorithm>
#include <cmath>

#include "CairoPath.h"
#include "GlyphMaskCache.h"
#include "GlyphOutlines.h"
#include "TvdPDColorSpace.h"
#include "TvdPDState.h"

namespace vandrel::pdf {

TvdPDImageDevice::TvdPDImageDevice(bool antiAlias) : FAllowAntiAlias(antiAlias) {
  FCIDToGIDNeeded = true;
  FUseShadedFill = true;
  FNeedNonText = true;
  FInterpretType3Chars = true;
  FUseDrawChar = true;
  FUseDrawForm = true;
  FUseTillingPatternFill = true;
  FUpsideDown = true;
}

TvdPDImageDevice::~TvdPDImageDevice() {
  dropStates();
}

void TvdPDImageDevice::StartPage(int, TvdPDState& state) {
  dropStates();
  const double pageW = std::fabs(state.GetPageWidth());
  const double pageH = std::fabs(state.GetPageHeight());
  const double safeW = std::isfinite(pageW) ? std::max(pageW, 1.0) : 1.0;
  const double safeH = std::isfinite(pageH) ? std::max(pageH, 1.0) : 1.0;
  // A frame beyond the pixel cap (or Cairo's 32767-pixel side limit) is drawn
  // downscaled as a whole rather than refused.
  double scale = 1.0;
  const double pixels = std::round(safeW) * std::round(safeH);
  if (pixels > static_cast<double>(kMaxFramePixels)) {
    scale = std::sqrt(static_cast<double>(kMaxFramePixels) / pixels);
  }
  scale = std::min({scale, cairopath::kMaxSurfaceSide / safeW, cairopath::kMaxSurfaceSide / safeH});
  // Rounded down when scaled, so the cap holds.
  const auto side = [scale](double v) {
    return std::max(1, static_cast<int>(scale < 1.0 ? std::floor(v * scale) : std::round(v)));
  };
  FWidth = side(safeW);
  FHeight = side(safeH);

  FPage = TvdPixelBuffer::Make(FWidth, FHeight, TvdPixelBuffer::Format::ARGB32Premultiplied);
  std::fill(FPage.Data.begin(), FPage.Data.end(), uint8_t{0xFF});
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      FPage.Data.data(), CAIRO_FORMAT_ARGB32, FWidth, FHeight, FPage.Stride);
  Target page;
  page.Graphics.reset(cairo_create(surface));
  cairo_surface_destroy(surface);
  page.Width = FWidth;
  page.Height = FHeight;
  // The state's device space has y growing upwards over [0, page height].
  cairo_matrix_init(&page.Base, scale, 0, 0, -scale, 0, pageH * scale);
  cairo_set_antialias(page.Graphics.get(),
                      FAllowAntiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  FTargets.push_back(std::move(page));
  FHasFlatness = false;
  SetDefaultCTM(state.GetCTM());
}

void TvdPDImageDevice::EndPage() {
  if (FTargets.empty()) {
    return;
  }
  cairo_surface_flush(cairo_get_target(cr()));
  dropStates();
}

TvdPixelBuffer TvdPDImageDevice::TakePage() {
  dropStates();
  TvdPixelBuffer page = std::move(FPage);
  FPage = TvdPixelBuffer{};
  return page;
}

void TvdPDImageDevice::dropStates() {
  // Pattern cells first (they draw on surfaces of their own), then the page.
  while (!FTargets.empty()) {
    FTargets.pop_back();
  }
  FInProgress.clear();
  FNesting = 0;
  FTextClip.clear();
  FTextClipPending = false;
}

cairo_status_t TvdPDImageDevice::GetCairoStatus() const {
  return FTargets.empty() ? CAIRO_STATUS_NULL_POINTER : cairo_status(cr());
}

int TvdPDImageDevice::GetSaveDepth() const {
  return FTargets.empty() ? 0 : static_cast<int>(target().Stack.size());
}

void TvdPDImageDevice::SaveState(TvdPDState&) {
  if (FTargets.empty()) {
    return;
  }
  cairo_save(cr());
  target().Stack.push_back(SavedState{target().SoftMask});
}

void TvdPDImageDevice::RestoreState(TvdPDState&) {
  popState();
}

void TvdPDImageDevice::popState() {
  if (FTargets.empty() || target().Stack.size() <= target().Floor) {
    return;
  }
  cairo_restore(cr());
  target().SoftMask = std::move(target().Stack.back().SoftMask);
  target().Stack.pop_back();
}

void TvdPDImageDevice::RestoreToDepth(int depth) {
  if (FTargets.empty()) {
    return;
  }
  const size_t keep = std::max(static_cast<size_t>(std::max(depth, 0)), target().Floor);
  while (target().Stack.size() > keep) {
    popState();
  }
}

void TvdPDImageDevice::ResetDevice(TvdPDState&) {
  RestoreToDepth(0);
}

void TvdPDImageDevice::UpdateFlatness(TvdPDState&) {
  FHasFlatness = true;
}

void TvdPDImageDevice::ClearSoftMask(TvdPDState&) {
  if (!FTargets.empty()) {
    target().SoftMask.reset();
  }
}

std::optional<cairo_matrix_t> TvdPDImageDevice::deviceMatrix(const TvdPDMatrix& ctm) const {
  if (FTargets.empty()) {
    return std::nullopt;
  }
  return cairopath::userToPixels(ctm, target().Base);
}

bool TvdPDImageDevice::buildPath(const TvdPDState& state, bool forStroke, double* length) {
  const std::optional<cairo_matrix_t> m = deviceMatrix(state.GetCTM());
  if (!m) {
    return false;
  }
  return cairopath::appendPath(cr(), state.GetPath(), *m, forStroke, length);
}

void TvdPDImageDevice::Fill(TvdPDState& state) {
  fillPath(state, false);
}

void TvdPDImageDevice::EvenOddFill(TvdPDState& state) {
  fillPath(state, true);
}

void TvdPDImageDevice::fillPath(TvdPDState& state, bool evenOdd) {
  if (FTargets.empty()) {
    return;
  }
  if (isPatternSpace(state.GetFillColorSpace())) {
    if (state.GetFillPattern() != nullptr) {
      fillWithPattern(state, evenOdd);
    }
    return;
  }
  cairo_t* c = cr();
  cairo_save(c);
  if (buildPath(state, false)) {
    cairo_set_fill_rule(c, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    const bool pushed = beginPaint(state, false, PaintPath::Fill);
    setFillSource(state, state.GetFillOpacity());
    cairo_fill(c);
    endPaint(state, pushed);
  }
  cairo_new_path(c);
  cairo_restore(c);
}

bool TvdPDImageDevice::isPatternSpace(const TvdPDColorSpace* space) {
  return space != nullptr && space->GetMode() == TvdColorSpaceMode::csPattern;
}

void TvdPDImageDevice::Stroke(TvdPDState& state) {
  if (FTargets.empty()) {
    return;
  }
  // A stroke with a pattern takes the pattern painted over the clip as its
  // source; a Pattern space without a usable pattern paints nothing.
  const bool withPattern = isPatternSpace(state.GetStrokeColorSpace());
  if (withPattern && state.GetStrokePattern() == nullptr) {
    return;
  }
  cairo_t* c = cr();
  cairo_save(c);
  cairo_pattern_t* source = withPattern ? patternSource(state, state.GetStrokePattern()) : nullptr;
  double length = 0.0;
  if (buildPath(state, true, &length) && setPen(state, length)) {
    const double opacity = state.GetStrokeOpacity();
    const bool pushed = beginPaint(state, source != nullptr && opacity < 1.0, PaintPath::Stroke);
    if (source != nullptr) {
      cairo_set_source(c, source);
    } else {
      setStrokeSource(state);
    }
    cairo_stroke(c);
    endPaint(state, pushed, source != nullptr ? opacity : 1.0);
  }
  if (source != nullptr) {
    cairo_pattern_destroy(source);
  }
  cairo_new_path(c);
  cairo_restore(c);
}

void TvdPDImageDevice::Clip(TvdPDState& state) {
  clipPath(state, false);
}

void TvdPDImageDevice::EvenOddClip(TvdPDState& state) {
  clipPath(state, true);
}

void TvdPDImageDevice::ClipToStrokePath(TvdPDState& state) {
  clipPath(state, false);
}

void TvdPDImageDevice::clipPath(TvdPDState& state, bool evenOdd) {
  if (FTargets.empty()) {
    return;
  }
  cairo_t* c = cr();
  // A path that cannot be built (singular matrix, no finite points) encloses
  // nothing: the clip becomes empty.
  if (!buildPath(state, false)) {
    cairo_new_path(c);
    cairo_rectangle(c, 0, 0, 0, 0);
  }
  cairo_set_fill_rule(c, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  cairo_clip(c);
}

}  // namespace vandrel::pdf
