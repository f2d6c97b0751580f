// The raster device: draws a page with Cairo straight into an ARGB32 image of
// the page's pixel size (white background, anti-aliased). The state's CTM maps
// user space to pixels with y growing upwards; the device turns that into
// top-down pixels, (X, Y) -> (X, H - Y), for every drawing operation.
//
// Graphics parameters (colours, line style, opacities) are read from the state
// when something is painted, so the Update calls need no bookkeeping. What the
// state does not carry (the soft mask in force) lives on the device's own stack,
// which follows q/Q through SaveState/RestoreState together with Cairo's saved
// states (clip and transform).
//
// Nothing that reaches the device from a page (NaN or huge coordinates,
// singular matrices, bad dashes, unbalanced Q) puts Cairo into its error
// state; such drawing is skipped. No operation throws except std::bad_alloc.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TvdPDExportDevice.h"
#include "TvdPixelBuffer.h"

namespace vandrel::fonts {
class TvdGlyphDrawingData;
}

namespace vandrel::pdf {

class GlyphMaskCache;
class GlyphOutlines;
class TvdPDColorSpace;
class TvdPDDictionary;
class TvdPDResource;
class TvdPDStream;
class TvdPDShadingPattern;
class TvdPDTilingPattern;

class TvdPDImageDevice final : public TvdPDExportDevice {
 public:
  explicit TvdPDImageDevice(bool antiAlias = true);
  ~TvdPDImageDevice() override;

  // Creates the page picture: the state's page size in pixels (rounded, at
  // least 1, downscaled when it exceeds kMaxFramePixels), filled white.
  void StartPage(int nPage, TvdPDState& state) override;
  // Ends the page: every saved state is dropped; the picture stays until
  // TakePage.
  void EndPage() override;
  // The page picture (premultiplied ARGB32, rows top to bottom), moved out of
  // the device; an empty buffer when no page was drawn.
  TvdPixelBuffer TakePage();

  // Nested-run firewall: the number of saved states, and a restore down to a
  // given number (nothing happens when fewer are saved).
  int GetSaveDepth() const override;
  void RestoreToDepth(int depth) override;

  void SaveState(TvdPDState& state) override;
  void RestoreState(TvdPDState& state) override;
  void UpdateFlatness(TvdPDState& state) override;
  void ClearSoftMask(TvdPDState& state) override;

  void Stroke(TvdPDState& state) override;
  void Fill(TvdPDState& state) override;
  void EvenOddFill(TvdPDState& state) override;
  void Clip(TvdPDState& state) override;
  void EvenOddClip(TvdPDState& state) override;
  void ClipToStrokePath(TvdPDState& state) override;

  void DoPathShade(TvdPDState& state) override;
  void ProcessShadingPattern(TvdPDState& state,
                             TvdPDPattern* aShadingPattern,
                             const TvdPDMatrix& aCTM,
                             bool isSCN) override;

  void DrawImage(TvdPDState& state, TvdPDImage* image) override;
  // A glyph of the state's font, drawn from its outline under the font size,
  // horizontal scaling, text matrix and CTM: filled non-zero in render modes
  // 0, 2, 4 and 6, stroked in 1, 2, 5 and 6; modes 3 and 7 paint nothing. In
  // modes 4 to 7 the outline is also kept for the text clip.
  void DrawChar(TvdPDState& state,
                double x,
                double y,
                double dx,
                double dy,
                uint32_t code,
                int32_t gid,
                const std::string& charName) override;
  // Ends a text object: when glyphs were shown in a clipping mode (4 to 7) since
  // the last one, the clip becomes its intersection with their outlines (ISO
  // 32000-1 9.3.6); none of them with an outline leaves nothing visible.
  void EndTextObject(TvdPDState& state) override;
  // A form XObject; when the state carries the soft-mask flag the form is the
  // group of the soft mask being set instead (the flag is then cleared).
  void DrawFormXObject(TvdPDState& state, TvdPDForm* form) override;
  // Restores saved states until none is left.
  void ResetDevice(TvdPDState& state) override;

  bool HasFlatness() const { return FHasFlatness; }
  int GetWidth() const { return FWidth; }
  int GetHeight() const { return FHeight; }
  // Cairo's status of the drawing surface (CAIRO_STATUS_SUCCESS while healthy);
  // CAIRO_STATUS_NULL_POINTER before StartPage.
  cairo_status_t GetCairoStatus() const;

  // Guards of nested drawing: forms, pattern cells and soft-mask groups deeper
  // than this are skipped, and so is a stream already being drawn.
  static constexpr int kMaxNesting = 24;
  // Largest page picture in pixels; a larger page is drawn downscaled.
  static constexpr int64_t kMaxFramePixels = int64_t{1} << 25;
  // Largest decoded image handed to the device, in pixels.
  static constexpr int64_t kMaxImagePixels = int64_t{1} << 25;

  TvdPDImageDevice(const TvdPDImageDevice&) = delete;
  TvdPDImageDevice& operator=(const TvdPDImageDevice&) = delete;

 private:
  struct CairoDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
    void operator()(cairo_path_t* p) const { cairo_path_destroy(p); }
  };
  using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;
  using SurfacePtr = std::shared_ptr<cairo_surface_t>;

  // What q saves besides Cairo's own state.
  struct SavedState {
    SurfacePtr SoftMask;
  };

  // One drawing target: the page, or a pattern cell while it is rendered.
  struct Target {
    CairoPtr Graphics;
    int Width = 0;
    int Height = 0;
    // Maps the state's device space (y up) to the target's pixels (y down).
    cairo_matrix_t Base{};
    std::vector<SavedState> Stack;
    // Saves below this depth belong to the caller of the nested run in
    // progress: a stray Q inside a form cannot pop them.
    size_t Floor = 0;
    SurfacePtr SoftMask;
  };

  // The user-to-pixel matrix of the state; nullopt when it is not finite or
  // not invertible.
  std::optional<cairo_matrix_t> deviceMatrix(const TvdPDMatrix& ctm) const;
  // Builds the state's path in pixel coordinates (identity transform); false
  // when there is nothing to draw.
  bool buildPath(const TvdPDState& state, bool forStroke, double* length = nullptr);
  void fillPath(TvdPDState& state, bool evenOdd);
  void clipPath(TvdPDState& state, bool evenOdd);
  // Sets the pen of the state (width with the visible minimum, caps, joins,
  // miter limit, dash) under the state's matrix; false when it cannot stroke.
  // pathLength (pixels) bounds the number of dashes.
  bool setPen(const TvdPDState& state, double pathLength);
  // A Pattern colour space: fills and strokes use the state's pattern, and
  // without one they paint nothing.
  static bool isPatternSpace(const TvdPDColorSpace* space);
  void setFillSource(const TvdPDState& state, double opacity);
  void setStrokeSource(const TvdPDState& state);

  // Painting through the soft mask and blend mode in force. beginPaint pushes
  // a group when a soft mask is in force or forceGroup is set (an opacity
  // that the source cannot carry) and returns whether it did; endPaint then
  // composes the group with the given opacity.
  // path tells what the current path is for, so a group covers only its
  // extents (the callers save Cairo's state around the painting).
  enum class PaintPath : uint8_t { None, Fill, Stroke };
  bool beginPaint(const TvdPDState& state, bool forceGroup, PaintPath path = PaintPath::None);
  void endPaint(const TvdPDState& state, bool pushed, double opacity = 1.0);
  // Paints a finished group through the soft mask and blend mode in force.
  void composeGroup(const TvdPDState& state, cairo_pattern_t* group, double opacity);
  cairo_operator_t blendOperator(const TvdPDState& state) const;

  // The glyph outlines and masks of the render cache, kept for the whole
  // document, or without one the device's own; the masks always come from the
  // owner of the outlines they key on.
  GlyphOutlines& glyphOutlines();
  GlyphMaskCache& glyphMasks();
  // Composites the glyph's cached mask in the fill colour when the fill is a
  // flat colour without soft mask; false when it must be drawn as a path.
  bool drawGlyphMask(TvdPDState& state,
                     const fonts::TvdGlyphDrawingData& outline,
                     const TvdPDMatrix& glyphToUser);

  // Nested drawing with the recursion guard; false when refused.
  bool enterNested(const void* key);
  void leaveNested(const void* key);
  // Interprets a form, cell or mask stream on state; the device's save depth
  // is the same afterwards.
  void runNested(std::shared_ptr<TvdPDState> state,
                 TvdPDStream* stream,
                 TvdPDResource* resources,
                 bool isPatternStream);
  // The state a form or soft-mask group starts from: matrix concatenated, no
  // path; a transparency group also starts opaque, without blend mode and
  // soft mask.
  std::shared_ptr<TvdPDState> nestedState(const TvdPDState& state,
                                          const TvdPDMatrix& matrix,
                                          bool resetTransparency) const;
  // Intersects the clip with the form's /BBox under the nested state's CTM.
  void clipToBBox(const TvdPDState& nested, const TvdPDForm& form);
  void drawSoftMaskGroup(TvdPDState& state, TvdPDForm* form);

  // Patterns: paintPattern paints one over the current clip with the current
  // operator; patternSource returns it as a source (owned by the caller).
  void fillWithPattern(TvdPDState& state, bool evenOdd);
  void paintPattern(const TvdPDState& state, TvdPDPattern* pattern);
  cairo_pattern_t* patternSource(const TvdPDState& state, TvdPDPattern* pattern);
  void paintShading(const TvdPDShadingPattern& pattern,
                    const cairo_matrix_t& m,
                    bool useBackground);
  // The tiling pattern rendered into one repeating tile, as a source in pixel
  // space (owned by the caller); nullptr when it cannot be drawn. m maps
  // pattern space to pixels.
  cairo_pattern_t* makeTile(const TvdPDState& state,
                            const TvdPDTilingPattern& pattern,
                            const cairo_matrix_t& m);
  // Paints the fill colour or pattern through an A8 image pattern, under the
  // image's user space.
  void drawStencil(TvdPDState& state, cairo_pattern_t* mask);
  // The matrix of the space a pattern of the state is defined against: the
  // page's default, or that of the form or cell being drawn.
  TvdPDMatrix patternBase(const TvdPDState& state) const;

  Target& target() { return FTargets.back(); }
  const Target& target() const { return FTargets.back(); }
  cairo_t* cr() const { return FTargets.empty() ? nullptr : FTargets.back().Graphics.get(); }
  void dropStates();
  void popState();

  bool FAllowAntiAlias = true;
  bool FHasFlatness = false;
  int FWidth = 0;
  int FHeight = 0;
  TvdPixelBuffer FPage;
  std::vector<Target> FTargets;
  int FNesting = 0;
  std::set<const void*> FInProgress;
  // Used when no render cache is set.
  std::unique_ptr<GlyphOutlines> FGlyphs;
  std::unique_ptr<GlyphMaskCache> FGlyphMasks;
  // Outlines (in pixels of the target) of the glyphs shown in a clipping mode
  // in the text object in progress, at most kMaxTextClipGlyphs of them.
  static constexpr size_t kMaxTextClipGlyphs = 65536;
  std::vector<std::unique_ptr<cairo_path_t, CairoDeleter>> FTextClip;
  bool FTextClipPending = false;
};

}  // namespace vandrel::pdf
