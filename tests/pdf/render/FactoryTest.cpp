// Building colour spaces and functions from PDF object trees.
#include <gtest/gtest.h>

#include <string>

#include "TvdPDDeviceNColorSpace.h"
#include "TvdPDDictionary.h"
#include "TvdPDFunction.h"
#include "TvdPDGState.h"
#include "TvdPDICCBasedColorSpace.h"
#include "TvdPDIndexedColorSpace.h"
#include "TvdPDParser.h"
#include "TvdPDSeparationColorSpace.h"

namespace vandrel::pdf {
namespace {

constexpr int64_t kOne = 65536;

std::unique_ptr<TvdPDColorSpace> space(const std::string& text) {
  const auto obj = TvdPDParser::ParseText(text);
  return TvdPDColorSpace::MakeColorSpace(obj.get(), "CS1");
}

std::unique_ptr<TvdPDFunction> function(const std::string& text) {
  const auto obj = TvdPDParser::ParseText(text);
  return TvdPDFunction::MakeFunction(obj.get());
}

TvdRGB rgbOf(const TvdPDColorSpace& cs, std::initializer_list<double> comps) {
  TvdColor c;
  int i = 0;
  for (double v : comps) {
    c.Comps[i++] = static_cast<int64_t>(v * kOne);
  }
  TvdRGB rgb{-1, -1, -1};
  cs.GetRGB(c, rgb);
  return rgb;
}

TEST(MakeColorSpace, KindsByNameAndArray) {
  struct Case {
    const char* text;
    bool made;
    TvdColorSpaceMode mode;
    int comps;
  } cases[] = {
      {"/DeviceGray", true, TvdColorSpaceMode::csDeviceGray, 1},
      {"/G", true, TvdColorSpaceMode::csDeviceGray, 1},
      {"/RGB", true, TvdColorSpaceMode::csDeviceRGB, 3},
      {"/CMYK", true, TvdColorSpaceMode::csDeviceCMYK, 4},
      {"/Pattern", false, {}, 0},  // a bare name other than the device ones
      {"/CS0", false, {}, 0},      // a resource name is not looked up
      {"[/DeviceRGB]", true, TvdColorSpaceMode::csDeviceRGB, 3},
      {"[/CalRGB << /WhitePoint [0.95 1 1.09] >>]", true, TvdColorSpaceMode::csCalRGB, 3},
      {"[/CalGray << >>]", true, TvdColorSpaceMode::csCalGray, 1},
      {"[/CalGray 5]", false, {}, 0},
      {"[/Lab << /WhitePoint [0.95 1 1.09] >>]", true, TvdColorSpaceMode::csLab, 3},
      {"[/Pattern /DeviceRGB]", true, TvdColorSpaceMode::csPattern, 1},
      {"[/I /RGB 1 <FF000000FF00>]", true, TvdColorSpaceMode::csIndexed, 1},
      {"[/Separation /Gold /DeviceCMYK /Identity]", true, TvdColorSpaceMode::csSeparation, 1},
      {"[/DeviceN [/A /B /C] /DeviceRGB /Identity]", true, TvdColorSpaceMode::csDeviceN, 3},
      {"[/Frobnicate]", false, {}, 0},
      {"[]", false, {}, 0},
      {"42", false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto cs = space(c.text);
    ASSERT_EQ(cs != nullptr, c.made);
    if (cs) {
      EXPECT_EQ(cs->GetMode(), c.mode);
      EXPECT_EQ(cs->GetNoOfComps(), c.comps);
      EXPECT_EQ(cs->GetTagName(), "CS1");
    }
  }
}

TEST(MakeColorSpace, ICCBasedAlternateAndRange) {
  struct Case {
    const char* dict;
    int comps;
    bool hasAlt;
    TvdColorSpaceMode altMode;
  } cases[] = {
      {"<< /N 3 >>", 3, true, TvdColorSpaceMode::csDeviceRGB},
      {"<< /N 4 /Alternate /DeviceGray >>", 4, true, TvdColorSpaceMode::csDeviceGray},
      {"<< /N 1 /Alternate [/CalGray << >>] >>", 1, true, TvdColorSpaceMode::csDeviceGray},
      {"<< /N 2 >>", 2, false, {}},
      {"<< /N /Three >>", 0, false, {}},
      {"<< /N 40 >>", 32, false, {}},
      {"<< /Alternate /DeviceCMYK >>", 4, true, TvdColorSpaceMode::csDeviceCMYK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dict);
    const auto cs = space(std::string("[/ICCBased ") + c.dict + " stream\nxx\nendstream]");
    ASSERT_NE(cs, nullptr);
    auto* icc = dynamic_cast<TvdPDICCBasedColorSpace*>(cs.get());
    ASSERT_NE(icc, nullptr);
    EXPECT_EQ(icc->GetNoOfComps(), c.comps);
    ASSERT_EQ(icc->GetAlt() != nullptr, c.hasAlt);
    if (c.hasAlt) {
      EXPECT_EQ(icc->GetAlt()->GetMode(), c.altMode);
    }
  }
  const auto ranged = space("[/ICCBased << /N 1 /Range [0.5 1] >> stream\nx\nendstream]");
  TvdColor def;
  ranged->GetDefaultColor(def);
  EXPECT_EQ(def.Comps[0], kOne / 2);
  EXPECT_EQ(space("[/ICCBased << /N 3 >>]"), nullptr);  // element 2 must be a stream
}

TEST(MakeColorSpace, IndexedTables) {
  struct Case {
    const char* text;
    TvdRGB index1;
  } cases[] = {
      {"[/Indexed /DeviceRGB 1 <FF000000FF00>]", {0, kOne, 0}},
      {"[/Indexed /DeviceRGB 1 (\\377\\000\\000\\000\\000\\377)]", {0, 0, kOne}},
      // A stream table, one byte short: the missing byte is 0.
      {"[/Indexed /DeviceRGB 1 << >> stream\n\x10\x20\x30\x40\x50\nendstream]",
       {0x40 * 257, 0x50 * 257, 0}},
      // Too short as a string: the whole table stays zero.
      {"[/Indexed /DeviceRGB 1 <FF000000FF>]", {0, 0, 0}},
      {"[/Indexed /DeviceRGB 1 (\\377\\000)]", {0, 0, 0}},
      // An invalid hex pair gives 0.
      {"[/Indexed /DeviceGray 1 <00ZZ>]", {0, 0, 0}},
      // Broken descriptions: no base or no table, black.
      {"[/Indexed /DeviceRGB 256 <00>]", {0, 0, 0}},
      {"[/Indexed /CS0 1 <FFFFFFFFFFFF>]", {0, 0, 0}},
      {"[/Indexed /DeviceRGB 1]", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto cs = space(c.text);
    ASSERT_NE(cs, nullptr);
    const TvdRGB rgb = rgbOf(*cs, {1});
    EXPECT_EQ(rgb.R, c.index1.R);
    EXPECT_EQ(rgb.G, c.index1.G);
    EXPECT_EQ(rgb.B, c.index1.B);
  }
  // 255 entries of RGB need 768 bytes; 767 leave the table empty, so all is black.
  const std::string short767 = "[/Indexed /DeviceRGB 255 (" + std::string(767, 'A') + ")]";
  const auto cs = space(short767);
  const TvdRGB rgb = rgbOf(*cs, {10});
  EXPECT_EQ(rgb.R + rgb.G + rgb.B, 0);
}

TEST(MakeColorSpace, SeparationAndDeviceNTintTransforms) {
  const char* calc =
      "<< /FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1 0 1] >> stream\n"
      "{ 0 exch 0 exch 0 }\nendstream";
  // The calculator puts the tint into yellow.
  const auto sep = space(std::string("[/Separation /Spot /DeviceCMYK ") + calc + "]");
  ASSERT_NE(sep, nullptr);
  const auto* s = dynamic_cast<TvdPDSeparationColorSpace*>(sep.get());
  EXPECT_EQ(s->GetColorantName(), "Spot");
  ASSERT_NE(s->GetFunction(), nullptr);
  const TvdRGB yellow = rgbOf(*sep, {1});
  EXPECT_EQ(yellow.R, kOne);
  EXPECT_EQ(yellow.B, 0);

  // An unusable tint transform: painted in the alternate's default colour.
  const auto noFunc = space("[/Separation /Spot /DeviceRGB << /FunctionType 7 >>]");
  const TvdRGB black = rgbOf(*noFunc, {0.5});
  EXPECT_EQ(black.R + black.G + black.B, 0);
  // A nested alternate that is a resource name: no alternate, no function.
  const auto noAlt = space("[/Separation /Spot /CS3 /Identity]");
  EXPECT_EQ(dynamic_cast<TvdPDSeparationColorSpace*>(noAlt.get())->GetFunction(), nullptr);

  const auto devn = space("[/DeviceN [/A /B 7 /C] /DeviceRGB /Identity]");
  EXPECT_EQ(devn->GetNoOfComps(), 2);  // the first non-name ends the list
  const TvdRGB mixed = rgbOf(*devn, {0.25, 0.5});
  EXPECT_EQ(mixed.R, kOne / 4);
  EXPECT_EQ(mixed.G, kOne / 2);
  EXPECT_EQ(mixed.B, 0);
  const auto devnNoFunc = space("[/DeviceN [/A] /DeviceRGB 5]");
  EXPECT_EQ(dynamic_cast<TvdPDDeviceNColorSpace*>(devnNoFunc.get())->GetAlt(), nullptr);
}

TEST(MakeFunction, DictionariesStreamsAndRejections) {
  using namespace std::literals;
  struct Case {
    std::string_view text;
    bool made;
    double x;
    double y;
  } cases[] = {
      {"/Identity", true, 0.3, 0.3},
      {"<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [2] /N 1 >>", true, 0.25, 0.5},
      // C0 and C1 default to 0 and 1.
      {"<< /FunctionType 2 /Domain [0 1] /N 2 >>", true, 0.5, 0.25},
      {"<< /FunctionType 2 /Domain [0 1] /C0 5 /C1 [3] /N 1 >>", true, 1, 3},
      {"<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] >>", false, 0, 0},  // no N
      {"<< /FunctionType 2 /Domain [0 1 0 1] /N 1 >>", false, 0, 0},         // 2 inputs
      {"<< /FunctionType 2 /Domain [0 /x] /N 1 >>", false, 0, 0},
      {"<< /FunctionType 2 /Domain 7 /N 1 >>", false, 0, 0},
      {"<< /FunctionType 3 /Domain [0 1] /Functions [<< /FunctionType 2 /Domain [0 1] /N 1 >> "
       "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>] /Bounds [0.5] "
       "/Encode [0 1 0 1] >>",
       true, 0.75, 0.5},
      {"<< /FunctionType 3 /Domain [0 1] /Functions [] /Encode [] >>", false, 0, 0},
      {"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 >> "
       "stream\n\x00\xff\nendstream"sv,
       true, 0.75, 0.75},
      {"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 >>", false, 0,
       0},  // not a stream
      {"<< /FunctionType 4 /Domain [0 1] /Range [0 1] >> stream\n{ 2 div }\nendstream", true, 0.5,
       0.25},
      {"<< /FunctionType 4 /Domain [0 1] /Range [0 1] >> stream\n{ 2 frob }\nendstream", false, 0,
       0},
      {"<< /FunctionType 1 >>", false, 0, 0},
      {"<< /FunctionType 2.0 /Domain [0 1] /N 1 >>", false, 0, 0},
      {"/Linear", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto f = function(std::string(c.text));
    ASSERT_EQ(f != nullptr, c.made);
    if (f) {
      TvdFuncValues in{};
      TvdFuncValues out{};
      in[0] = c.x;
      f->Transform(in, out);
      EXPECT_NEAR(out[0], c.y, 1e-9);
    }
  }
}

TEST(GState, AlphasAndSoftMask) {
  const auto obj = TvdPDParser::ParseText("<< /CA 0.5 /ca /x /SMask << /S /Luminosity >> >>");
  const TvdPDGState g(As<TvdPDDictionary>(obj.get()));
  EXPECT_EQ(g.GetStrokeAlpha(), 0.5);
  EXPECT_EQ(g.GetNonStrokeAlpha(), -1.0);
  EXPECT_NE(g.GetSMask(), nullptr);
  const auto none = TvdPDParser::ParseText("<< /SMask /None /ca 1 >>");
  const TvdPDGState n(As<TvdPDDictionary>(none.get()));
  EXPECT_EQ(n.GetSMask(), nullptr);
  EXPECT_EQ(n.GetNonStrokeAlpha(), 1.0);
  EXPECT_EQ(n.GetStrokeAlpha(), -1.0);
}

}  // namespace
}  // namespace vandrel::pdf
