// Text showing: glyph placement by the interpreter (spacing, scaling, rise, TJ
// adjustments, line moves) as the device receives it, and glyph ink drawn by the
// raster device for a standard font without a program of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "SystemFontLocator.h"
#include "TvdPDImageDevice.h"

namespace vandrel::pdf {
namespace {

using testing::ContentRun;

constexpr const char* kHelvetica =
    "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";

std::vector<std::string> drawnChars(const std::string& stream) {
  ContentRun run(kHelvetica);
  std::vector<std::string> chars;
  for (const std::string& line : run.RunOne(stream)) {
    if (line.rfind("DrawChar", 0) == 0) {
      chars.push_back(line);
    }
  }
  return chars;
}

// Helvetica widths: a 556, b 556, space 278 (per 1000 of the size).
TEST(TextShowTest, PlacesGlyphsWithSpacingScalingRiseAndAdjustments) {
  struct Case {
    const char* stream;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"BT /F1 10 Tf (ab) Tj ET", {"DrawChar 0 0 5.56 0 97 a", "DrawChar 5.56 0 5.56 0 98 b"}},
      // Word spacing applies to the space only; everything is scaled by Tz.
      {"BT /F1 10 Tf 1 Tc 2 Tw 50 Tz ( a) Tj ET",
       {"DrawChar 0 0 2.89 0 32 space", "DrawChar 2.89 0 3.28 0 97 a"}},
      // A TJ number moves the next glyph back by thousandths of the size.
      {"BT /F1 10 Tf [(a) -1000 (b) 556 (a)] TJ ET",
       {"DrawChar 0 0 5.56 0 97 a", "DrawChar 15.56 0 5.56 0 98 b",
        "DrawChar 15.56 0 5.56 0 97 a"}},
      {"BT /F1 10 Tf 3 Ts 5 6 Td (a) Tj ET", {"DrawChar 5 9 5.56 0 97 a"}},
      // ' moves to the next line; " also sets word and character spacing.
      {"BT /F1 10 Tf 12 TL (a) ' 4 1 ( ) \" ET",
       {"DrawChar 0 -12 5.56 0 97 a", "DrawChar 0 -24 7.78 0 32 space"}},
      // Size 0 draws nothing; a font not in the resources shows nothing.
      {"BT /F1 0 Tf (ab) Tj ET", {}},
      {"BT /F9 10 Tf (ab) Tj ET", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drawnChars(c.stream), c.expected) << c.stream;
  }
}

// Darkest grey level inside a pixel box of the rendered page (200 x 100).
int darkest(const TvdPixelBuffer& page, int x0, int y0, int x1, int y1) {
  int dark = 255;
  for (int y = y0; y < y1; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(page.Row(y));
    for (int x = x0; x < x1; ++x) {
      const uint32_t v = row[x];
      dark = std::min(dark,
                      static_cast<int>((((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF)) / 3));
    }
  }
  return dark;
}

TEST(TextShowTest, RasterDeviceInksGlyphsByRenderMode) {
  struct Case {
    int mode;
    bool inked;
  };
  for (const Case c :
       {Case{0, true}, Case{1, true}, Case{2, true}, Case{3, false}, Case{7, false}}) {
    ContentRun run(kHelvetica);
    TvdPDImageDevice dev;
    run.Run({"BT /F1 40 Tf " + std::to_string(c.mode) + " Tr 20 30 Td (H) Tj ET"}, &dev);
    const TvdPixelBuffer page = dev.TakePage();
    ASSERT_FALSE(page.Data.empty());
    // The H spans about x 20..49 and y 30..59 in user space (rows 41..70); its
    // left stem is at x 23..27, the space beside the glyph stays white.
    EXPECT_EQ(darkest(page, 21, 45, 29, 68) < 128, c.inked) << "mode " << c.mode;
    EXPECT_EQ(darkest(page, 60, 0, 200, 100), 255) << "mode " << c.mode;
    EXPECT_EQ(darkest(page, 0, 0, 200, 38), 255) << "mode " << c.mode;
  }
}

// A filled glyph's origin is moved onto the pixel grid (1 pt is 1 px here): whole
// pixels vertically; horizontally quarter pixels below 24 px a em, half pixels below
// 48, whole pixels above. Each case draws exactly what its grid position draws.
TEST(TextShowTest, FilledGlyphOriginsSitOnThePixelGrid) {
  const auto draw = [](double size, double x, double y) {
    ContentRun run(kHelvetica);
    TvdPDImageDevice dev;
    run.Run({"BT /F1 " + std::to_string(size) + " Tf " + std::to_string(x) + " " +
             std::to_string(y) + " Td (H) Tj ET"},
            &dev);
    return dev.TakePage().Data;
  };
  struct Case {
    double size, x, y, gridX, gridY;
  };
  for (const Case c : {Case{10, 20, 30.3, 20, 30}, Case{10, 20, 29.6, 20, 30},
                       Case{10, 20.1, 30, 20, 30}, Case{10, 20.3, 30, 20.25, 30},
                       Case{30, 20.3, 30, 20.5, 30}, Case{60, 20.4, 30.4, 20, 30}}) {
    EXPECT_EQ(draw(c.size, c.x, c.y), draw(c.size, c.gridX, c.gridY))
        << c.size << " pt at " << c.x << ", " << c.y;
  }
  EXPECT_NE(draw(10, 20.25, 30), draw(10, 20, 30)) << "small text keeps quarter pixels";
}

// The glyph after a TJ adjustment is drawn further right by the adjustment.
TEST(TextShowTest, TJAdjustmentMovesTheNextGlyph) {
  for (const int adjust : {0, -1000}) {
    ContentRun run(kHelvetica);
    TvdPDImageDevice dev;
    run.Run({"BT /F1 40 Tf 10 30 Td [(I) " + std::to_string(adjust) + " (I)] TJ ET"}, &dev);
    const TvdPixelBuffer page = dev.TakePage();
    ASSERT_FALSE(page.Data.empty());
    // I is 278 wide: the second stem starts near x 21 + 11 without the
    // adjustment, and 40 units further right with it.
    const bool moved = adjust != 0;
    EXPECT_EQ(darkest(page, 24, 45, 30, 68) < 128, !moved) << adjust;
    EXPECT_EQ(darkest(page, 64, 45, 70, 68) < 128, moved) << adjust;
  }
}

// Clipping modes: the glyphs shown in modes 4 to 7 clip what follows ET; a text
// object without them leaves the clip alone, and q/Q bound the text clip.
TEST(TextShowTest, ClippingModesClipToTheGlyphsAtTheEndOfTheTextObject) {
  struct Case {
    const char* text;
    bool insideH;  // ink on the H's stem after a fill of the whole page
    bool besideH;  // ink beside the glyph
  };
  const Case cases[] = {
      {"BT /F1 40 Tf 7 Tr 20 30 Td (H) Tj ET", true, false},
      {"BT /F1 40 Tf 5 Tr 20 30 Td (H) Tj ET", true, false},
      {"BT /F1 40 Tf 0 Tr 20 30 Td (H) Tj ET", true, true},
      // A clipping mode with no outline shown leaves nothing visible.
      {"BT /F1 40 Tf 7 Tr 20 30 Td ( ) Tj ET", false, false},
      {"q BT /F1 40 Tf 7 Tr 20 30 Td (H) Tj ET Q", true, true},
  };
  for (const Case& c : cases) {
    ContentRun run(kHelvetica);
    TvdPDImageDevice dev;
    run.Run({std::string(c.text) + " 0 0 200 100 re f"}, &dev);
    const TvdPixelBuffer page = dev.TakePage();
    ASSERT_FALSE(page.Data.empty());
    EXPECT_EQ(darkest(page, 21, 45, 29, 68) < 128, c.insideH) << c.text;
    EXPECT_EQ(darkest(page, 60, 0, 200, 100) < 128, c.besideH) << c.text;
  }
}

// Vertical writing: each glyph hangs from its vertical origin (the position
// vector from /W2, else half the width and /DW2's 880), and the pen moves down by
// the vertical advance and by TJ numbers.
TEST(TextShowTest, VerticalWritingPlacesGlyphsDownTheLine) {
  ContentRun run(
      "<< /Font << /V << /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /Identity-V"
      " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X /DW 1000"
      " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
      " /W2 [1 [-900 300 800]] >>] >> >> >>");
  std::vector<std::string> chars;
  for (const std::string& line :
       run.RunOne("BT /V 10 Tf 100 50 Td <00010002> Tj [<0001> 500 <0002>] TJ ET")) {
    if (line.rfind("DrawChar", 0) == 0) {
      chars.push_back(line);
    }
  }
  const std::vector<std::string> expected = {
      "DrawChar 97 42 0 -9 1 ",
      "DrawChar 95 32.2 0 -10 2 ",
      "DrawChar 97 23 0 -9 1 ",
      "DrawChar 95 8.2 0 -10 2 ",
  };
  EXPECT_EQ(chars, expected);
}

// A composite font without a program is drawn with installed fonts: the
// collection's characters with a font of its script, what that font lacks (Latin
// letters) with the font of the font's name.
TEST(TextShowTest, CompositeFontsWithoutProgramDrawThroughInstalledFonts) {
  struct Case {
    const char* text;
    bool needsScript;
  };
  const Case cases[] = {{"<0048> Tj", false}, {"<3042> Tj", true}};
  for (const Case& c : cases) {
    if (c.needsScript && !findCJKFont("Japan1")) {
      continue;  // no font with Japanese characters installed
    }
    ContentRun run(
        "<< /Font << /J << /Type /Font /Subtype /Type0 /BaseFont /Helvetica"
        " /Encoding /UniJIS-UCS2-H /DescendantFonts [<< /Type /Font /Subtype /CIDFontType0"
        " /BaseFont /Helvetica /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1)"
        " /Supplement 4 >> >>] >> >> >>");
    TvdPDImageDevice dev;
    run.Run({std::string("BT /J 40 Tf 20 30 Td ") + c.text + " ET"}, &dev);
    const TvdPixelBuffer page = dev.TakePage();
    ASSERT_FALSE(page.Data.empty());
    EXPECT_LT(darkest(page, 20, 20, 60, 70), 128) << c.text;
  }
}

}  // namespace
}  // namespace vandrel::pdf
