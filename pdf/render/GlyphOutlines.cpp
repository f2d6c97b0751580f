#include "GlyphOutlines.h"

#include <cmath>
#include <string>

#include "GlyphList.h"
#include "SystemFontLocator.h"
#include "TvdPDCIDFont.h"
#include "TvdPDFont.h"

namespace vandrel::pdf {

using fonts::TvdFontEncoding;
using fonts::TvdFontType;

namespace {

bool isSfnt(TvdFontType type) {
  return type == TvdFontType::ftTrueType || type == TvdFontType::ftTrueTypeCollection;
}

// Glyph of a simple font's code in a TrueType program (ISO 32000-1 9.6.6.4): a
// symbolic font through its (3,0) map (the code itself or in the F000 page), then
// (1,0); otherwise the glyph name through (3,1) (uniXXXX included), the code through
// (1,0), (3,0), then the name through the post table; last the code as glyph index.
std::optional<uint32_t> trueTypeGlyph(const fonts::TvdBaseFontHandler& h,
                                      bool symbolic,
                                      uint32_t code,
                                      std::string_view name) {
  auto lookUp = [&h](uint32_t c, TvdFontEncoding e) -> std::optional<uint32_t> {
    auto g = h.GlyphIDForCharCode(c, e);
    return g && *g != 0 ? g : std::nullopt;
  };
  if (!symbolic && !name.empty()) {
    const std::u32string unicode = GlyphNameToUnicode(name);
    if (unicode.size() == 1) {
      if (auto g = lookUp(unicode[0], TvdFontEncoding::Microsoft_Unicode_BMPonly)) {
        return g;
      }
    }
  }
  for (auto [c, e] : {std::pair{code, TvdFontEncoding::Microsoft_Symbol},
                      std::pair{0xF000 + code, TvdFontEncoding::Microsoft_Symbol},
                      std::pair{code, TvdFontEncoding::Macintosh_Roman}}) {
    if (auto g = lookUp(c, e)) {
      return g;
    }
  }
  if (!name.empty()) {
    if (auto g = h.GlyphIDForName(name)) {
      return g;
    }
  }
  return code < h.NumGlyphs() ? std::optional<uint32_t>(code) : std::nullopt;
}

}  // namespace

GlyphOutlines::Entry& GlyphOutlines::entryFor(TvdPDFont& font) {
  auto [it, fresh] = FEntries.try_emplace(&font);
  Entry& entry = it->second;
  if (!fresh) {
    return entry;
  }
  const std::span<const uint8_t> program = font.GetEmbeddedFontStream();
  if (!program.empty()) {
    entry.Handler = FEngine.CreateFontFromStream(program);
    entry.Embedded = entry.Handler != nullptr;
  }
  if (entry.Handler != nullptr) {
    return entry;
  }
  if (font.IsCIDFont()) {
    if (auto file = findCJKFont(static_cast<const TvdPDCIDFont&>(font).GetOrdering())) {
      entry.Handler = FEngine.CreateFontFromFile(*file);
    }
  }
  if (auto file = findSystemFont(font)) {
    (entry.Handler == nullptr ? entry.Handler : entry.Fallback) = FEngine.CreateFontFromFile(*file);
  }
  return entry;
}

std::optional<uint32_t> GlyphOutlines::glyphFor(const TvdPDFont& font,
                                                const fonts::TvdBaseFontHandler& h,
                                                bool embedded,
                                                uint32_t code,
                                                int32_t gid,
                                                std::string_view name) {
  if (font.IsCIDFont()) {
    if (embedded) {
      if (h.IsCIDKeyed()) {
        return h.GlyphIDForCID(code);
      }
      return gid >= 0 ? static_cast<uint32_t>(gid) : code;
    }
    // An installed font knows characters, not the collection's CIDs.
    const std::u32string unicode = static_cast<const TvdPDCIDFont&>(font).GetCIDUnicode(code);
    if (unicode.size() != 1) {
      return std::nullopt;
    }
    const auto encoding = unicode[0] > 0xFFFF ? TvdFontEncoding::Microsoft_Unicode_Full
                                              : TvdFontEncoding::Microsoft_Unicode_BMPonly;
    auto g = h.GlyphIDForCharCode(unicode[0], encoding);
    return g && *g != 0 ? g : std::nullopt;
  }
  if (isSfnt(h.FontType())) {
    return trueTypeGlyph(h, embedded && font.IsSymbolic(), code, name);
  }
  if (!name.empty()) {
    if (auto g = h.GlyphIDForName(name)) {
      return g;
    }
  }
  if (!embedded) {
    return std::nullopt;
  }
  return h.GlyphIDForCharCode(code, TvdFontEncoding::None);
}

TvdGlyphOutline GlyphOutlines::Find(TvdPDFont& font,
                                    uint32_t code,
                                    int32_t gid,
                                    std::string_view name) {
  const Entry& entry = entryFor(font);
  for (fonts::TvdBaseFontHandler* h : {entry.Handler, entry.Fallback}) {
    if (h == nullptr) {
      continue;
    }
    const bool embedded = entry.Embedded && h == entry.Handler;
    const std::optional<uint32_t> glyph = glyphFor(font, *h, embedded, code, gid, name);
    if (!glyph) {
      continue;
    }
    TvdGlyphOutline result{h->GetOutlineForGlyphID(*glyph), h->FontMatrix()};
    // A stand-in font is stretched to the document's width when its own differs much.
    if (!embedded && result.Outline != nullptr) {
      const double wanted = font.GetCharWidth(code);
      const double own = h->AdvanceWidth(*glyph).value_or(0) * result.Matrix[0];
      if (wanted > 0 && own > 0 && std::fabs(wanted / own - 1) > 0.1) {
        const double s = wanted / own;
        result.Matrix[0] *= s;
        result.Matrix[1] *= s;
      }
    }
    return result;
  }
  return {};
}

}  // namespace vandrel::pdf
