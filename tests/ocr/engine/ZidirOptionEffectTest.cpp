// Each recognition switch on a degraded page where it must make a measurable
// difference: pages are cut to a band of their lines to keep the runs short, and
// recognition is scored by how many recognised words are words of the page's
// ground truth (a cut page has no ground truth of its own).
#include <Corpus.h>
#include <allheaders.h>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <set>
#include <sstream>

#include "ZidirTestSupport.h"

namespace zidir_test {
namespace {

using vandrel::testing::corpusFile;

struct PixFree {
  void operator()(Pix* pix) const { pixDestroy(&pix); }
};
using Image = std::unique_ptr<Pix, PixFree>;

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) {
    out.push_back(w);
  }
  return out;
}

struct Score {
  size_t words = 0;  // recognised
  size_t known = 0;  // of them, words of the ground truth
};

Score score(const std::string& text, const std::string& truth) {
  const auto truthWords = words(truth);
  const std::set<std::string> known(truthWords.begin(), truthWords.end());
  Score s;
  for (const auto& w : words(text)) {
    ++s.words;
    s.known += known.count(w);
  }
  return s;
}

class OptionEffectTest : public EngineTest {
 protected:
  // The band of the image from top * height to (top + share) * height, as PNG.
  std::filesystem::path band(const std::filesystem::path& image, float top, float share) {
    Image pix(pixRead(image.c_str()));
    EXPECT_TRUE(pix);
    if (!pix) {
      return {};
    }
    const int w = pixGetWidth(pix.get());
    const int h = pixGetHeight(pix.get());
    BOX* box = boxCreate(0, static_cast<int>(h * top), w, static_cast<int>(h * share));
    Image cut(pixClipRectangle(pix.get(), box, nullptr));
    boxDestroy(&box);
    const auto path = tempDir_ / "band.png";
    EXPECT_EQ(pixWrite(path.c_str(), cut.get(), IFF_PNG), 0);
    return path;
  }

  std::string recognise(const std::filesystem::path& image,
                        const std::vector<std::pair<std::string, std::string>>& options) {
    for (const auto& [path, value] : options) {
      EXPECT_EQ(setOption(path, value), ZIDIR_OK) << path;
    }
    EXPECT_EQ(loadFile(image), ZIDIR_OK);
    EXPECT_EQ(Img_OCR(img_, 0, 255, ZIDIR_OCR_SYNC), ZIDIR_OK);
    return pageText();
  }
};

// The image-preparation switches, each off and on, on a page with the fault it
// repairs. Off, most words are lost or garbled; on, they are read.
TEST_F(OptionEffectTest, PreparationSwitchesRepairTheirFault) {
  const struct {
    const char* image;
    const char* truth;
    const char* language;
    float top;  // the band of the page recognised
    float share;
    std::vector<std::pair<std::string, std::string>> on;
    std::vector<std::pair<std::string, std::string>> off;
  } cases[] = {
      {"ocr/synth/pl-man-p2.100dpi.png", "ocr/synth/pl-man-p2.gt.txt", "Polish", 0.0f, 1.0f,
       {{"ImgAlizer/AutoScale", "1"}, {"ImgAlizer/ScaleFactor", "1.0"}},
       {{"ImgAlizer/AutoScale", "0"}}},
      {"ocr/synth/tr-man-p2.scanlike-rot3.jpg", "ocr/synth/tr-man-p2.gt.txt", "Turkish", 0.3f, 0.3f,
       {{"ImgAlizer/SkewAngle", "360"}},
       {{"ImgAlizer/SkewAngle", "0"}}},
      {"ocr/synth/de-cp-p1.rot180.png", "ocr/synth/de-cp-p1.gt.txt", "German", 0.3f, 0.3f,
       {{"ImgAlizer/AutoRotate", "1"}},
       {{"ImgAlizer/AutoRotate", "0"}}},
      {"ocr/synth/pl-man-p1.rot270.png", "ocr/synth/pl-man-p1.gt.txt", "Polish", 0.3f, 0.3f,
       {{"ImgAlizer/AutoRotate", "1"}},
       {{"ImgAlizer/AutoRotate", "0"}}},
      {"ocr/synth/pl-man-p2.speckle-g4.tif", "ocr/synth/pl-man-p2.gt.txt", "Polish", 0.3f, 0.3f,
       {{"ImgAlizer/NoiseFilter", "1"}},
       {{"ImgAlizer/NoiseFilter", "0"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.image) + " " + c.on.front().first);
    VANDREL_REQUIRE_CORPUS_FILE(corpusFile(c.image));
    const auto image = band(corpusFile(c.image), c.top, c.share);
    selectLanguages({c.language});
    const std::string offText = recognise(image, c.off);
    const std::string onText = recognise(image, c.on);
    const std::string truth = readText(corpusFile(c.truth));
    // A band cuts the words at its edges, which turned pages have on every line.
    const Score off = score(offText, truth);
    const Score on = score(onText, truth);
    EXPECT_GE(on.known, 20u);
    if (c.share == 1.0f) {
      EXPECT_LT(characterErrorRate(onText, truth) * 3, characterErrorRate(offText, truth));
    } else {
      EXPECT_GE(on.known * 4, on.words) << "a fair share of the words on are real words";
      EXPECT_GT(on.known, off.known * 2) << "off: " << off.known << " of " << off.words;
    }
  }
}

// On a ruled table, line removal drops the strings of bars and dashes read from
// the rules and loses no cell text.
TEST_F(OptionEffectTest, LineRemovalDropsRulesAndKeepsCells) {
  const auto file = corpusFile("ocr/synth/en-table-p1.300dpi.png");
  VANDREL_REQUIRE_CORPUS_FILE(file);
  const auto image = band(file, 0.0f, 0.5f);
  const std::string truth = readText(corpusFile("ocr/synth/en-table-p1.gt.txt"));
  selectLanguages({"English"});
  const Score off = score(recognise(image, {{"PixLines/RemoveLines", "0"}}), truth);
  const Score on = score(recognise(image, {{"PixLines/RemoveLines", "1"},
                                           {"PixLines/FindHorLines", "1"},
                                           {"PixLines/FindVerLines", "1"}}),
                         truth);
  EXPECT_GE(on.known, off.known);
  EXPECT_LT(on.words - on.known, off.words - off.known);
  EXPECT_LE(on.words - on.known, 3u);
}

// Barcodes drawn by zxing-cpp's writer beside a band of text are decoded into
// the page's text, each as a paragraph of its own, only with the switch on.
TEST_F(OptionEffectTest, BarcodesAreDecodedIntoTheText) {
  const auto file = corpusFile("ocr/synth/en-man-p1.300dpi.png");
  VANDREL_REQUIRE_CORPUS_FILE(file);
  Image text(pixRead(band(file, 0.1f, 0.15f).c_str()));
  ASSERT_TRUE(text);
  Image grey(pixConvertTo8(text.get(), 0));
  const int width = pixGetWidth(grey.get());
  Image page(pixCreate(width, pixGetHeight(grey.get()) + 700, 8));
  pixSetAll(page.get());
  pixRasterop(page.get(), 0, 0, width, pixGetHeight(grey.get()), PIX_SRC, grey.get(), 0, 0);
  const struct {
    ZXing::BarcodeFormat format;
    const char* content;
    int w;
    int h;
  } codes[] = {
      {ZXing::BarcodeFormat::EAN13, "4006381333931", 500, 250},
      {ZXing::BarcodeFormat::Code128, "VANDREL-42", 600, 250},
      {ZXing::BarcodeFormat::QRCode, "Order 7 ships today", 400, 400},
  };
  int x = 150;
  for (const auto& code : codes) {
    const auto matrix = ZXing::MultiFormatWriter(code.format).setMargin(10).encode(
        std::wstring(code.content, code.content + std::strlen(code.content)), code.w, code.h);
    for (int y = 0; y < matrix.height(); ++y) {
      for (int i = 0; i < matrix.width(); ++i) {
        if (matrix.get(i, y)) {
          pixSetPixel(page.get(), x + i, pixGetHeight(grey.get()) + 150 + y, 0);
        }
      }
    }
    x += matrix.width() + 200;
  }
  const auto path = tempDir_ / "barcodes.png";
  ASSERT_EQ(pixWrite(path.c_str(), page.get(), IFF_PNG), 0);
  selectLanguages({"English"});

  const std::string off = recognise(path, {{"Zoning/FindBarcodes", "0"}});
  const std::string on = recognise(path, {{"Zoning/FindBarcodes", "1"}});
  for (const auto& code : codes) {
    EXPECT_NE(on.find(std::string("\n") + code.content + "\n\n"), std::string::npos)
        << code.content << " in:\n" << on;
    EXPECT_EQ(off.find(code.content), std::string::npos) << code.content;
  }
  EXPECT_GE(score(on, readText(corpusFile("ocr/synth/en-man-p1.gt.txt"))).known, 20u);
}

// A page printed with digits inside words: the switch repairs them and leaves
// real numbers alone.
TEST_F(OptionEffectTest, MixedLettersAndDigitsAreRepaired) {
  const std::filesystem::path image = VANDREL_ENGINE_TEST_DATA "/mixed-words.png";
  selectLanguages({"English"});
  const std::string off = recognise(image, {{"WordAlizer/CorrectMixed", "0"}});
  const std::string on = recognise(image, {{"WordAlizer/CorrectMixed", "1"}});
  EXPECT_NE(off.find("he11o"), std::string::npos) << off;
  EXPECT_NE(on.find("hello"), std::string::npos) << on;
  EXPECT_NE(on.find("System"), std::string::npos) << on;
  EXPECT_NE(on.find(" 12 jobs"), std::string::npos) << on;
  EXPECT_NE(on.find("8th"), std::string::npos) << on;
}

}  // namespace
}  // namespace zidir_test
