// Type 3 glyphs drawn by running their procedures: placement through the font
// matrix and widths, coloured and uncoloured glyphs, codes without a procedure,
// and procedures that misbehave (showing their own font, unbalanced Q).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "ContentTestSupport.h"
#include "TvdPDImageDevice.h"

namespace vandrel::pdf {
namespace {

using testing::ContentRun;
using testing::makeStream;

// Codes 65 (A, a unit square with d1), 66 (B, a unit square that sets its own
// colour with d0) and 67 (C, no procedure); glyph space is 1000 units to the em.
constexpr const char* kType3Font =
    "<< /Font << /T3 << /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000]"
    " /FontMatrix [0.001 0 0 0.001 0 0] /FirstChar 65 /LastChar 67 /Widths [1500 1500 500]"
    " /Encoding << /Differences [65 /sq /green /none] >> /CharProcs << >> >> >> >>";

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
  friend void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
  }
};

class Type3GlyphTest : public ::testing::Test {
 protected:
  // Adds a glyph procedure to the font's /CharProcs.
  void proc(const char* name, const std::string& content) {
    auto* font = run.Resource().GetBaseObject()->LookUpAs<TvdPDDictionary>("Font");
    auto* t3 = font->LookUpAs<TvdPDDictionary>("T3");
    t3->LookUpAs<TvdPDDictionary>("CharProcs")->SetKeyValue(name, makeStream(content));
  }
  // Renders the stream on the 200 x 100 page; user (x, y) is pixel (x, 100 - y).
  void render(const std::string& stream) {
    TvdPDImageDevice dev;
    run.Run({stream}, &dev);
    page = dev.TakePage();
    ASSERT_FALSE(page.Data.empty());
  }
  Rgb at(int x, int y) const {
    const uint32_t v = reinterpret_cast<const uint32_t*>(page.Row(100 - y))[x];
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
            static_cast<int>(v & 0xFF)};
  }

  ContentRun run{kType3Font};
  TvdPixelBuffer page;
  static constexpr Rgb kWhite{255, 255, 255};
  static constexpr Rgb kRed{255, 0, 0};
  static constexpr Rgb kGreen{0, 255, 0};
};

TEST_F(Type3GlyphTest, GlyphsArePlacedByFontMatrixSizeAndWidths) {
  proc("sq", "1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f");
  // Size 20: A covers x 10..30, advances 30; C (no procedure) advances 10; the
  // second A covers 50..70. Horizontal scaling 50 % halves both.
  render(
      "1 0 0 rg BT /T3 20 Tf 10 30 Td (ACA) Tj ET 0 0 1 rg BT /T3 20 Tf 50 Tz 10 70 Td (AA) Tj ET");
  EXPECT_EQ(at(20, 40), kRed);
  EXPECT_EQ(at(35, 40), kWhite);
  EXPECT_EQ(at(45, 40), kWhite);
  EXPECT_EQ(at(60, 40), kRed);
  EXPECT_EQ(at(75, 40), kWhite);
  EXPECT_EQ(at(15, 80), (Rgb{0, 0, 255}));
  EXPECT_EQ(at(22, 80), kWhite);
  EXPECT_EQ(at(30, 80), (Rgb{0, 0, 255}));
  EXPECT_EQ(at(40, 80), kWhite);
}

TEST_F(Type3GlyphTest, UncolouredGlyphsTakeTheTextColourAndColouredOnesTheirOwn) {
  proc("sq", "1000 0 0 0 1000 1000 d1 0 0 1 rg 0 0 1000 1000 re f");
  proc("green", "1500 0 d0 0 1 0 rg 0 0 1000 1000 re f");
  render("1 0 0 rg BT /T3 20 Tf 10 30 Td (AB) Tj ET 10 70 m 20 70 l 20 80 l f");
  EXPECT_EQ(at(20, 40), kRed);
  EXPECT_EQ(at(50, 40), kGreen);
  // The glyph's colour ends with the glyph.
  EXPECT_EQ(at(15, 75), kRed);
}

TEST_F(Type3GlyphTest, MisbehavingProceduresEndWithTheirGlyph) {
  // A shows text in its own font (found through the page's resources, as the
  // font has none) before painting; its stray Qs cannot lift the page's clip to
  // the left half of the page.
  proc("sq", "1000 0 0 0 1000 1000 d1 BT /T3 1 Tf (A) Tj ET Q Q 0 0 1000 1000 re f");
  render("q 0 0 100 100 re W n 1 0 0 rg BT /T3 20 Tf 60 30 Td (AAA) Tj ET Q");
  EXPECT_EQ(at(70, 40), kRed);
  EXPECT_EQ(at(95, 40), kRed);
  EXPECT_EQ(at(105, 40), kWhite);
}

}  // namespace
}  // namespace vandrel::pdf
