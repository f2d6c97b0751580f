// A TrueType font program with two empty glyphs (.notdef and one blank glyph, both
// half an em wide). The invisible text layer of a PDF is shown in it: nothing is
// drawn, but the font is embedded, as PDF/A requires of every font.
#pragma once

#include <cstdint>
#include <vector>

namespace zidir {

class GlyphlessFont {
 public:
  static constexpr int kUnitsPerEm = 1000;
  static constexpr int kAdvance = 500;
  static constexpr int kAscent = 800;
  static constexpr int kDescent = -200;

  static std::vector<uint8_t> program();
};

}  // namespace zidir
