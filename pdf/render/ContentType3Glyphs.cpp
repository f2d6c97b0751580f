// Glyphs of Type 3 fonts (ISO 32000-1 9.6.5): each glyph is a content stream of
// its own, found through the font's encoding and /CharProcs and run nested in
// glyph space, which the font matrix maps to text space.
#include <algorithm>
#include <string>
#include <vector>

#include "TvdPD8bitFont.h"
#include "TvdPDContentStream.h"
#include "TvdPDDictionary.h"
#include "TvdPDExportDevice.h"
#include "TvdPDRenderCache.h"
#include "TvdPDState.h"
#include "TvdPDStream.h"

namespace vandrel::pdf {

namespace {

// Type 3 fonts whose glyph procedures are running, innermost last. A glyph that
// shows text in a font already running (directly or through a form) would never
// end; it is skipped, and so is any glyph nested deeper than kMaxType3Nesting.
constexpr size_t kMaxType3Nesting = 8;
thread_local std::vector<const TvdPDFont*> gRunningType3Fonts;

class RunningType3Font {
 public:
  explicit RunningType3Font(const TvdPDFont& font) { gRunningType3Fonts.push_back(&font); }
  ~RunningType3Font() { gRunningType3Fonts.pop_back(); }
  RunningType3Font(const RunningType3Font&) = delete;
  RunningType3Font& operator=(const RunningType3Font&) = delete;

  static bool Admits(const TvdPDFont& font) {
    return gRunningType3Fonts.size() < kMaxType3Nesting &&
           std::find(gRunningType3Fonts.begin(), gRunningType3Fonts.end(), &font) ==
               gRunningType3Fonts.end();
  }
};

std::u16string toUtf16(const std::u32string& text) {
  std::u16string out;
  for (const char32_t c : text) {
    if (c >= 0x10000 && c <= 0x10FFFF) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

}  // namespace

void TvdPDContentStream::opGlyphWidth(Args) {
  // d0: a coloured glyph, which sets its own colours.
}

void TvdPDContentStream::opGlyphWidthAndBox(Args) {
  // d1: the glyph is a shape painted in the colour in force where it is shown.
  FUncolouredGlyph = FIsGlyphProc;
}

void TvdPDContentStream::showType3Glyph(TvdPD8bitFont& font,
                                        const TvdCharInfo& info,
                                        double x,
                                        double y) {
  // Render modes 3 and 7 leave text invisible; a Type 3 glyph adds nothing to
  // the text clip.
  const int mode = static_cast<int>(FState->GetRender());
  if (mode == 3 || mode == 7) {
    return;
  }
  const TvdPDStream* proc = font.GetCharProc(static_cast<uint8_t>(info.Code));
  if (proc == nullptr || !RunningType3Font::Admits(font)) {
    return;
  }
  const std::u16string unicode = toUtf16(info.Unicode);
  if (FExportDev->BeginType3Char(*FState, x, y, 0, 0, info.Code, unicode.c_str(),
                                 static_cast<int>(unicode.size()))) {
    return;
  }
  // Glyph space to user space: the font matrix, then the font size and horizontal
  // scaling at the glyph origin, then the text matrix and the CTM.
  const TvdFontMatrix& fm = font.GetFontMatrix();
  const double size = FState->GetFontSize();
  const TvdPDMatrix toUser = TvdPDMatrix(fm[0], fm[1], fm[2], fm[3], fm[4], fm[5]) *
                             TvdPDMatrix(size * FState->GetHorizScaling(), 0, 0, size, x, y) *
                             FState->GetTextMatrix();
  std::shared_ptr<TvdPDState> glyph = FState->Copy();
  glyph->ClearPath();
  glyph->ConcatCTM(toUser);

  // The glyph's resources are the font's own, else those in force where it is shown.
  TvdPDResource* resources = FPageResource;
  if (const TvdPDDictionary* own = font.GetResources()) {
    // The cache keys resources by their dictionary and only reads it.
    resources = FCache.GetResource(const_cast<TvdPDDictionary*>(own));
  }
  // A failure inside the procedure ends only this glyph; whatever it saved and
  // clipped ends with it.
  const int depth = FExportDev->GetSaveDepth();
  FExportDev->SaveState(*FState);
  FExportDev->UpdateCTM(*glyph, toUser);
  {
    const RunningType3Font running(font);
    // The font dictionary is read-only to us; the run only reads the stream.
    TvdPDContentStream nested(FCache, const_cast<TvdPDStream*>(proc));
    nested.FIsGlyphProc = true;
    nested.DispalyObject(FExportDev, glyph, resources);
  }
  FExportDev->RestoreToDepth(depth + 1);
  FExportDev->RestoreState(*FState);
  FExportDev->EndType3Char(*FState);
}

}  // namespace vandrel::pdf
