// Recognition with every switch on, as the wizard starts it, on whole degraded
// pages: speckled bilevel scans, skewed scan-like pages and ruled tables, each
// within the character error rate the engine reaches on it; and a page region
// that holds only JPEG noise, which must read as no text at all.
#include <Corpus.h>
#include <allheaders.h>

#include "ZidirTestSupport.h"

namespace zidir_test {
namespace {

using vandrel::testing::corpusFile;

struct PixFree {
  void operator()(Pix* pix) const { pixDestroy(&pix); }
};
using Image = std::unique_ptr<Pix, PixFree>;

class DegradedPageTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    const std::pair<const char*, const char*> wizard[] = {
        {"Zoning/FindBarcodes", "1"},
        {"ImgAlizer/Inversion", "2"},
        {"Zoning/DetectInversion", "1"},
        {"Main/GrayMode", "0"},
        {"Main/FastMode", "0"},
        {"Binarizer/SimpleThr", "255"},
        {"WordAlizer/TextQual", "-1"},
        {"ImgAlizer/SkewAngle", "360"},
        {"ImgAlizer/AutoRotate", "1"},
        {"ImgAlizer/NoiseFilter", "1"},
        {"PixLines/RemoveLines", "1"},
        {"PixLines/FindHorLines", "1"},
        {"PixLines/FindVerLines", "1"},
        {"WordAlizer/CorrectMixed", "1"},
        {"Dictionaries/UseDictionary", "1"},
        {"ImgAlizer/AutoScale", "1"},
        {"ImgAlizer/ScaleFactor", "1.0"},
    };
    for (const auto& [path, value] : wizard) {
      ASSERT_EQ(setOption(path, value), ZIDIR_OK) << path;
    }
  }

  std::string recognise(const std::filesystem::path& image) {
    EXPECT_EQ(loadFile(image), ZIDIR_OK);
    EXPECT_EQ(Img_OCR(img_, 0, 111, ZIDIR_OCR_SYNC), ZIDIR_OK);
    EXPECT_EQ(Img_OCR(img_, 0, 255, ZIDIR_OCR_SYNC), ZIDIR_OK);
    return pageText();
  }

  // A scan-like copy of a clean page: turned by degrees, blurred, its contrast
  // lowered and saved as JPEG of quality 70.
  std::filesystem::path scanLike(const std::filesystem::path& clean, float degrees) {
    Image page(pixRead(clean.c_str()));
    EXPECT_TRUE(page);
    Image grey(pixConvertTo8(page.get(), 0));
    Image turned(pixRotate(grey.get(), degrees * 3.14159265f / 180.0f, L_ROTATE_AREA_MAP,
                           L_BRING_IN_WHITE, 0, 0));
    Image blurred(pixBlockconv(turned.get(), 1, 1));
    // Black becomes 60, white 220.
    Image faded(pixGammaTRC(nullptr, blurred.get(), 1.0f, -70, 290));
    const auto path = tempDir_ / "scan-like.jpg";
    EXPECT_EQ(pixWriteJpeg(path.c_str(), faded.get(), 70, 0), 0);
    return path;
  }
};

TEST_F(DegradedPageTest, DegradedPagesStayWithinTheirErrorRate) {
  const struct {
    const char* image;
    const char* truth;
    const char* language;
    double maxRate;
  } cases[] = {
      {"ocr/synth/pl-man-p2.speckle-g4.tif", "ocr/synth/pl-man-p2.gt.txt", "Polish", 0.03},
      // Speckle merged into the table's rules still costs some cells.
      {"ocr/synth/en-table-p1.speckle-g4.tif", "ocr/synth/en-table-p1.gt.txt", "English", 0.15},
      {"ocr/synth/pl-man-p1.scanlike-rot3.jpg", "ocr/synth/pl-man-p1.gt.txt", "Polish", 0.02},
      {"ocr/synth/tr-man-p2.scanlike-rot3.jpg", "ocr/synth/tr-man-p2.gt.txt", "Turkish", 0.02},
      {"ocr/synth/en-table-p1.300dpi-g4.tif", "ocr/synth/en-table-p1.gt.txt", "English", 0.02},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    VANDREL_REQUIRE_CORPUS_FILE(corpusFile(c.image));
    selectLanguages({c.language});
    const std::string text = recognise(corpusFile(c.image));
    EXPECT_LE(characterErrorRate(text, readText(corpusFile(c.truth))), c.maxRate) << text;
  }
}

// A ruled table scanned 3 degrees askew: the rows are read in order down to the
// last one, and the empty lower half of the page adds nothing.
TEST_F(DegradedPageTest, SkewedScanLikeTableIsReadToTheLastRow) {
  const auto clean = corpusFile("ocr/synth/en-table-p1.300dpi.png");
  VANDREL_REQUIRE_CORPUS_FILE(clean);
  selectLanguages({"English"});
  const std::string text = recognise(scanLike(clean, 3.0f));
  EXPECT_LE(characterErrorRate(text, readText(corpusFile("ocr/synth/en-table-p1.gt.txt"))), 0.10)
      << text;
}

// A page whose upper part is text and whose lower part is light grey noise saved
// as a coarse JPEG reads the same as the page with the lower part left white.
TEST_F(DegradedPageTest, NoiseRegionYieldsNoText) {
  const auto file = corpusFile("ocr/synth/en-man-p1.300dpi.png");
  VANDREL_REQUIRE_CORPUS_FILE(file);
  Image source(pixRead(file.c_str()));
  ASSERT_TRUE(source);
  Image grey(pixConvertTo8(source.get(), 0));
  const int width = pixGetWidth(grey.get());
  const int height = pixGetHeight(grey.get());
  const int textHeight = height / 5;
  auto page = [&](bool noisy) {
    Image made(pixCreate(width, height, 8));
    pixSetAll(made.get());
    pixRasterop(made.get(), 0, 0, width, textHeight, PIX_SRC, grey.get(), 0, 0);
    // Noise of a cheap scanner: grey 150 .. 250.
    uint32_t seed = 12345;
    for (int y = textHeight + 40; noisy && y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        seed = seed * 1103515245u + 12345u;
        pixSetPixel(made.get(), x, y, 150 + (seed >> 16) % 101);
      }
    }
    const auto path = tempDir_ / (noisy ? "noisy.jpg" : "white.jpg");
    EXPECT_EQ(pixWriteJpeg(path.c_str(), made.get(), 20, 0), 0);
    return path;
  };
  selectLanguages({"English"});
  const std::string white = recognise(page(false));
  const std::string noisy = recognise(page(true));
  EXPECT_GE(white.size(), 200u);
  EXPECT_LE(characterErrorRate(noisy, white), 0.01) << noisy;
}

}  // namespace
}  // namespace zidir_test
