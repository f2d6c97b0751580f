// The outlines a font object's glyphs are drawn with: the embedded font program read
// by our font readers, or for a font without one (or one no reader accepts) an
// installed font found through fontconfig (for Chinese, Japanese and Korean
// collections one with the script's characters first, then one by the font's name for
// what that lacks). A reader is made once per font object and keeps each glyph's
// outline once decoded.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "TvdFontEngine.h"

namespace vandrel::pdf {

class TvdPDFont;

struct TvdGlyphOutline {
  const fonts::TvdGlyphDrawingData* Outline = nullptr;  // nullptr: nothing to draw
  fonts::TvdFontMatrix Matrix{};                        // glyph space to text space (1 = the em)
};

class GlyphOutlines {
 public:
  // The outline of a shown character: code (the CID for composite fonts), the glyph
  // index the font dictionary fixes (-1: none) and the encoding's glyph name.
  TvdGlyphOutline Find(TvdPDFont& font, uint32_t code, int32_t gid, std::string_view name);

 private:
  struct Entry {
    fonts::TvdBaseFontHandler* Handler = nullptr;
    fonts::TvdBaseFontHandler* Fallback = nullptr;  // installed, for glyphs Handler lacks
    bool Embedded = false;                          // Handler reads the font's own program
  };
  Entry& entryFor(TvdPDFont& font);
  static std::optional<uint32_t> glyphFor(const TvdPDFont& font,
                                          const fonts::TvdBaseFontHandler& handler,
                                          bool embedded,
                                          uint32_t code,
                                          int32_t gid,
                                          std::string_view name);

  fonts::TvdFontEngine FEngine;
  std::unordered_map<const TvdPDFont*, Entry> FEntries;
};

}  // namespace vandrel::pdf
