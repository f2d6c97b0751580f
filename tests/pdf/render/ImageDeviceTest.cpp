// The raster device driven directly with graphics states: page frames, fills,
// strokes, clips, opacity and blending, and the inputs that must never put
// Cairo into its error state.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TvdPDDeviceColorSpaces.h"
#include "TvdPDImageDevice.h"
#include "TvdPDState.h"

namespace vandrel::pdf {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Rgb {
  int r, g, b;
};

// A 100 x 100 pixel page (box 0 0 100 100 at 72 dpi): user (x, y) is pixel
// (x, 100 - y).
class ImageDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state = std::make_shared<TvdPDState>(72, 72, 0, &box);
    dev.StartPage(1, *state);
  }

  // The picture after EndPage, read at the pixel that user point (x, y) covers.
  Rgb at(const TvdPixelBuffer& page, double x, double y) const {
    const int px = static_cast<int>(x);
    const int py = static_cast<int>(100 - y);
    const uint32_t v = reinterpret_cast<const uint32_t*>(page.Row(py))[px];
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
            static_cast<int>(v & 0xFF)};
  }
  int grey(const TvdPixelBuffer& page, double x, double y) const {
    const Rgb c = at(page, x, y);
    return (c.r + c.g + c.b) / 3;
  }
  TvdPixelBuffer finish() {
    EXPECT_EQ(dev.GetCairoStatus(), CAIRO_STATUS_SUCCESS);
    dev.EndPage();
    return dev.TakePage();
  }

  void rect(double x, double y, double w, double h) {
    state->MoveTo(x, y);
    state->LineTo(x + w, y);
    state->LineTo(x + w, y + h);
    state->LineTo(x, y + h);
    state->ClosePath();
  }
  void fillRGB(double r, double g, double b) {
    state->SetFillColorSpace(std::make_shared<TvdPDDeviceRGBColorSpace>());
    TvdColor c;
    c.Comps[0] = toFixed(r);
    c.Comps[1] = toFixed(g);
    c.Comps[2] = toFixed(b);
    state->SetFillColor(c);
  }

  TvdPDRect box{0, 0, 100, 100};
  std::shared_ptr<TvdPDState> state;
  TvdPDImageDevice dev;
};

TEST(ImageDeviceFrame, PageSizeFollowsRotationAndStartsWhite) {
  const TvdPDRect letter(0, 0, 612, 792);
  struct Case {
    int rotate;
    int width, height;
  } cases[] = {{0, 850, 1100}, {90, 1100, 850}, {180, 850, 1100}, {270, 1100, 850}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotate);
    TvdPDState state(100, 100, c.rotate, &letter);
    TvdPDImageDevice dev;
    dev.StartPage(1, state);
    dev.EndPage();
    const TvdPixelBuffer page = dev.TakePage();
    EXPECT_EQ(page.Width, c.width);
    EXPECT_EQ(page.Height, c.height);
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(page.Row(c.height - 1))[c.width - 1], 0xFFFFFFFFu);
  }
}

TEST(ImageDeviceFrame, UserOriginLandsAtTheBottomRow) {
  const TvdPDRect letter(0, 0, 612, 792);
  TvdPDState state(100, 100, 0, &letter);
  TvdPDImageDevice dev;
  dev.StartPage(1, state);
  state.MoveTo(0, 0);
  state.LineTo(1.44, 0);
  state.LineTo(1.44, 1.44);
  state.LineTo(0, 1.44);
  state.ClosePath();
  dev.Fill(state);
  dev.EndPage();
  const TvdPixelBuffer page = dev.TakePage();
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(page.Row(1099))[0], 0xFF000000u);
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(page.Row(1096))[0], 0xFFFFFFFFu);
}

TEST(ImageDeviceFrame, HugePageIsDownscaledNotRefused) {
  const TvdPDRect huge(0, 0, 14400, 14400);
  TvdPDState state(720, 720, 0, &huge);
  TvdPDImageDevice dev;
  dev.StartPage(1, state);
  EXPECT_EQ(dev.GetCairoStatus(), CAIRO_STATUS_SUCCESS);
  EXPECT_LE(int64_t{dev.GetWidth()} * dev.GetHeight(), TvdPDImageDevice::kMaxFramePixels);
  EXPECT_NEAR(dev.GetWidth(), dev.GetHeight(), 1);
}

TEST_F(ImageDeviceTest, FillRulesOnNestedSquares) {
  // Two squares wound the same way: the inner one is a hole only under
  // even-odd.
  struct Case {
    bool evenOdd;
    int centre;
  } cases[] = {{false, 0}, {true, 255}};
  for (const Case& c : cases) {
    SetUp();
    rect(10, 10, 80, 80);
    rect(40, 40, 20, 20);
    c.evenOdd ? dev.EvenOddFill(*state) : dev.Fill(*state);
    const TvdPixelBuffer page = finish();
    EXPECT_EQ(grey(page, 50, 50), c.centre) << c.evenOdd;
    EXPECT_EQ(grey(page, 20, 20), 0);
    EXPECT_EQ(grey(page, 5, 5), 255);
  }
}

TEST_F(ImageDeviceTest, ClipsIntersectAndFollowTheirRule) {
  // An even-odd ring clip, then a second clip over the left half: only the
  // left part of the ring is painted by a fill of the whole page.
  rect(10, 10, 80, 80);
  rect(30, 30, 40, 40);
  dev.EvenOddClip(*state);
  state->ClearPath();
  rect(0, 0, 50, 100);
  dev.Clip(*state);
  state->ClearPath();
  rect(0, 0, 100, 100);
  dev.Fill(*state);
  const TvdPixelBuffer page = finish();
  EXPECT_EQ(grey(page, 20, 50), 0);    // ring, left half
  EXPECT_EQ(grey(page, 50, 50), 255);  // hole
  EXPECT_EQ(grey(page, 80, 50), 255);  // ring, right half: clipped away
  EXPECT_EQ(grey(page, 5, 50), 255);   // outside the ring
}

TEST_F(ImageDeviceTest, SaveAndRestoreBringTheClipBackAndSurviveUnbalancedRestores) {
  dev.SaveState(*state);
  rect(0, 0, 10, 10);
  dev.Clip(*state);
  state->ClearPath();
  EXPECT_EQ(dev.GetSaveDepth(), 1);
  dev.RestoreState(*state);
  dev.RestoreState(*state);  // a Q without q
  dev.SaveState(*state);
  dev.SaveState(*state);
  dev.RestoreToDepth(0);
  EXPECT_EQ(dev.GetSaveDepth(), 0);
  rect(0, 0, 100, 100);
  dev.Fill(*state);
  const TvdPixelBuffer page = finish();
  EXPECT_EQ(grey(page, 50, 50), 0);
}

TEST_F(ImageDeviceTest, DashPhaseShiftsThePattern) {
  // A horizontal line at y = 50 with the dash [10 10]; which of x = 5 and
  // x = 15 is inked depends on the phase (a negative phase wraps around, an
  // odd count repeats, bad arrays draw solid).
  struct Case {
    std::vector<float> dash;
    double phase;
    int at5, at15;
  } cases[] = {
      {{10, 10}, 0, 0, 255}, {{10, 10}, 10, 255, 0}, {{10, 10}, -10, 255, 0},
      {{10}, 0, 0, 255},     {{10, -1}, 0, 0, 0},    {{0, 0}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    state->SetLineWidth(4);
    state->SetLineDash(c.dash, static_cast<int>(c.dash.size()), c.phase);
    state->MoveTo(0, 50);
    state->LineTo(100, 50);
    dev.Stroke(*state);
    const TvdPixelBuffer page = finish();
    SCOPED_TRACE(c.phase);
    EXPECT_EQ(grey(page, 5, 50), c.at5);
    EXPECT_EQ(grey(page, 15, 50), c.at15);
  }
}

TEST_F(ImageDeviceTest, LineCapsShapeTheEnds) {
  // A 10-wide line from x = 20 to 80 at y = 50: beyond its start only round
  // and square caps paint; near the corner of the cap only the square one.
  struct Case {
    int cap;
    int beforeStart, capCorner;
  } cases[] = {{0, 255, 255}, {1, 0, 255}, {2, 0, 0}};
  for (const Case& c : cases) {
    SetUp();
    state->SetLineWidth(10);
    state->SetLineCap(c.cap);
    state->MoveTo(20, 50);
    state->LineTo(80, 50);
    dev.Stroke(*state);
    const TvdPixelBuffer page = finish();
    EXPECT_EQ(grey(page, 17, 50), c.beforeStart) << c.cap;
    EXPECT_EQ(grey(page, 15.5, 54.5), c.capCorner) << c.cap;
  }
}

TEST_F(ImageDeviceTest, ThinLinesAndLonePointsStayVisible) {
  // Lines centred on a pixel row, and a point that marks the pixel above it.
  struct Case {
    const char* name;
    double width;
    double x0, y0, x1, y1;
  } cases[] = {
      {"0 w", 0, 10, 50.5, 90, 50.5},
      {"0.01 w", 0.01, 10, 50.5, 90, 50.5},
      {"lone point", 1, 10.5, 50, 10.5, 50},
  };
  for (const Case& c : cases) {
    SetUp();
    state->SetLineWidth(c.width);
    state->MoveTo(c.x0, c.y0);
    state->LineTo(c.x1, c.y1);
    dev.Stroke(*state);
    const TvdPixelBuffer page = finish();
    EXPECT_LT(grey(page, c.x0, 50.5), 40) << c.name;
    EXPECT_EQ(grey(page, c.x0, 60), 255) << c.name;
  }
}

TEST_F(ImageDeviceTest, LinesBelowAPixelKeepTheirWidthAndComeOutLighter) {
  state->SetLineWidth(0.5);
  state->MoveTo(10, 50.5);
  state->LineTo(90, 50.5);
  dev.Stroke(*state);
  const TvdPixelBuffer page = finish();
  EXPECT_NEAR(grey(page, 50, 50.5), 128, 8);
  EXPECT_EQ(grey(page, 50, 51.5), 255);
}

TEST_F(ImageDeviceTest, OpacityAndBlendModes) {
  // Red under, then the drawing under test over its left half.
  struct Case {
    const char* name;
    double r, g, b, alpha;
    TvdPDBlendMode mode;
    Rgb overRed, overWhite;
  } cases[] = {
      {"half black", 0, 0, 0, 0.5, TvdPDBlendMode::Normal, {128, 0, 0}, {128, 128, 128}},
      {"multiply blue", 0, 0, 1, 1, TvdPDBlendMode::Multiply, {0, 0, 0}, {0, 0, 255}},
      {"screen blue", 0, 0, 1, 1, TvdPDBlendMode::Screen, {255, 0, 255}, {255, 255, 255}},
      {"difference white", 1, 1, 1, 1, TvdPDBlendMode::Difference, {0, 255, 255}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SetUp();
    fillRGB(1, 0, 0);
    rect(0, 0, 100, 50);
    dev.Fill(*state);
    state->ClearPath();
    fillRGB(c.r, c.g, c.b);
    state->SetFillOpacity(c.alpha);
    state->SetBlendMode(c.mode);
    rect(0, 0, 50, 100);
    dev.Fill(*state);
    const TvdPixelBuffer page = finish();
    SCOPED_TRACE(c.name);
    const Rgb red = at(page, 25, 25);
    const Rgb white = at(page, 25, 75);
    EXPECT_NEAR(red.r, c.overRed.r, 1);
    EXPECT_NEAR(red.g, c.overRed.g, 1);
    EXPECT_NEAR(red.b, c.overRed.b, 1);
    EXPECT_NEAR(white.r, c.overWhite.r, 1);
    EXPECT_NEAR(white.g, c.overWhite.g, 1);
    EXPECT_NEAR(white.b, c.overWhite.b, 1);
  }
}

TEST_F(ImageDeviceTest, PatternSpaceWithoutPatternPaintsNothing) {
  state->SetFillColorSpace(std::make_shared<TvdPDPatternColorSpace>());
  state->SetStrokeColorSpace(std::make_shared<TvdPDPatternColorSpace>());
  state->SetLineWidth(10);
  rect(20, 20, 60, 60);
  dev.Fill(*state);
  dev.Stroke(*state);
  const TvdPixelBuffer page = finish();
  EXPECT_EQ(grey(page, 50, 50), 255);
  EXPECT_EQ(grey(page, 20, 50), 255);
}

TEST_F(ImageDeviceTest, BadGeometryLeavesCairoHealthy) {
  // Each case paints and clips something broken, then a square that must
  // still show.
  struct Case {
    const char* name;
    TvdPDMatrix ctm;
    double x;
  } cases[] = {
      {"NaN point", TvdPDMatrix(), kNaN},
      {"huge point", TvdPDMatrix(), 1e300},
      {"singular matrix", TvdPDMatrix(0, 0, 0, 0, 10, 10), 5},
      {"NaN matrix", TvdPDMatrix(kNaN, 0, 0, 1, 0, 0), 5},
      {"huge matrix", TvdPDMatrix(1e10, 0, 0, 1e10, 0, 0), 5},
  };
  for (const Case& c : cases) {
    SetUp();
    dev.SaveState(*state);
    const TvdPDMatrix saved = state->GetCTM();
    state->SetCTM(c.ctm);
    state->SetLineWidth(1e200);
    state->SetLineDash({1, 1}, 2, kNaN);
    state->MoveTo(c.x, 5);
    state->LineTo(90, c.x);
    state->CurveTo(c.x, c.x, 3, 4, 50, 50);
    dev.Stroke(*state);
    state->SetLineWidth(1);
    dev.Stroke(*state);
    dev.Fill(*state);
    dev.Clip(*state);
    dev.RestoreState(*state);
    state->SetCTM(saved);
    state->ClearPath();
    rect(40, 40, 20, 20);
    dev.Fill(*state);
    const TvdPixelBuffer page = finish();
    EXPECT_EQ(grey(page, 50, 50), 0) << c.name;
  }
}

TEST_F(ImageDeviceTest, SingularClipHidesEverything) {
  const TvdPDMatrix saved = state->GetCTM();
  state->SetCTM(TvdPDMatrix(0, 0, 0, 0, 0, 0));
  rect(0, 0, 100, 100);
  dev.Clip(*state);
  state->SetCTM(saved);
  dev.Fill(*state);
  const TvdPixelBuffer page = finish();
  EXPECT_EQ(grey(page, 50, 50), 255);
}

}  // namespace
}  // namespace vandrel::pdf
