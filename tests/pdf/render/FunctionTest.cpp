// Evaluation of the function types, with their edge cases and real calculator
// programs.
#include <gtest/gtest.h>

#include <string>

#include "TvdPDExponentialFunction.h"
#include "TvdPDPostScriptFunction.h"
#include "TvdPDSampledFunction.h"
#include "TvdPDStitchingFunction.h"

namespace vandrel::pdf {
namespace {

std::vector<double> eval(const TvdPDFunction& f, std::vector<double> in) {
  TvdFuncValues a{};
  TvdFuncValues out{};
  std::copy(in.begin(), in.end(), a.begin());
  f.Transform(a, out);
  return {out.begin(), out.begin() + f.GetOutputCount()};
}

std::unique_ptr<TvdPDFunction> exponential(std::vector<double> c0,
                                           std::vector<double> c1,
                                           double n,
                                           std::vector<double> range = {}) {
  return std::make_unique<TvdPDExponentialFunction>(std::vector<double>{0, 1}, range, c0, c1, n);
}

TEST(ExponentialFunction, InterpolatesClampsAndValidates) {
  auto f = exponential({0, 1}, {1, 0.5}, 2.0);
  ASSERT_TRUE(f->IsOk());
  EXPECT_EQ(eval(*f, {0.5}), (std::vector<double>{0.25, 0.875}));
  EXPECT_EQ(eval(*f, {3}), (std::vector<double>{1, 0.5}));  // input clamped to the domain
  EXPECT_EQ(eval(*f, {-1}), (std::vector<double>{0, 1}));
  auto ranged = exponential({0}, {2}, 1.0, {0, 1.5});
  EXPECT_EQ(eval(*ranged, {1}), std::vector<double>{1.5});  // output clamped to the range

  EXPECT_FALSE(exponential({0, 0}, {1}, 1.0)->IsOk());             // C0 and C1 differ in size
  EXPECT_FALSE(exponential({0, 0}, {1, 1}, 1.0, {0, 1})->IsOk());  // range of another size
  EXPECT_FALSE(TvdPDExponentialFunction({0, 1, 0, 1}, {}, {0}, {1}, 1).IsOk());  // two inputs
}

TEST(StitchingFunction, ChoosesTheSubdomainAndEncodes) {
  std::vector<std::unique_ptr<TvdPDFunction>> parts;
  parts.push_back(exponential({0}, {1}, 1.0));
  parts.push_back(exponential({10}, {20}, 1.0));
  TvdPDStitchingFunction f({0, 1}, {}, std::move(parts), {0.5}, {0, 1, 0, 1});
  ASSERT_TRUE(f.IsOk());
  EXPECT_EQ(eval(f, {0.5})[0], 1.0);  // a value on a bound belongs to the lower part
  EXPECT_NEAR(eval(f, {0.7})[0], 14.0, 1e-12);
  EXPECT_EQ(eval(f, {0.25})[0], 0.5);
  EXPECT_EQ(eval(f, {0})[0], 0.0);

  // Reversed encoding of one part.
  std::vector<std::unique_ptr<TvdPDFunction>> one;
  one.push_back(exponential({0}, {1}, 1.0));
  one.push_back(exponential({0}, {1}, 1.0));
  TvdPDStitchingFunction reversed({0, 1}, {}, std::move(one), {0.5}, {0, 1, 1, 0});
  EXPECT_NEAR(eval(reversed, {0.75})[0], 0.5, 1e-12);
  EXPECT_NEAR(eval(reversed, {1})[0], 0.0, 1e-12);

  std::vector<std::unique_ptr<TvdPDFunction>> mismatched;
  mismatched.push_back(exponential({0}, {1}, 1.0));
  mismatched.push_back(exponential({0, 0}, {1, 1}, 1.0));
  EXPECT_FALSE(
      TvdPDStitchingFunction({0, 1}, {}, std::move(mismatched), {0.5}, {0, 1, 0, 1}).IsOk());
  std::vector<std::unique_ptr<TvdPDFunction>> noBounds;
  noBounds.push_back(exponential({0}, {1}, 1.0));
  noBounds.push_back(exponential({0}, {1}, 1.0));
  EXPECT_FALSE(TvdPDStitchingFunction({0, 1}, {}, std::move(noBounds), {}, {0, 1, 0, 1}).IsOk());
}

TEST(SampledFunction, ReadsEveryWidthAndInterpolates) {
  struct Case {
    const char* name;
    int bits;
    std::vector<uint8_t> data;
    std::vector<int> size;
    double x;
    double expected;
  } cases[] = {
      {"8-bit two samples at 0.75", 8, {0, 255}, {2}, 0.75, 0.75},
      {"8-bit on a sample", 8, {0, 51, 255}, {3}, 0.5, 0.2},
      {"16-bit big-endian", 16, {0x00, 0x00, 0xFF, 0xFF}, {2}, 0.25, 0.25},
      {"32-bit big-endian", 32, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, {2}, 1, 1},
      // 4-bit samples 0x0, 0xF, 0x5 packed without padding.
      {"4-bit packed", 4, {0x0F, 0x50}, {3}, 1, 5.0 / 15},
      // 12-bit samples 0x000 and 0xFFF share the middle byte.
      {"12-bit packed", 12, {0x00, 0x0F, 0xFF}, {2}, 0.5, 0.5},
      {"1-bit", 1, {0x40}, {2}, 0.5, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TvdPDSampledFunction f({0, 1}, {0, 1}, c.size, c.bits, {}, {}, c.data);
    ASSERT_TRUE(f.IsOk());
    EXPECT_NEAR(eval(f, {c.x})[0], c.expected, 1e-9);
  }
}

TEST(SampledFunction, EncodeDecodeRangeAndTwoInputs) {
  const std::vector<uint8_t> ramp = {0, 255};
  // Encode reversed, decode onto [10, 20], range clamps at 18.
  TvdPDSampledFunction f({0, 1}, {0, 18}, {2}, 8, {1, 0}, {10, 20}, ramp);
  EXPECT_NEAR(eval(f, {0.25})[0], 17.5, 1e-9);
  EXPECT_NEAR(eval(f, {0})[0], 18, 1e-9);

  // 2 x 2 table, first input varying fastest: s(0,0)=0 s(1,0)=1 s(0,1)=0 s(1,1)=0.
  // Bilinear in the middle: 0.25.
  TvdPDSampledFunction bilinear({0, 1, 0, 1}, {0, 1}, {2, 2}, 8, {}, {},
                                std::vector<uint8_t>{0, 255, 0, 0});
  ASSERT_TRUE(bilinear.IsOk());
  EXPECT_NEAR(eval(bilinear, {0.5, 0.5})[0], 0.25, 1e-9);
  EXPECT_NEAR(eval(bilinear, {1, 0})[0], 1, 1e-9);
  EXPECT_NEAR(eval(bilinear, {1, 1})[0], 0, 1e-9);

  // Unusable: no range, too little data, a zero size, an odd width.
  EXPECT_FALSE(TvdPDSampledFunction({0, 1}, {}, {2}, 8, {}, {}, ramp).IsOk());
  EXPECT_FALSE(TvdPDSampledFunction({0, 1}, {0, 1}, {3}, 8, {}, {}, ramp).IsOk());
  EXPECT_FALSE(TvdPDSampledFunction({0, 1}, {0, 1}, {0}, 8, {}, {}, ramp).IsOk());
  EXPECT_FALSE(TvdPDSampledFunction({0, 1}, {0, 1}, {2}, 33, {}, {}, ramp).IsOk());
  // A huge table is refused before any allocation.
  EXPECT_FALSE(
      TvdPDSampledFunction({0, 1, 0, 1}, {0, 1}, {1 << 20, 1 << 20}, 1, {}, {}, ramp).IsOk());
}

std::unique_ptr<TvdPDPostScriptFunction> calculator(int inputs,
                                                    int outputs,
                                                    const std::string& program) {
  std::vector<double> domain, range;
  for (int i = 0; i < inputs; ++i) {
    domain.insert(domain.end(), {0, 1});
  }
  for (int i = 0; i < outputs; ++i) {
    range.insert(range.end(), {0, 1});
  }
  return std::make_unique<TvdPDPostScriptFunction>(
      domain, range, std::span(reinterpret_cast<const uint8_t*>(program.data()), program.size()));
}

// Tint transforms found in real files.
TEST(PostScriptFunction, RealPrograms) {
  const std::string atanRing =
      "{ pop exch 360 mul dup sin exch cos atan 360 div sub abs .1 exch sub dup 0 lt { pop 0 } "
      "if 10 mul sqrt 1 exch sub dup dup }";
  const std::string cosRing =
      "{ pop exch 360 mul sin 2 add 4 div sub abs .1 exch sub dup 0 lt { pop 0 } if 10 mul sqrt 1 "
      "exch sub dup dup }";
  const std::string nestedIf =
      "{dup 0 ge {dup 1 sub abs 0.005 lt {pop 0.934 0.1935 0.1406 -5 } if } if 0 ge {1 0 0 } if }";
  const std::string spread = "{dup 0 mul exch dup 0.6 mul exch 1 mul 0 }";
  const std::string dropFirst = "{4 3 roll pop \n}";
  struct Case {
    const std::string& program;
    int inputs;
    std::vector<double> in;
    std::vector<double> out;
  } cases[] = {
      {atanRing, 3, {0.25, 0.25, 0.9}, {0, 0, 0}},
      {atanRing, 3, {0.25, 0.3, 0}, {1 - std::sqrt(0.5), 1 - std::sqrt(0.5), 1 - std::sqrt(0.5)}},
      {atanRing, 3, {0.25, 0.9, 0}, {1, 1, 1}},
      {cosRing, 3, {0, 0.5, 0}, {0, 0, 0}},
      {nestedIf, 1, {1}, {0.934, 0.1935, 0.1406}},
      {nestedIf, 1, {0.5}, {1, 0, 0}},
      {spread, 1, {0.5}, {0, 0.3, 0.5, 0}},
      {dropFirst, 4, {0.1, 0.2, 0.3, 0.4}, {0.2, 0.3, 0.4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    auto f = calculator(c.inputs, static_cast<int>(c.out.size()), c.program);
    ASSERT_TRUE(f->IsOk());
    const std::vector<double> got = eval(*f, c.in);
    for (size_t j = 0; j < c.out.size(); ++j) {
      EXPECT_NEAR(got[j], c.out[j], 1e-9) << "output " << j;
    }
  }
}

TEST(PostScriptFunction, OperatorSemantics) {
  // One output per program; the wide range leaves the values alone.
  struct Case {
    const char* program;
    double expected;
  } cases[] = {
      {"{ pop 7 2 idiv }", 3},
      {"{ pop -7 2 idiv }", -3},
      {"{ pop -7 2 mod }", -1},
      {"{ pop 7 2 div }", 3.5},
      {"{ pop 1 4 bitshift }", 16},
      {"{ pop 16 -2 bitshift }", 4},
      {"{ pop 2.5 round }", 3},
      {"{ pop -2.5 round }", -2},
      {"{ pop -2.5 truncate }", -2},
      {"{ pop -2.5 ceiling }", -2},
      {"{ pop -2.5 floor }", -3},
      {"{ pop -3.7 cvi }", -3},
      {"{ pop 2 10 exp }", 1024},
      {"{ pop 100 log }", 2},
      {"{ pop 0 1 atan }", 0},
      {"{ pop -1 0 atan }", 270},
      {"{ pop 90 sin }", 1},
      {"{ pop 1 2 3 3 1 roll pop pop }", 3},   // 3 1 2 after the roll
      {"{ pop 1 2 3 3 -1 roll pop pop }", 2},  // 2 3 1
      {"{ pop 1 2 3 2 copy add add add add }", 11},
      {"{ pop 5 6 7 2 index exch pop exch pop exch pop }", 5},
      {"{ pop 3 4 lt { 10 } { 20 } ifelse }", 10},
      {"{ pop 3 4 gt { 10 } { 20 } ifelse }", 20},
      {"{ pop true false xor { 1 } { 0 } ifelse }", 1},
      {"{ pop 12 10 and }", 8},
      {"{ pop 12 not }", -13},
      {"{ pop 1 1.0 eq { 1 } { 0 } ifelse }", 1},
      {"{ pop 2147483647 1 add }", 2147483648.0},  // integer overflow becomes real
      {"{ pop -2147483648 abs }", 2147483648.0},
      {"{ % a comment\n pop 4 sqrt }", 2},
      {"{ pop 1e2 }", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const std::string text = c.program;
    TvdPDPostScriptFunction f(
        {0, 1}, {-1e10, 1e10},
        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    ASSERT_TRUE(f.IsOk());
    EXPECT_NEAR(eval(f, {0.5})[0], c.expected, 1e-9);
  }
}

TEST(PostScriptFunction, BadProgramsAndRunTimeErrors) {
  // Programs that must be refused when built.
  for (const char* bad : {"", "dup", "{ dup", "{ foo }", "{ { 1 } }", "{ { 1 } { 2 } if }",
                          "{ 1 (x) }", "{ 16#FF }"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(calculator(1, 1, bad)->IsOk());
  }
  std::string deep = "{";
  for (int i = 0; i < 200; ++i) {
    deep += " true {";
  }
  for (int i = 0; i < 200; ++i) {
    deep += " } if";
  }
  deep += " }";
  EXPECT_FALSE(calculator(1, 1, deep)->IsOk());

  // Errors while running give 0 clamped to the range: a range of [0.25, 1] shows it.
  for (const char* failing :
       {"{ pop }", "{ 0 div }", "{ pop 1 0 idiv }", "{ -1 sqrt }", "{ 0 ln }", "{ 5 index }",
        "{ 1 { 1 } if }", "{ 3 7 roll }", "{ 200 copy }", "{ pop 0 0 atan }", "{ true add }"}) {
    SCOPED_TRACE(failing);
    const std::string text = failing;
    TvdPDPostScriptFunction f(
        {0, 1}, {0.25, 1}, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    ASSERT_TRUE(f.IsOk());
    EXPECT_EQ(eval(f, {0.5})[0], 0.25);
  }
  // The operand stack is bounded.
  std::string flood = "{";
  for (int i = 0; i < 150; ++i) {
    flood += " 1";
  }
  flood += " }";
  auto f = calculator(1, 1, flood);
  ASSERT_TRUE(f->IsOk());
  EXPECT_EQ(eval(*f, {0.5})[0], 0.0);
}

}  // namespace
}  // namespace vandrel::pdf
