// Conversions of every colour space to RGB, grey and CMYK.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "TvdPDDeviceColorSpaces.h"
#include "TvdPDDeviceNColorSpace.h"
#include "TvdPDExponentialFunction.h"
#include "TvdPDICCBasedColorSpace.h"
#include "TvdPDIndexedColorSpace.h"
#include "TvdPDLabColorSpace.h"
#include "TvdPDPostScriptFunction.h"
#include "TvdPDSeparationColorSpace.h"

namespace vandrel::pdf {
namespace {

constexpr int64_t kOne = 65536;

TvdColor fixedColor(std::initializer_list<double> comps) {
  TvdColor c;
  int i = 0;
  for (double v : comps) {
    c.Comps[i++] = static_cast<int64_t>(v * kOne);
  }
  return c;
}

int64_t trunc16(double v) {
  return static_cast<int64_t>(v * kOne);
}

TvdRGB rgbOf(const TvdPDColorSpace& cs, const TvdColor& c) {
  TvdRGB rgb{-7, -7, -7};
  cs.GetRGB(c, rgb);
  return rgb;
}

#define EXPECT_RGB(actual, r, g, b) \
  do {                              \
    const TvdRGB got = (actual);    \
    EXPECT_EQ(got.R, (r));          \
    EXPECT_EQ(got.G, (g));          \
    EXPECT_EQ(got.B, (b));          \
  } while (false)

TEST(DeviceCMYK, CornersAndInterpolation) {
  const TvdPDDeviceCMYKColorSpace cmyk;
  struct Case {
    std::initializer_list<double> ink;
    int64_t r, g, b;
  } cases[] = {
      {{0, 0, 0, 0}, kOne, kOne, kOne},
      {{0, 0, 0, 1}, trunc16(0.1373), trunc16(0.1216), trunc16(0.1255)},
      {{1, 1, 1, 1}, 0, 0, 0},
      // One ink each: the bit order of the corner table matters here.
      {{1, 0, 0, 0}, 0, trunc16(0.6784), trunc16(0.9373)},
      {{0, 1, 0, 0}, trunc16(0.9255), 0, trunc16(0.5490)},
      {{0, 0, 1, 0}, kOne, trunc16(0.9490), 0},
      {{1, 1, 1, 0}, trunc16(0.2118), trunc16(0.2119), trunc16(0.2235)},
      // Half cyan lies halfway between white and the cyan corner.
      {{0.5, 0, 0, 0}, kOne / 2, trunc16((1 + 0.6784) / 2), trunc16((1 + 0.9373) / 2)},
      // Out-of-range inks are not clamped before interpolation; the result is.
      {{-1, 0, 0, 0}, kOne, kOne, kOne},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ink " << *c.ink.begin() << " " << *(c.ink.begin() + 1)
                                    << " " << *(c.ink.begin() + 2) << " " << *(c.ink.begin() + 3));
    EXPECT_RGB(rgbOf(cmyk, fixedColor(c.ink)), c.r, c.g, c.b);
  }
}

TEST(DeviceCMYK, GreyRoundsTiesToEvenAndIsNotClamped) {
  const TvdPDDeviceCMYKColorSpace cmyk;
  struct Case {
    TvdColor color;
    int64_t gray;
  } cases[] = {
      {fixedColor({0, 0, 0, 1}), 0},      // 0.5 rounds to 0
      {fixedColor({0, 0, 0, 0}), kOne},   // 65536.5 rounds to 65536
      {fixedColor({1, 1, 1, 1}), -kOne},  // never clamped
      {TvdColor{{0, 0, 0, 2}}, 65534},    // 65534.5 rounds down to even
      {TvdColor{{0, 0, 0, 1}}, 65536},    // 65535.5 rounds up to even
  };
  for (const Case& c : cases) {
    int64_t gray = -1;
    cmyk.GetGray(c.color, gray);
    EXPECT_EQ(gray, c.gray);
  }
  TvdCMYK out;
  cmyk.GetCMYK(fixedColor({1.5, -0.5, 0.25, 1}), out);
  EXPECT_EQ(out.C, kOne);
  EXPECT_EQ(out.M, 0);
  EXPECT_EQ(out.Y, kOne / 4);
  EXPECT_EQ(out.K, kOne);
  TvdColor def;
  cmyk.GetDefaultColor(def);
  EXPECT_EQ(def.Comps[3], kOne);
}

TEST(DeviceRGBAndGray, ClampRoundAndBlackGeneration) {
  const TvdPDDeviceRGBColorSpace rgb;
  EXPECT_RGB(rgbOf(rgb, fixedColor({1.5, -0.2, 0.5})), kOne, 0, kOne / 2);
  int64_t gray = -1;
  rgb.GetGray(fixedColor({0, 0, 0}), gray);
  EXPECT_EQ(gray, 0);  // 0.5 is a tie and goes to the even 0
  rgb.GetGray(fixedColor({1, 0, 0}), gray);
  EXPECT_EQ(gray, 19661);  // round(19660.8 + 0.5)
  TvdCMYK cmyk;
  rgb.GetCMYK(fixedColor({1, 0.5, 0.25}), cmyk);
  EXPECT_EQ(cmyk.C, 0);
  EXPECT_EQ(cmyk.M, kOne / 2);
  EXPECT_EQ(cmyk.Y, 3 * kOne / 4);
  EXPECT_EQ(cmyk.K, 0);
  rgb.GetCMYK(fixedColor({0.25, 0.25, 0.5}), cmyk);
  EXPECT_EQ(cmyk.K, kOne / 2);
  EXPECT_EQ(cmyk.C, kOne / 4);
  EXPECT_EQ(cmyk.Y, 0);

  const TvdPDDeviceGrayColorSpace g;
  EXPECT_RGB(rgbOf(g, fixedColor({1.25})), kOne, kOne, kOne);
  g.GetCMYK(fixedColor({0.25}), cmyk);
  EXPECT_EQ(cmyk.K, 3 * kOne / 4);
  const TvdPDCalRGBColorSpace cal;
  EXPECT_RGB(rgbOf(cal, fixedColor({0.5, 0.25, 1})), kOne / 2, kOne / 4, kOne);
}

TEST(Lab, WhitePointGivesWhiteAndDefaultsFollowTheRange) {
  const TvdPDLabColorSpace d65({0.9505, 1, 1.089});
  EXPECT_RGB(rgbOf(d65, fixedColor({100, 0, 0})), kOne, kOne, kOne);
  EXPECT_RGB(rgbOf(d65, fixedColor({0, 0, 0})), 0, 0, 0);
  int64_t gray = 0;
  d65.GetGray(fixedColor({100, 0, 0}), gray);
  EXPECT_EQ(gray, kOne);
  // A strong +a is red: red well above green and blue.
  const TvdRGB red = rgbOf(d65, fixedColor({50, 80, 60}));
  EXPECT_GT(red.R, red.G + kOne / 4);
  EXPECT_GT(red.R, red.B + kOne / 4);

  const TvdPDLabColorSpace shifted({1, 1, 1}, {0, 0, 0}, {10, 20, -50, -5});
  TvdColor def = fixedColor({7, 7, 7});
  shifted.GetDefaultColor(def);
  EXPECT_EQ(def.Comps[0], 0);
  EXPECT_EQ(def.Comps[1], 10 * kOne);
  EXPECT_EQ(def.Comps[2], -5 * kOne);
  TvdDecodeRanges low{}, range{};
  shifted.GetDefaultRanges(low, range, 255);
  EXPECT_EQ(range[0], 100);
  EXPECT_EQ(low[1], 10);
  EXPECT_EQ(range[1], 10);
  EXPECT_EQ(low[2], -50);
  EXPECT_EQ(range[2], 45);
}

TEST(Indexed, LookupRoundsClampsAndScalesToTheBase) {
  // Three entries of RGB; the table is short by one byte (padded with 0).
  const TvdPDIndexedColorSpace indexed(std::make_unique<TvdPDDeviceRGBColorSpace>(), 2,
                                       {255, 0, 0, 0, 255, 0, 0, 0});
  struct Case {
    double index;
    int64_t r, g, b;
  } cases[] = {
      {0, kOne, 0, 0},  {0.49, kOne, 0, 0}, {0.5, 0, kOne, 0},  // trunc(x + 0.5)
      {1, 0, kOne, 0},  {2, 0, 0, 0},                           // the padded entry
      {7, 0, 0, 0},                                             // clamped to hival
      {-3, kOne, 0, 0},                                         // clamped to 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_RGB(rgbOf(indexed, fixedColor({c.index})), c.r, c.g, c.b);
  }
  // A Lab base scales the bytes by its own ranges: 255 is L 100, and 100 is
  // a = b = 0 in the range [-100, 155].
  const TvdPDIndexedColorSpace lab(
      std::make_unique<TvdPDLabColorSpace>(std::array<double, 3>{1, 1, 1},
                                           std::array<double, 3>{0, 0, 0},
                                           std::array<double, 4>{-100, 155, -100, 155}),
      0, {255, 100, 100});
  EXPECT_RGB(rgbOf(lab, fixedColor({0})), kOne, kOne, kOne);

  const TvdPDIndexedColorSpace noBase(nullptr, 3, {});
  EXPECT_RGB(rgbOf(noBase, fixedColor({1})), 0, 0, 0);
  TvdDecodeRanges low{}, range{};
  indexed.GetDefaultRanges(low, range, 15);
  EXPECT_EQ(range[0], 15);
}

std::unique_ptr<TvdPDFunction> linear(std::vector<double> c0, std::vector<double> c1) {
  return std::make_unique<TvdPDExponentialFunction>(std::vector<double>{0, 1},
                                                    std::vector<double>{}, c0, c1, 1.0);
}

TEST(Separation, TintTransformAlternateAndFallbacks) {
  // A spot red: tint t gives CMYK (0, t, t, 0).
  const TvdPDSeparationColorSpace spot("Spot", std::make_unique<TvdPDDeviceCMYKColorSpace>(),
                                       linear({0, 0, 0, 0}, {0, 1, 1, 0}));
  EXPECT_RGB(rgbOf(spot, fixedColor({1})), trunc16(0.9294), trunc16(0.1098), trunc16(0.1412));
  EXPECT_RGB(rgbOf(spot, fixedColor({0})), kOne, kOne, kOne);
  TvdColor def;
  spot.GetDefaultColor(def);
  EXPECT_EQ(def.Comps[0], kOne);

  // Without a tint transform the RGB is the alternate's default colour (CMYK: black).
  const TvdPDSeparationColorSpace noFunc("Spot", std::make_unique<TvdPDDeviceCMYKColorSpace>(),
                                         nullptr);
  EXPECT_RGB(rgbOf(noFunc, fixedColor({0.3})), trunc16(0.1373), trunc16(0.1216), trunc16(0.1255));
  // ... and grey uses all-zero alternate components (CMYK white).
  int64_t gray = -1;
  noFunc.GetGray(fixedColor({0.3}), gray);
  EXPECT_EQ(gray, kOne);

  // Without an alternate: black RGB, grey left unset.
  const TvdPDSeparationColorSpace noAlt("Spot", nullptr, linear({0}, {1}));
  EXPECT_RGB(rgbOf(noAlt, fixedColor({0.5})), 0, 0, 0);
  gray = 1234;
  noAlt.GetGray(fixedColor({0.5}), gray);
  EXPECT_EQ(gray, 1234);

  // A Black separation without a transform paints its tint as black ink.
  const TvdPDSeparationColorSpace black("Black", std::make_unique<TvdPDDeviceGrayColorSpace>(),
                                        nullptr);
  EXPECT_RGB(rgbOf(black, fixedColor({0.25})), 3 * kOne / 4, 3 * kOne / 4, 3 * kOne / 4);
}

TEST(Separation, CalculatorTintTransform) {
  // x -> CMYK (0, 0, 0, x) with the inks clamped to 1, from a real file.
  const std::string program =
      "{ 0 0 0 0 5 4 roll 0 index 3 -1 roll add 2 1 roll pop dup 1 gt { pop 1 } if 4 1 roll "
      "dup 1 gt { pop 1 } if 4 1 roll dup 1 gt { pop 1 } if 4 1 roll dup 1 gt { pop 1 } if 4 1 "
      "roll }";
  auto fn = std::make_unique<TvdPDPostScriptFunction>(
      std::vector<double>{0, 1}, std::vector<double>{0, 1, 0, 1, 0, 1, 0, 1},
      std::span(reinterpret_cast<const uint8_t*>(program.data()), program.size()));
  ASSERT_TRUE(fn->IsOk());
  const TvdPDSeparationColorSpace sep("Black", std::make_unique<TvdPDDeviceCMYKColorSpace>(),
                                      std::move(fn));
  TvdCMYK cmyk;
  sep.GetCMYK(fixedColor({0.5}), cmyk);
  EXPECT_EQ(cmyk.C, 0);
  EXPECT_EQ(cmyk.K, kOne / 2);
  EXPECT_RGB(rgbOf(sep, fixedColor({1})), trunc16(0.1373), trunc16(0.1216), trunc16(0.1255));
}

TEST(DeviceN, TintsThroughTheTransformOrBlack) {
  // Two inks mixed into RGB: out = (1 - a, 1 - b, 1) by an exponential function
  // of the first input only would be wrong; use an identity into a 2-ink RGB mix.
  const std::string program = "{ exch 1 exch sub exch 1 exch sub 1 }";
  auto fn = std::make_unique<TvdPDPostScriptFunction>(
      std::vector<double>{0, 1, 0, 1}, std::vector<double>{0, 1, 0, 1, 0, 1},
      std::span(reinterpret_cast<const uint8_t*>(program.data()), program.size()));
  const TvdPDDeviceNColorSpace devn({"Cyanish", "Magentaish"},
                                    std::make_unique<TvdPDDeviceRGBColorSpace>(), std::move(fn));
  EXPECT_EQ(devn.GetNoOfComps(), 2);
  EXPECT_RGB(rgbOf(devn, fixedColor({0.25, 1})), 3 * kOne / 4, 0, kOne);
  TvdColor def;
  devn.GetDefaultColor(def);
  EXPECT_EQ(def.Comps[0], kOne);
  EXPECT_EQ(def.Comps[1], kOne);

  const TvdPDDeviceNColorSpace noFunc({"A"}, std::make_unique<TvdPDDeviceRGBColorSpace>(), nullptr);
  EXPECT_EQ(noFunc.GetAlt(), nullptr);
  EXPECT_RGB(rgbOf(noFunc, fixedColor({0})), 0, 0, 0);
}

TEST(ICCBasedAndPattern, AlternateDefaultsAndPlaceholders) {
  const TvdPDICCBasedColorSpace icc(3, std::make_unique<TvdPDDeviceRGBColorSpace>(),
                                    {0.5, 1, -1, -0.25, -1, 1});
  EXPECT_RGB(rgbOf(icc, fixedColor({0.5, 0.25, 1})), kOne / 2, kOne / 4, kOne);
  TvdColor def;
  icc.GetDefaultColor(def);
  EXPECT_EQ(def.Comps[0], kOne / 2);
  EXPECT_EQ(def.Comps[1], -kOne / 4);
  EXPECT_EQ(def.Comps[2], 0);
  const TvdPDICCBasedColorSpace broken(5, nullptr);
  EXPECT_RGB(rgbOf(broken, fixedColor({1, 1, 1})), 0, 0, 0);

  const TvdPDPatternColorSpace pattern;
  EXPECT_RGB(rgbOf(pattern, fixedColor({1, 1, 1})), 0, 0, 0);
  TvdCMYK cmyk;
  pattern.GetCMYK(fixedColor({1}), cmyk);
  EXPECT_EQ(cmyk.K, 1);
  TvdColor unchanged = fixedColor({0.5});
  pattern.GetDefaultColor(unchanged);
  EXPECT_EQ(unchanged.Comps[0], kOne / 2);
}

TEST(Copy, IsDeepAndKeepsTheTagName) {
  TvdPDIndexedColorSpace indexed(std::make_unique<TvdPDDeviceGrayColorSpace>(), 1, {0, 255});
  indexed.SetTagName("CS0");
  const std::unique_ptr<TvdPDColorSpace> copy = indexed.Copy();
  EXPECT_EQ(copy->GetTagName(), "CS0");
  auto* copied = dynamic_cast<TvdPDIndexedColorSpace*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied->GetBase(), indexed.GetBase());
  EXPECT_RGB(rgbOf(*copy, fixedColor({1})), kOne, kOne, kOne);
}

}  // namespace
}  // namespace vandrel::pdf
