// Glyphs composited from cached masks: the same pixels as the glyph's outline
// filled as a path (up to the quarter-pixel rounding of positions), the fill colour
// of each use, and the cache's byte budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "ContentTestSupport.h"
#include "GlyphMaskCache.h"
#include "TvdPDImageDevice.h"

namespace vandrel::pdf {
namespace {

using testing::ContentRun;

// Helvetica, and a half-transparent fill.
constexpr const char* kResources =
    "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>"
    " /ExtGState << /Half << /ca 0.5 >> >> >>";

TvdPixelBuffer render(const std::string& stream) {
  ContentRun run(kResources);
  TvdPDImageDevice dev;
  run.Run({stream}, &dev);
  return dev.TakePage();
}

uint32_t pixel(const TvdPixelBuffer& page, int x, int y) {
  return reinterpret_cast<const uint32_t*>(page.Row(y))[x];
}

struct Difference {
  int Max = 0;            // largest difference of a colour channel
  double InkedMean = 0;   // mean channel difference per pixel inked in either
  int64_t Inked = 0;
};

Difference compare(const TvdPixelBuffer& a, const TvdPixelBuffer& b) {
  Difference d;
  int64_t sum = 0;
  for (int y = 0; y < a.Height; ++y) {
    for (int x = 0; x < a.Width; ++x) {
      const uint32_t u = pixel(a, x, y);
      const uint32_t v = pixel(b, x, y);
      d.Inked += (u & 0xFFFFFF) != 0xFFFFFF || (v & 0xFFFFFF) != 0xFFFFFF;
      for (const int shift : {0, 8, 16}) {
        const int diff = std::abs(static_cast<int>((u >> shift) & 0xFF) -
                                  static_cast<int>((v >> shift) & 0xFF));
        d.Max = std::max(d.Max, diff);
        sum += diff;
      }
    }
  }
  d.InkedMean = d.Inked > 0 ? static_cast<double>(sum) / (3.0 * d.Inked) : 0;
  return d;
}

// Render mode 4 fills the glyph as a path (its clip has nothing left to act on);
// mode 0 takes the cached masks. A glyph off the quarter-pixel grid moves by at most
// an eighth of a pixel, so only its edge pixels may differ, and only a little; one
// on the grid differs by the rounding of the compositing alone.
TEST(GlyphMaskTest, MasksDrawWhatThePathDraws) {
  struct Case {
    const char* text;
    int maxDifference;
  };
  const Case cases[] = {
      {"40 0 0 40 5.5 30.25 Tm (H)", 2},         // on the grid
      {"11 0 0 11 20.3 40.55 Tm (Hag&%ew)", 64},  // body text at fractional positions
      {"6 0 0 6 10.13 20.9 Tm (Hag&%ew)", 64},    // small print
      {"40 0 0 40 5.5 30.25 Tm (Hag&%ew)", 64},   // a heading
      {"9.53 5.5 -5.5 9.53 60 10 Tm (Hag&%ew)", 64},  // rotated by 30 degrees
      {"0 12 -12 0 150.7 5.2 Tm (Hag&%ew)", 64},      // turned a quarter
      {"10 0 4 10 30.6 70.35 Tm (Hag&%ew)", 64},      // slanted
      {"14 0 0 -14 40.2 80.8 Tm (Hag&%ew)", 64},      // mirrored upside down
  };
  for (const Case& c : cases) {
    const std::string text = std::string(" Tr /F1 1 Tf ") + c.text + " Tj ET";
    const TvdPixelBuffer masked = render("BT 0" + text);
    const TvdPixelBuffer path = render("BT 4" + text);
    ASSERT_FALSE(masked.Data.empty());
    const Difference d = compare(masked, path);
    EXPECT_GT(d.Inked, 100) << c.text;
    EXPECT_LE(d.Max, c.maxDifference) << c.text;
    EXPECT_LT(d.InkedMean, 20) << c.text;
  }
}

// One glyph mask shown in turn in red, blue, black and half-transparent black.
TEST(GlyphMaskTest, EachUseTakesTheFillColourInForce) {
  const TvdPixelBuffer page = render(
      "BT /F1 40 Tf 1 0 0 rg 10 30 Td (I) Tj 0 0 1 rg 40 0 Td (I) Tj"
      " 0 0 0 rg 40 0 Td (I) Tj /Half gs 40 0 Td (I) Tj ET");
  ASSERT_FALSE(page.Data.empty());
  // The stem of each I covers x 13..18 past its origin; row 50 crosses it.
  struct Case {
    int x;
    uint32_t rgb;
  };
  for (const Case c : {Case{15, 0xFF0000}, Case{55, 0x0000FF}, Case{95, 0x000000}}) {
    EXPECT_EQ(pixel(page, c.x, 50) & 0xFFFFFF, c.rgb) << c.x;
  }
  const int half = static_cast<int>(pixel(page, 135, 50) & 0xFF);
  EXPECT_NEAR(half, 128, 2);
}

cairo_matrix_t scaled(double size, double x, double y) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, size, 0, 0, size, x, y);
  return m;
}

// A unit square from (0, 0) to (1, 1) in glyph space.
fonts::TvdGlyphDrawingData square() {
  fonts::TvdGlyphDrawingData s;
  s.MoveTo({0, 0});
  s.LineTo({1, 0});
  s.LineTo({1, 1});
  s.LineTo({0, 1});
  s.ClosePath();
  return s;
}

TEST(GlyphMaskTest, CacheKeepsToItsBudgetAndRemakesEvictedMasks) {
  const fonts::TvdGlyphDrawingData glyph = square();
  constexpr size_t kBudget = 64 * 1024;
  GlyphMaskCache cache(kBudget);
  const auto first = cache.Find(glyph, scaled(10, 3.25, 7), CAIRO_ANTIALIAS_DEFAULT);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->X, 3);
  EXPECT_EQ(first->Y, 7);
  // The same size elsewhere, a quarter pixel apart, shares the mask.
  const auto second = cache.Find(glyph, scaled(10, 40.27, 9), CAIRO_ANTIALIAS_DEFAULT);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Mask, first->Mask);
  EXPECT_EQ(second->X, 40);
  EXPECT_EQ(cache.GetCount(), 1u);
  // Many sizes: the bytes never pass the budget, old masks go.
  for (int size = 11; size < 200; ++size) {
    ASSERT_TRUE(cache.Find(glyph, scaled(size, 0, 0), CAIRO_ANTIALIAS_DEFAULT));
    EXPECT_LE(cache.GetBytes(), kBudget) << size;
  }
  EXPECT_LT(cache.GetCount(), 189u);
  // An evicted mask comes back with the same coverage: a 10-pixel square at a
  // quarter pixel covers column 3 by three quarters, 4..12 fully, 13 by a quarter.
  const auto again = cache.Find(glyph, scaled(10, 3.25, 7), CAIRO_ANTIALIAS_DEFAULT);
  ASSERT_TRUE(again);
  cairo_surface_t* mask = again->Mask;
  const unsigned char* row = cairo_image_surface_get_data(mask) +
                             cairo_image_surface_get_stride(mask) * 5;
  EXPECT_EQ(cairo_image_surface_get_width(mask), 11);
  EXPECT_NEAR(row[0], 191, 2);
  EXPECT_EQ(row[5], 255);
  EXPECT_NEAR(row[10], 64, 2);
}

TEST(GlyphMaskTest, GlyphsTheCacheCannotHoldTakeThePath) {
  const fonts::TvdGlyphDrawingData glyph = square();
  GlyphMaskCache cache;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    cairo_matrix_t matrix;
    bool cached;
  };
  const Case cases[] = {
      {scaled(GlyphMaskCache::kMaxMaskSide, 0, 0), true},
      {scaled(GlyphMaskCache::kMaxMaskSide + 1, 0, 0), false},
      {scaled(nan, 0, 0), false},
      {scaled(0, 0, 0), false},
      {scaled(10, 1e12, 0), false},
  };
  for (const Case& c : cases) {
    // Asked twice: the answer is the same when it comes from the cache.
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(cache.Find(glyph, c.matrix, CAIRO_ANTIALIAS_DEFAULT).has_value(), c.cached)
          << c.matrix.xx << " " << c.matrix.x0;
    }
  }
}

}  // namespace
}  // namespace vandrel::pdf
