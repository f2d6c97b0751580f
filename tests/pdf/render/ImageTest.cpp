// Decoding images into pictures: depths, /Decode, colour spaces, every kind of
// mask, inline images, the size cap and damaged data. Images are read from
// small documents so that masks can be referenced the way files do it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PdfBuilder.h"
#include "TvdMemoryStream.h"
#include "TvdPDBaseDoc.h"
#include "TvdPDFilterManager.h"
#include "TvdPDImage.h"
#include "TvdPDParser.h"
#include "TvdPDResource.h"
#include "TvdPDStream.h"

namespace vandrel::pdf {
namespace {

struct Object {
  int num;
  std::string dict;  // stream dictionary entries (Length is added)
  std::string data;
};

// A document whose object 1 is the image; the others are its masks.
class ImageDocument {
 public:
  explicit ImageDocument(const std::vector<Object>& objects) {
    testing::PdfBuilder pdf;
    for (const Object& o : objects) {
      pdf.Stream(o.num, o.dict, o.data);
    }
    pdf.ClassicXRef("/Size " + std::to_string(objects.size() + 1));
    FDoc.LoadDocument(pdf.MakeStream(), "");
    FImage = std::make_unique<TvdPDImage>(&FDoc, nullptr, As<TvdPDStream>(FDoc.GetObject(1)));
  }
  TvdPDImage& Image() { return *FImage; }

 private:
  TvdPDBaseDoc FDoc;
  std::unique_ptr<TvdPDImage> FImage;
};

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) {
    s.push_back(static_cast<char>(v));
  }
  return s;
}

std::vector<uint32_t> argbPixels(const TvdPixelBuffer& b) {
  std::vector<uint32_t> out;
  for (int y = 0; y < b.Height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(b.Row(y));
    out.insert(out.end(), row, row + b.Width);
  }
  return out;
}

std::vector<uint8_t> alphaPixels(const TvdPixelBuffer& b) {
  std::vector<uint8_t> out;
  for (int y = 0; y < b.Height; ++y) {
    out.insert(out.end(), b.Row(y), b.Row(y) + b.Width);
  }
  return out;
}

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kClear = 0;
constexpr int64_t kNoCap = int64_t{1} << 40;

struct ColourCase {
  const char* name;
  std::vector<Object> objects;
  int64_t maxPixels;
  int width;
  int height;
  std::vector<uint32_t> pixels;
};

const char* const kGray = "/Subtype /Image /ColorSpace /DeviceGray ";
const char* const kRGB = "/Subtype /Image /ColorSpace /DeviceRGB ";

TEST(ImageDecoding, ColourPicturesMatchTheirSamples) {
  const std::vector<ColourCase> cases = {
      {"1 bit: 0 black, 1 white; rows start on byte boundaries",
       {{1, std::string(kGray) + "/Width 3 /Height 2 /BitsPerComponent 1", bytes({0xA0, 0x40})}},
       kNoCap,
       3,
       2,
       {kWhite, kBlack, kWhite, kBlack, kWhite, kBlack}},
      {"1 bit with /Decode [1 0]",
       {{1, std::string(kGray) + "/Width 3 /Height 1 /BitsPerComponent 1 /Decode [1 0]",
         bytes({0xA0})}},
       kNoCap,
       3,
       1,
       {kBlack, kWhite, kBlack}},
      {"2 bits",
       {{1, std::string(kGray) + "/Width 3 /Height 1 /BitsPerComponent 2", bytes({0x1B})}},
       kNoCap,
       3,
       1,
       {kBlack, 0xFF555555, 0xFFAAAAAA}},
      {"4 bits, two bytes per row",
       {{1, std::string(kGray) + "/Width 3 /Height 2 /BitsPerComponent 4",
         bytes({0x0F, 0x80, 0xF0, 0x00})}},
       kNoCap,
       3,
       2,
       {kBlack, kWhite, 0xFF888888, kWhite, kBlack, kBlack}},
      {"16 bits: the high byte counts",
       {{1, std::string(kGray) + "/Width 2 /Height 1 /BitsPerComponent 16",
         bytes({0xFF, 0xFF, 0x80, 0x7F})}},
       kNoCap,
       2,
       1,
       {kWhite, 0xFF808080}},
      {"8-bit RGB, clamped by /Decode instead of wrapped",
       {{1, std::string(kRGB) + "/Width 2 /Height 1 /BitsPerComponent 8 /Decode [0 2 0 1 0 1]",
         bytes({255, 0, 0, 128, 0, 255})}},
       kNoCap,
       2,
       1,
       {kRed, 0xFFFF00FF}},
      {"a /Decode of the wrong length is ignored",
       {{1, std::string(kGray) + "/Width 2 /Height 1 /BitsPerComponent 8 /Decode [1 0 1 0]",
         bytes({0, 255})}},
       kNoCap,
       2,
       1,
       {kBlack, kWhite}},
      {"Indexed: indices above hival take the last entry",
       {{1,
         "/Subtype /Image /ColorSpace [/Indexed /DeviceRGB 1 <FF00000000FF>] /Width 3 /Height 1 "
         "/BitsPerComponent 8",
         bytes({0, 1, 200})}},
       kNoCap,
       3,
       1,
       {kRed, kBlue, kBlue}},
      {"ICCBased takes its alternate from /N",
       {{1, "/Subtype /Image /ColorSpace [/ICCBased 2 0 R] /Width 1 /Height 1 /BitsPerComponent 8",
         bytes({0, 0, 255})},
        {2, "/N 3", "profile"}},
       kNoCap,
       1,
       1,
       {kBlue}},
      {"colour key: R, G and B all within [0, 10] are transparent",
       {{1, std::string(kRGB) + "/Width 3 /Height 1 /BitsPerComponent 8 /Mask [0 10 0 10 0 10]",
         bytes({10, 10, 10, 11, 0, 0, 0, 0, 0})}},
       kNoCap,
       3,
       1,
       {kClear, 0xFF0B0000, kClear}},
      {"colour key on 16-bit raw samples",
       {{1, std::string(kGray) + "/Width 2 /Height 1 /BitsPerComponent 16 /Mask [0 255]",
         bytes({0x00, 0xFF, 0x01, 0x00})}},
       kNoCap,
       2,
       1,
       {kClear, 0xFF010101}},
      {"stencil /Mask of another size: the picture takes the larger size",
       {{1, std::string(kRGB) + "/Width 1 /Height 1 /BitsPerComponent 8 /Mask 2 0 R",
         bytes({255, 0, 0})},
        {2, "/Subtype /Image /ImageMask true /Width 4 /Height 2", bytes({0x50, 0xC0})}},
       kNoCap,
       4,
       2,
       {kRed, kClear, kRed, kClear, kClear, kClear, kRed, kRed}},
      {"soft mask with /Matte: colours un-premultiplied from white",
       {{1, std::string(kRGB) + "/Width 2 /Height 1 /BitsPerComponent 8 /SMask 2 0 R",
         bytes({255, 127, 127, 255, 255, 255})},
        {2, std::string(kGray) + "/Width 2 /Height 1 /BitsPerComponent 8 /Matte [1 1 1]",
         bytes({128, 0})}},
       kNoCap,
       2,
       1,
       {0x80800000, kClear}},
      {"soft mask /Decode [1 0], larger than the image, wins over /Mask",
       {{1, std::string(kGray) + "/Width 1 /Height 1 /BitsPerComponent 1 /SMask 2 0 R /Mask [0 1]",
         bytes({0x80})},
        {2, std::string(kGray) + "/Width 2 /Height 1 /BitsPerComponent 8 /Decode [1 0]",
         bytes({0, 255})}},
       kNoCap,
       2,
       1,
       {kWhite, kClear}},
      {"over the cap: box averages of a smaller picture",
       {{1, std::string(kGray) + "/Width 4 /Height 4 /BitsPerComponent 8",
         bytes({0, 0, 255, 255, 0, 0, 255, 255, 100, 100, 50, 50, 100, 100, 50, 50})}},
       4,
       2,
       2,
       {kBlack, kWhite, 0xFF646464, 0xFF323232}},
      {"CCITT data without /BitsPerComponent are one bit deep",
       {{1,
         std::string(kGray) + "/Width 8 /Height 1 /Filter /CCITTFaxDecode "
                              "/DecodeParms << /K -1 /Columns 8 >>",
         bytes({0x26, 0xAE, 0x00, 0x20, 0x02})}},
       kNoCap,
       8,
       1,
       {kBlack, kBlack, kBlack, kBlack, kWhite, kWhite, kWhite, kWhite}},
      {"short data: missing samples are zero",
       {{1, std::string(kGray) + "/Width 2 /Height 2 /BitsPerComponent 8", bytes({255, 255, 255})}},
       kNoCap,
       2,
       2,
       {kWhite, kWhite, kWhite, kBlack}},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    ImageDocument doc(c.objects);
    const auto picture = doc.Image().DecodePixels(c.maxPixels);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->PixelFormat, TvdPixelBuffer::Format::ARGB32Premultiplied);
    EXPECT_EQ(picture->Width, c.width);
    EXPECT_EQ(picture->Height, c.height);
    EXPECT_EQ(argbPixels(*picture), c.pixels);
  }
}

TEST(ImageDecoding, ImageMasksAreAlphaWhereTheyPaint) {
  const struct {
    const char* entries;
    std::string data;
    int64_t maxPixels;
    std::vector<uint8_t> alpha;
  } cases[] = {
      {"/Width 4 /Height 1", bytes({0x50}), kNoCap, {255, 0, 255, 0}},
      {"/Width 4 /Height 1 /Decode [1 0]", bytes({0x50}), kNoCap, {0, 255, 0, 255}},
      {"/Width 4 /Height 1 /BitsPerComponent 8", bytes({0x50}), kNoCap, {255, 0, 255, 0}},
      {"/Width 4 /Height 1", bytes({0x30}), 2, {255, 0}},
      {"/Width 4 /Height 1", "", kNoCap, {255, 255, 255, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    ImageDocument doc({{1, std::string("/Subtype /Image /ImageMask true ") + c.entries, c.data}});
    EXPECT_TRUE(doc.Image().GetImageMask());
    const auto picture = doc.Image().DecodePixels(c.maxPixels);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->PixelFormat, TvdPixelBuffer::Format::A8);
    EXPECT_EQ(alphaPixels(*picture), c.alpha);
  }
}

TEST(ImageDecoding, UndrawableImagesGiveNothing) {
  for (const char* entries : {
           "/Width 0 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray",
           "/Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray",
           "/Width 1 /Height 1.5 /BitsPerComponent 8 /ColorSpace /DeviceGray",
           "/Width 1 /Height 1 /BitsPerComponent 3 /ColorSpace /DeviceGray",
           "/Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /Unknown",
           "/Width 2000000000 /Height 2000000000 /BitsPerComponent 8 /ColorSpace /DeviceRGB",
       }) {
    SCOPED_TRACE(entries);
    ImageDocument doc({{1, std::string("/Subtype /Image ") + entries, bytes({1, 2, 3})}});
    EXPECT_FALSE(doc.Image().DecodePixels(kNoCap).has_value());
  }
}

TEST(ImageDecoding, HugeImagesAreDecodedWithinTheCap) {
  // 20000 x 20000 declared with three rows of data: the picture has at most
  // the asked pixels, the rows past the data are zero samples.
  ImageDocument doc({{1, std::string(kGray) + "/Width 20000 /Height 20000 /BitsPerComponent 1",
                      std::string(3 * 2500, '\xFF')}});
  const auto picture = doc.Image().DecodePixels(1000000);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->Width, 1000);
  EXPECT_EQ(picture->Height, 1000);
  EXPECT_EQ(argbPixels(*picture)[0], 0xFF262626);  // 60 of 400 source pixels white
  EXPECT_EQ(argbPixels(*picture).back(), kBlack);
}

// A reduced picture shows the average colour of each box of source pixels, whether the
// samples are converted first or averaged first (1-bit images, costly spaces).
TEST(ImageDecoding, ReducedPicturesAverageTheirColours) {
  const struct {
    const char* name;
    std::string dict;
    std::string data;
    int tolerance;  // averaged samples of a nonlinear conversion come near, for near colours
  } cases[] = {
      {"1-bit grey, Decode [1 0]",
       std::string(kGray) + "/Width 2 /Height 2 /BitsPerComponent 1 /Decode [1 0]",
       bytes({0x80, 0x00}), 1},
      {"1-bit two colours",
       "/Subtype /Image /ColorSpace [/Indexed /DeviceRGB 1 <FF00000000FF>] /Width 2 /Height 1 "
       "/BitsPerComponent 1",
       bytes({0x40}), 1},
      {"8-bit RGB", std::string(kRGB) + "/Width 2 /Height 1 /BitsPerComponent 8",
       bytes({255, 0, 0, 0, 0, 255}), 1},
      {"8-bit CMYK",
       "/Subtype /Image /ColorSpace /DeviceCMYK /Width 2 /Height 1 /BitsPerComponent 8",
       bytes({0, 0, 0, 0, 60, 120, 0, 30}), 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImageDocument doc({{1, c.dict, c.data}});
    const auto full = doc.Image().DecodePixels(kNoCap);
    const auto reduced = doc.Image().DecodePixels(1);
    ASSERT_TRUE(full.has_value() && reduced.has_value());
    ASSERT_EQ(reduced->Width * reduced->Height, 1);
    const uint32_t p = argbPixels(*reduced)[0];
    EXPECT_EQ(p >> 24, 255u);
    const auto pixels = argbPixels(*full);
    for (int shift : {16, 8, 0}) {
      double sum = 0;
      for (uint32_t q : pixels) {
        sum += (q >> shift) & 0xFF;
      }
      EXPECT_NEAR(static_cast<double>((p >> shift) & 0xFF),
                  sum / static_cast<double>(pixels.size()), c.tolerance + 0.5)
          << shift;
    }
  }
}

TEST(ImageDecoding, InlineImagesReadAbbreviationsAndNamedSpaces) {
  const auto resourceDict =
      TvdPDParser::ParseText("<< /ColorSpace << /CS0 [/Indexed /DeviceRGB 1 <FF00000000FF>] >> >>");
  TvdPDResource resources(As<TvdPDDictionary>(resourceDict.get()));
  const struct {
    const char* dict;
    std::string data;
    std::vector<uint32_t> pixels;
  } cases[] = {
      {"<< /W 2 /H 1 /BPC 8 /CS /RGB /F /AHx >>", "FF0000 0000FF>", {kRed, kBlue}},
      {"<< /W 2 /H 1 /BPC 1 /CS /G /D [1 0] >>", bytes({0x80}), {kBlack, kWhite}},
      {"<< /W 2 /H 1 /BPC 8 /CS /CS0 /F [/A85] >>", "!!*~>", {kRed, kBlue}},
      {"<< /W 2 /H 1 /BPC 8 /CS [/I /RGB 1 <FF00000000FF>] >>", bytes({1, 0}), {kBlue, kRed}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dict);
    std::shared_ptr<TvdPDDictionary> dict(
        As<TvdPDDictionary>(TvdPDParser::ParseText(c.dict).release()));
    auto stream = TvdPDFilterManager::GetFilter(dict, std::make_unique<TvdMemoryStream>(c.data));
    TvdPDImage image(nullptr, &resources, std::move(stream));
    EXPECT_TRUE(image.GetIsInlineImage());
    const auto picture = image.DecodePixels(kNoCap);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(argbPixels(*picture), c.pixels);
  }
}

// A 4 x 2 JPEG 2000 image (lossless) with an opacity channel: red, green, blue and black
// with opacities 255, 0, 128, 255, then white, white, black and red with 255, 64, 0, 255.
constexpr const char* kJPXWithAlpha =
    "0000000c6a5020200d0a870a00000014667479706a703220000000006a7032200000004f6a70326800000016"
    "6968647200000002000000040004070700000000000f636f6c72010000000000100000002263646566000400"
    "0000000001000100000002000200000003000300010000000000b26a703263ff4fff51003200000000000400"
    "0000020000000000000000000000040000000200000000000000000004070101070101070101070101ff5200"
    "0c00000001010004040001ff5c00044040ff640025000143726561746564206279204f70656e4a5045472076"
    "657273696f6e20322e352e30ff90000a0000000000370001ff93df8050144ec3d75c5cee1c3a3fdf80280e19"
    "6d857fdf802002f0c03fdf80500e7043ee354696014d4cffd9";

TEST(ImageDecoding, JPXOpacityIsTheSoftMaskWithSMaskInData) {
  const struct {
    const char* entry;
    std::vector<uint32_t> pixels;
  } cases[] = {
      {"", {kRed, 0xFF00FF00, kBlue, kBlack, kWhite, kWhite, kBlack, kRed}},
      {"/SMaskInData 0", {kRed, 0xFF00FF00, kBlue, kBlack, kWhite, kWhite, kBlack, kRed}},
      {"/SMaskInData 1", {kRed, kClear, 0x80000080, kBlack, kWhite, 0x40404040, kClear, kRed}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    ImageDocument doc({{1,
                        std::string("/Type /XObject /Subtype /Image /Width 4 /Height 2 "
                                    "/Filter [/ASCIIHexDecode /JPXDecode] ") +
                            c.entry,
                        kJPXWithAlpha}});
    // Drawn twice: the soft mask is made again for each decoding.
    for (int pass = 0; pass < 2; ++pass) {
      const auto picture = doc.Image().DecodePixels(kNoCap);
      ASSERT_TRUE(picture.has_value());
      EXPECT_EQ(argbPixels(*picture), c.pixels);
    }
  }
}

}  // namespace
}  // namespace vandrel::pdf
