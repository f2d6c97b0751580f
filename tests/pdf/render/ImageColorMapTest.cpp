// Image sample tables: decode arrays, Indexed and Separation folding, masks.
#include <gtest/gtest.h>

#include "TvdPDDeviceColorSpaces.h"
#include "TvdPDExponentialFunction.h"
#include "TvdPDImageColorMap.h"
#include "TvdPDIndexedColorSpace.h"
#include "TvdPDParser.h"
#include "TvdPDSeparationColorSpace.h"

namespace vandrel::pdf {
namespace {

constexpr int64_t kOne = 65536;

TEST(ImageColorMap, DecodeArraysAndDefaults) {
  const TvdPDDeviceGrayColorSpace gray;
  const auto inverted = TvdPDParser::ParseText("[1 0]");
  const TvdPDImageColorMap map(8, &gray, inverted.get());
  ASSERT_TRUE(map.IsOk());
  const uint8_t samples[] = {0, 255, 51};
  int64_t g = -1;
  map.GetGray(samples, 0, g);
  EXPECT_EQ(g, kOne);
  map.GetGray(samples, 1, g);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(map.GetDecodeLow(0), 1);
  EXPECT_EQ(map.GetDecodeHigh(0), 0);

  // Default ranges, 4 bits per component: 15 is full intensity.
  const TvdPDDeviceRGBColorSpace rgb;
  const TvdPDImageColorMap four(4, &rgb, nullptr);
  const uint8_t px[] = {15, 0, 5};
  TvdRGB out;
  four.GetRGB(px, 0, out);
  EXPECT_EQ(out.R, kOne);
  EXPECT_EQ(out.G, 0);
  EXPECT_EQ(out.B, kOne / 3);
  TvdColor color;
  four.GetColor(px, color);
  EXPECT_EQ(color.Comps[2], kOne / 3);

  // A pixel that does not fit in the row leaves the result alone.
  out = {7, 7, 7};
  four.GetRGB(px, 1, out);
  EXPECT_EQ(out.R, 7);

  // A /Decode of the wrong shape or kind is refused.
  for (const char* bad : {"[0 1]", "[0 1 0 1 0]", "/Decode", "[0 1 0 1 0 /x]"}) {
    const auto obj = TvdPDParser::ParseText(bad);
    EXPECT_FALSE(TvdPDImageColorMap(8, &rgb, obj.get()).IsOk()) << bad;
  }
}

TEST(ImageColorMap, MasksIndexedAndSeparation) {
  // An image mask: bits -1 is 1, one component, no space.
  const TvdPDImageColorMap mask(-1, nullptr, nullptr);
  ASSERT_TRUE(mask.IsOk());
  EXPECT_EQ(mask.GetNumberOfBits(), 1);
  const uint8_t bit[] = {1};
  int64_t g = -1;
  mask.GetGray(bit, 0, g);
  EXPECT_EQ(g, kOne);
  TvdRGB untouched{5, 5, 5};
  mask.GetRGB(bit, 0, untouched);
  EXPECT_EQ(untouched.R, 5);

  // A 2-bit Indexed image: the sample is the index.
  const TvdPDIndexedColorSpace indexed(std::make_unique<TvdPDDeviceRGBColorSpace>(), 3,
                                       {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
  const TvdPDImageColorMap pal(2, &indexed, nullptr);
  const uint8_t idx[] = {2, 3, 9};
  TvdRGB out;
  pal.GetRGB(idx, 0, out);
  EXPECT_EQ(out.G, kOne);
  pal.GetRGB(idx, 1, out);
  EXPECT_EQ(out.B, kOne);
  pal.GetRGB(idx, 2, out);  // beyond hival: clamped to the last entry
  EXPECT_EQ(out.B, kOne);
  EXPECT_EQ(out.R, 0);
  // Decode [3 0] reverses the palette.
  const auto rev = TvdPDParser::ParseText("[3 0]");
  const TvdPDImageColorMap reversed(2, &indexed, rev.get());
  reversed.GetRGB(idx, 1, out);
  EXPECT_EQ(out.R + out.G + out.B, 0);

  // A Separation image folds its tint transform into the tables.
  const TvdPDSeparationColorSpace sep(
      "Spot", std::make_unique<TvdPDDeviceRGBColorSpace>(),
      std::make_unique<TvdPDExponentialFunction>(std::vector<double>{0, 1}, std::vector<double>{},
                                                 std::vector<double>{1, 1, 1},
                                                 std::vector<double>{0, 0.5, 1}, 1.0));
  const TvdPDImageColorMap spot(8, &sep, nullptr);
  const uint8_t tint[] = {255, 0};
  spot.GetRGB(tint, 0, out);
  EXPECT_EQ(out.R, 0);
  EXPECT_EQ(out.G, kOne / 2);
  EXPECT_EQ(out.B, kOne);
  spot.GetRGB(tint, 1, out);
  EXPECT_EQ(out.R, kOne);
}

}  // namespace
}  // namespace vandrel::pdf
