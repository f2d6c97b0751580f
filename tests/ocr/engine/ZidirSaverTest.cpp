// Savers and Ocr_ProcessPages through the C interface, checked with outside
// readers: pdftotext/pdffonts/qpdf for PDF, xmllint with the ALTO 4 schema, iconv
// for the code pages.
#include <Corpus.h>
#include <iconv.h>
#include <tiffio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <thread>

#include "ZidirTestSupport.h"

namespace zidir_test {
namespace {

using vandrel::testing::corpusFile;

const char* kThreePages = "ocr/synth/multipage-de-fr-ru-g4.tif";

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

std::string fromCodePage(const std::string& bytes, const char* codePage) {
  iconv_t cd = iconv_open("UTF-8", codePage);
  std::string out(bytes.size() * 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  char* o = out.data();
  size_t inLeft = bytes.size();
  size_t outLeft = out.size();
  const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  EXPECT_NE(r, static_cast<size_t>(-1)) << "not valid " << codePage;
  out.resize(out.size() - outLeft);
  return out;
}

// Plain text of our RTF: \uN? escapes decoded, \par a newline, \page a form feed.
std::string rtfText(const std::string& rtf) {
  std::u16string out;
  size_t i = rtf.find("\\fs24");
  i = i == std::string::npos ? 0 : i + 5;
  const std::u16string body = u16(rtf.substr(i));
  for (size_t k = 0; k < body.size(); ++k) {
    const char16_t c = body[k];
    if (c == u'\\') {
      size_t e = k + 1;
      if (e < body.size() && (body[e] == u'\\' || body[e] == u'{' || body[e] == u'}')) {
        out += body[e];
        k = e;
        continue;
      }
      while (e < body.size() && ((body[e] >= u'a' && body[e] <= u'z'))) ++e;
      const std::string word = utf8(body.substr(k + 1, e - k - 1));
      size_t numEnd = e;
      while (numEnd < body.size() && (body[numEnd] == u'-' || (body[numEnd] >= u'0' && body[numEnd] <= u'9'))) ++numEnd;
      if (word == "u") {
        out += static_cast<char16_t>(std::stoi(utf8(body.substr(e, numEnd - e))));
        k = numEnd;  // skips the one-character fallback
      } else {
        if (word == "par") out += u'\n';
        if (word == "page") out += u'\f';
        k = numEnd < body.size() && body[numEnd] == u' ' ? numEnd : numEnd - 1;
      }
    } else if (c != u'{' && c != u'}' && c != u'\n') {
      out += c;
    }
  }
  return utf8(out);
}

// Of the first `count` ALTO words (boxes in pixels), how many have a PDF word of
// the same text (from pdftotext -bbox, in points) whose centre falls inside the
// ALTO box; pixelsPerPoint converts the PDF's points to the ALTO's pixels.
int wordsPlaced(const std::string& bbox, const std::string& alto, double pixelsPerPoint,
                int count) {
  struct Box {
    std::string text;
    double left, top, right, bottom;
  };
  std::vector<Box> pdfWords;
  const std::regex wordPattern(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (std::sregex_iterator it(bbox.begin(), bbox.end(), wordPattern), end; it != end; ++it) {
    const double px = pixelsPerPoint;
    pdfWords.push_back({(*it)[5], std::stod((*it)[1]) * px, std::stod((*it)[2]) * px,
                        std::stod((*it)[3]) * px, std::stod((*it)[4]) * px});
  }
  const std::regex stringPattern(
      R"re(<String ID="[^"]*" HPOS="([0-9]+)" VPOS="([0-9]+)" WIDTH="([0-9]+)" HEIGHT="([0-9]+)" WC="[^"]*" CONTENT="([^"&]*)"/>)re");
  int checked = 0;
  int placed = 0;
  for (std::sregex_iterator it(alto.begin(), alto.end(), stringPattern), end;
       it != end && checked < count; ++it, ++checked) {
    const double left = std::stod((*it)[1]);
    const double top = std::stod((*it)[2]);
    const double right = left + std::stod((*it)[3]);
    const double bottom = top + std::stod((*it)[4]);
    for (const Box& word : pdfWords) {
      const double cx = (word.left + word.right) / 2;
      const double cy = (word.top + word.bottom) / 2;
      if (word.text == (*it)[5] && cx > left && cx < right && cy > top && cy < bottom) {
        ++placed;
        break;
      }
    }
  }
  EXPECT_EQ(checked, count);
  return placed;
}

// A page of a PDF rendered in grey by pdftoppm (binary PGM), one byte a pixel.
struct GreyPage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

GreyPage renderFirstPage(const std::filesystem::path& pdf, int dpi) {
  const auto stem = pdf.parent_path() / (pdf.stem().string() + "-render");
  run("pdftoppm -gray -singlefile -f 1 -l 1 -r " + std::to_string(dpi) + " '" + pdf.string() +
      "' '" + stem.string() + "'");
  const std::string pgm = readText(stem.string() + ".pgm");
  GreyPage page;
  std::istringstream header(pgm);
  std::string magic;
  int maximum = 0;
  header >> magic >> page.width >> page.height >> maximum;
  const auto start = static_cast<size_t>(header.tellg()) + 1;  // one white space
  const size_t size = static_cast<size_t>(page.width) * static_cast<size_t>(page.height);
  EXPECT_EQ(magic, "P5");
  if (magic == "P5" && pgm.size() >= start + size) {
    page.pixels.assign(pgm.begin() + static_cast<ptrdiff_t>(start),
                       pgm.begin() + static_cast<ptrdiff_t>(start + size));
  }
  return page;
}

// The share of the text layer's words of four or more characters (pdftotext -bbox,
// in points) that sit on their printed words in the rendered page. A word's box spans
// its line from the top of the tallest letter to the bottom of the deepest, so moved
// up or down by up to half its height it holds the most ink where it lies on its line;
// that place must be within a fifth of the box's height of where the box is. A page
// drawn turned or straightened the wrong way puts many boxes between lines.
double shareOnPrintedWords(const std::string& bbox, const GreyPage& page, double pixelsPerPoint) {
  const std::regex wordPattern(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">[^<]{4,}</word>)re");
  int words = 0;
  int placed = 0;
  for (std::sregex_iterator it(bbox.begin(), bbox.end(), wordPattern), end; it != end; ++it) {
    const int left = std::max(0, static_cast<int>(std::stod((*it)[1]) * pixelsPerPoint));
    const int top = static_cast<int>(std::lround(std::stod((*it)[2]) * pixelsPerPoint));
    const int right = std::min(page.width, static_cast<int>(std::stod((*it)[3]) * pixelsPerPoint));
    const int height = static_cast<int>(std::lround(std::stod((*it)[4]) * pixelsPerPoint)) - top;
    ++words;
    const auto inkInRow = [&](int y) {
      int ink = 0;
      for (int x = left; x < right; ++x) {
        ink += page.pixels[static_cast<size_t>(y) * static_cast<size_t>(page.width) +
                           static_cast<size_t>(x)] < 128;
      }
      return ink;
    };
    int bestInk = -1;
    int bestShift = 0;
    for (int shift = -height / 2; shift <= height / 2; ++shift) {
      if (top + shift < 0 || top + shift + height > page.height) {
        continue;
      }
      int ink = 0;
      for (int y = top + shift; y < top + shift + height; ++y) {
        ink += inkInRow(y);
      }
      if (ink > bestInk || (ink == bestInk && std::abs(shift) < std::abs(bestShift))) {
        bestInk = ink;
        bestShift = shift;
      }
    }
    placed += bestInk > 0 && std::abs(bestShift) * 5 < height;
  }
  return words == 0 ? 0.0 : static_cast<double>(placed) / words;
}

// A one-page TIFF whose only strip is the JPEG file as it is (JPEG compression, no
// shared tables), as a page exported from a scanned PDF is written. Grey JPEGs only.
bool writeJpegTiff(const std::vector<uint8_t>& jpeg, const std::filesystem::path& path) {
  // The frame header (SOF0) gives the size.
  size_t at = 2;
  while (at + 9 < jpeg.size() && jpeg[at + 1] != 0xC0) {
    at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
  }
  if (at + 9 >= jpeg.size() || jpeg[at + 9] != 1) {
    return false;
  }
  const uint32_t height = jpeg[at + 5] << 8 | jpeg[at + 6];
  const uint32_t width = jpeg[at + 7] << 8 | jpeg[at + 8];
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (tiff == nullptr) {
    return false;
  }
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
  TIFFSetField(tiff, TIFFTAG_JPEGTABLESMODE, 0);
  TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 300.0f);
  TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 300.0f);
  const bool written = TIFFWriteRawStrip(tiff, 0, const_cast<uint8_t*>(jpeg.data()),
                                         static_cast<tmsize_t>(jpeg.size())) >= 0;
  TIFFClose(tiff);
  return written;
}

class SaverTest : public EngineTest {
 protected:
  // Recognises every page of the loaded image into a new saver of this format in
  // the background and saves it; the file's path.
  std::filesystem::path saveAllPages(int format, const std::string& name) {
    int svr = 0;
    EXPECT_EQ(Svr_Create(cfg_, format, &svr), ZIDIR_OK);
    EXPECT_EQ(Svr_NewDocument(svr), ZIDIR_OK);
    EXPECT_EQ(Ocr_ProcessPages(img_, svr, 0, -1, 0, 257), ZIDIR_OK);
    int result = ZIDIR_ERR_JOB_RUNNING;
    int lastProgress = 0;
    while ((result = Ocr_ProcessPages(img_, 0, 0, 0, 0, 2)) == ZIDIR_ERR_JOB_RUNNING) {
      const int progress = Ocr_ProcessPages(img_, 0, 0, 0, 0, 3);
      EXPECT_GE(progress, lastProgress);
      EXPECT_LE(progress, 100);
      lastProgress = progress;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(result, ZIDIR_OK) << lastErrorText();
    EXPECT_EQ(Ocr_ProcessPages(img_, 0, 0, 0, 0, 3), 100);
    const auto path = tempDir_ / name;
    EXPECT_EQ(Svr_SaveToFile(svr, u16(path.string()).c_str()), ZIDIR_OK) << lastErrorText();
    EXPECT_EQ(Svr_Destroy(svr), ZIDIR_OK);
    return path;
  }
};

// Every format from one multi-page run each: the text, PDF, PDF/A, RTF and ALTO
// files all carry the three pages' text in order.
TEST_F(SaverTest, ThreePagesIntoEveryFormat) {
  const auto source = corpusFile(kThreePages);
  VANDREL_REQUIRE_CORPUS_FILE(source);
  selectLanguages({"German", "French", "Russian"});
  ASSERT_EQ(loadFile(source), ZIDIR_OK);
  ASSERT_EQ(setOption("Saver/PDF/ImageDPI", "0"), ZIDIR_OK);
  ASSERT_EQ(setOption("Saver/PDF/ImageQual", "100"), ZIDIR_OK);

  const std::string text = readText(saveAllPages(4, "pages.txt"));
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1) {
    pages.push_back(text.substr(start, ff - start));
  }
  pages.push_back(text.substr(start));
  ASSERT_EQ(pages.size(), 3u);
  for (int p = 0; p < 3; ++p) {
    const auto truth = corpusFile("ocr/synth/multipage-de-fr-ru-g4.p" + std::to_string(p + 1) + ".gt.txt");
    EXPECT_LT(characterErrorRate(pages[p], readText(truth)), 0.1) << "page " << p + 1;
  }

  const auto pdf = saveAllPages(1, "pages.pdf");
  EXPECT_TRUE(std::regex_search(run("pdfinfo '" + pdf.string() + "'"), std::regex("Pages: +3\n")));
  const std::string extracted = run("pdftotext -enc UTF-8 '" + pdf.string() + "' -");
  EXPECT_LT(characterErrorRate(extracted, text), 0.03);
  // Word boxes in the PDF sit on the recognised words: the first word of the
  // first page is inside the upper part of an A4 page at the right place.
  const std::string bbox = run("pdftotext -bbox -f 1 -l 1 '" + pdf.string() + "' -");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(bbox, m, std::regex(R"re(<page width="([0-9.]+)" height="([0-9.]+)")re")));
  EXPECT_NEAR(std::stod(m[1]), 595.2, 1.0);
  EXPECT_NEAR(std::stod(m[2]), 841.9, 1.0);

  const auto pdfa = saveAllPages(6, "pages-a.pdf");
  EXPECT_NE(run("qpdf --check '" + pdfa.string() + "' 2>&1").find("No syntax or stream encoding errors"),
            std::string::npos);
  const std::string fonts = run("pdffonts '" + pdfa.string() + "'");
  EXPECT_NE(fonts.find("CID TrueType"), std::string::npos) << fonts;
  // Every font embedded: the single font line says "yes" in the emb column.
  EXPECT_TRUE(std::regex_search(fonts, std::regex("Identity-H +yes"))) << fonts;
  EXPECT_FALSE(std::regex_search(fonts, std::regex("Identity-H +no"))) << fonts;
  const std::string raw = readText(pdfa);
  for (const char* needed : {"<pdfaid:part>2</pdfaid:part>", "<pdfaid:conformance>B</pdfaid:conformance>",
                             "/GTS_PDFA1", "/DestOutputProfile", "/ID [<", "/Metadata"}) {
    EXPECT_NE(raw.find(needed), std::string::npos) << needed;
  }
  for (const char* banned : {"/Encrypt", "/JavaScript", "/LZWDecode", "/SMask", "/Transparency"}) {
    EXPECT_EQ(raw.find(banned), std::string::npos) << banned;
  }
  EXPECT_LT(characterErrorRate(run("pdftotext -enc UTF-8 '" + pdfa.string() + "' -"), text), 0.03);

  const std::string rtf = readText(saveAllPages(2, "pages.rtf"));
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  EXPECT_LT(characterErrorRate(rtfText(rtf), text), 0.02);

  const auto alto = saveAllPages(5, "pages.xml");
  const auto schema = vandrel::testing::corpusDir() / ".." / "schemas" / "alto-4-4.xsd";
  if (std::filesystem::exists(schema)) {
    EXPECT_NE(run("xmllint --noout --schema '" + schema.string() + "' '" + alto.string() + "' 2>&1")
                  .find("validates"),
              std::string::npos);
  }
  const std::string altoText = readText(alto);
  EXPECT_NE(altoText.find("<Page ID=\"page_3\""), std::string::npos);

  // The PDF's words lie on the recognised words' pixels, at the page's 300 dpi.
  EXPECT_GE(wordsPlaced(bbox, altoText, 300.0 / 72.0, 20), 18);
}

// The 8-bit text uses the code page of the checked language.
TEST_F(SaverTest, AnsiTextInTheLanguagesCodePage) {
  struct Case {
    const char* file;
    const char* language;
    const char* codePage;
    const char* sample;  // a word the page holds, outside ASCII
  };
  for (const Case& c : {Case{"ocr/synth/de-cp-p1.300dpi-g4.tif", "German", "CP1252", "ä"},
                        Case{"ocr/synth/pl-man-p1.300dpi-g4.tif", "Polish", "CP1250", "ą"}}) {
    SCOPED_TRACE(c.file);
    const auto source = corpusFile(c.file);
    VANDREL_REQUIRE_CORPUS_FILE(source);
    selectLanguages({c.language});
    ASSERT_EQ(loadFile(source), ZIDIR_OK);
    ASSERT_EQ(Img_OCR(img_, 0, 255, 0), ZIDIR_OK) << lastErrorText();
    int svr = 0;
    ASSERT_EQ(Svr_Create(cfg_, 3, &svr), ZIDIR_OK);
    ASSERT_EQ(Svr_NewDocument(svr), ZIDIR_OK);
    ASSERT_EQ(Svr_AddPage(svr, img_, 256), ZIDIR_OK) << lastErrorText();
    const auto path = tempDir_ / "page.txt";
    ASSERT_EQ(Svr_SaveToFile(svr, u16(path.string()).c_str()), ZIDIR_OK);
    EXPECT_EQ(Svr_Destroy(svr), ZIDIR_OK);
    const std::string decoded = fromCodePage(readText(path), c.codePage);
    EXPECT_EQ(decoded, pageText());
    EXPECT_NE(decoded.find(c.sample), std::string::npos);
  }
}

// A run stopped part-way answers 0x7000001C and the saver writes no file; a file
// that cannot be written leaves nothing behind, not even its temporary twin.
TEST_F(SaverTest, StoppedRunAndFailedWriteLeaveNoFile) {
  const auto source = corpusFile(kThreePages);
  VANDREL_REQUIRE_CORPUS_FILE(source);
  ASSERT_EQ(loadFile(source), ZIDIR_OK);
  int svr = 0;
  ASSERT_EQ(Svr_Create(cfg_, 1, &svr), ZIDIR_OK);
  ASSERT_EQ(Ocr_ProcessPages(img_, svr, 0, -1, 0, 257), ZIDIR_OK);
  EXPECT_EQ(Svr_SaveToFile(svr, u16((tempDir_ / "busy.pdf").string()).c_str()), ZIDIR_ERR_BUSY);
  ASSERT_EQ(Img_Unload(img_), ZIDIR_OK);
  EXPECT_EQ(Ocr_ProcessPages(img_, 0, 0, 0, 0, 2), ZIDIR_ERR_JOB_STOPPED);
  const auto target = tempDir_ / "stopped.pdf";
  EXPECT_EQ(Svr_SaveToFile(svr, u16(target.string()).c_str()), ZIDIR_ERR_EMPTY_DOCUMENT);
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(Svr_Destroy(svr), ZIDIR_OK);
  EXPECT_EQ(Svr_Destroy(svr), ZIDIR_ERR_INVALID_HANDLE);

  // One page recognised, then a save into a folder that does not exist.
  ASSERT_EQ(loadFile(corpusFile("ocr/synth/en-man-p1.300dpi-g4.tif")), ZIDIR_OK);
  ASSERT_EQ(Img_OCR(img_, 0, 255, 0), ZIDIR_OK);
  ASSERT_EQ(Svr_Create(cfg_, 2, &svr), ZIDIR_OK);
  ASSERT_EQ(Svr_AddPage(svr, img_, 256), ZIDIR_OK);
  EXPECT_EQ(Svr_SaveToFile(svr, u16((tempDir_ / "missing" / "a.rtf").string()).c_str()),
            ZIDIR_ERR_FILE_WRITE);
  // The file is written under exactly the name given, whatever its extension.
  const auto named = tempDir_ / "scan (OCR).pdf";
  EXPECT_EQ(Svr_SaveToFile(svr, u16(named.string()).c_str()), ZIDIR_OK);
  EXPECT_EQ(readText(named).rfind("{\\rtf1", 0), 0u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tempDir_), {}), 1);
  EXPECT_EQ(Svr_Destroy(svr), ZIDIR_OK);
}

// Points the strip of the third page of a little-endian TIFF past the file's end,
// so that page's header is intact but its pixels cannot be read.
void breakThirdPage(std::vector<uint8_t>& tiff) {
  auto u16At = [&](size_t at) { return static_cast<uint32_t>(tiff.at(at) | tiff.at(at + 1) << 8); };
  auto u32At = [&](size_t at) { return u16At(at) | u16At(at + 2) << 16; };
  size_t ifd = u32At(4);
  for (int page = 0; page < 2; ++page) ifd = u32At(ifd + 2 + 12 * u16At(ifd));
  for (uint32_t i = 0; i < u16At(ifd); ++i) {
    const size_t entry = ifd + 2 + 12 * i;
    if (u16At(entry) == 273) {  // StripOffsets
      const uint32_t beyond = static_cast<uint32_t>(tiff.size()) + 1000;
      for (int b = 0; b < 4; ++b) tiff[entry + 8 + b] = static_cast<uint8_t>(beyond >> (8 * b));
    }
  }
}

// A page that cannot be decoded ends the run with its error and its page number;
// the saver keeps none of the run's pages, not even the good one before it.
TEST_F(SaverTest, AFailingPageIsReportedNotDropped) {
  const auto source = corpusFile(kThreePages);
  VANDREL_REQUIRE_CORPUS_FILE(source);
  auto bytes = readBytes(source);
  breakThirdPage(bytes);
  ASSERT_EQ(loadFile(writeFile("broken-page.tif", bytes)), ZIDIR_OK);
  ASSERT_EQ(Img_GetPageCount(img_), 3);
  int svr = 0;
  ASSERT_EQ(Svr_Create(cfg_, 4, &svr), ZIDIR_OK);
  EXPECT_EQ(Ocr_ProcessPages(img_, svr, 1, -1, 0, 256), ZIDIR_ERR_DAMAGED_IMAGE);
  EXPECT_NE(lastErrorText().find("Page 3:"), std::string::npos) << lastErrorText();
  EXPECT_EQ(Svr_SaveToFile(svr, u16((tempDir_ / "broken.txt").string()).c_str()),
            ZIDIR_ERR_EMPTY_DOCUMENT);
  EXPECT_EQ(Svr_Destroy(svr), ZIDIR_OK);
}

// A page of small text is enlarged for recognition, but the saved documents keep
// the page as it came: the PDF's picture at its own pixel size and resolution,
// the page size that follows from them, the ALTO page in the picture's pixels,
// and the words on their places in both.
TEST_F(SaverTest, EnlargedPagesAreSavedAtTheirOwnSize) {
  const auto source = corpusFile("ocr/synth/de-cp-p1.100dpi.png");
  VANDREL_REQUIRE_CORPUS_FILE(source);
  const auto png = readBytes(source);
  ASSERT_GT(png.size(), 24u);
  auto bigEndian = [&](size_t at) {
    return png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
  };
  const int width = bigEndian(16);  // IHDR
  const int height = bigEndian(20);
  selectLanguages({"German"});
  ASSERT_EQ(setOption("ImgAlizer/AutoScale", "1"), ZIDIR_OK);
  ASSERT_EQ(loadFile(source), ZIDIR_OK);

  const auto pdf = saveAllPages(1, "small.pdf");
  std::smatch m;
  const std::string images = run("pdfimages -list '" + pdf.string() + "'");
  const std::regex firstImage(R"re(\n +1 +0 +image +([0-9]+) +([0-9]+) )re");
  ASSERT_TRUE(std::regex_search(images, m, firstImage)) << images;
  EXPECT_EQ(std::stoi(m[1]), width);
  EXPECT_EQ(std::stoi(m[2]), height);
  const std::string bbox = run("pdftotext -bbox '" + pdf.string() + "' -");
  const std::regex pageBox(R"re(<page width="([0-9.]+)" height="([0-9.]+)")re");
  ASSERT_TRUE(std::regex_search(bbox, m, pageBox));
  const double pixelsPerPoint = width / std::stod(m[1]);
  EXPECT_NEAR(height / std::stod(m[2]), pixelsPerPoint, 0.01);

  const std::string alto = readText(saveAllPages(5, "small.xml"));
  const std::string pageSize =
      "WIDTH=\"" + std::to_string(width) + "\" HEIGHT=\"" + std::to_string(height) + "\"";
  EXPECT_NE(alto.find(pageSize), std::string::npos);
  EXPECT_GE(wordsPlaced(bbox, alto, pixelsPerPoint, 20), 18);
}

// Straightened and turned pages keep their scanned picture, drawn turned and
// straightened: a JPEG scan's own data goes into the PDF unchanged, other pages keep
// their own pixel size and lossless form, and in every case the text layer lies on
// the printed words of the page as shown.
TEST_F(SaverTest, ScansAreKeptAndShownStraightened) {
  enum class Form { AsIs, JpegTurnedAQuarter, JpegInTiff };
  struct Case {
    const char* file;
    const char* language;
    Form form;
    bool jpeg;
  };
  const Case cases[] = {
      {"ocr/synth/fr-man-p1.rot-0.7-noise.jpg", "French", Form::AsIs, true},  // colour
      {"ocr/synth/fr-man-p1.rot-0.7-noise.jpg", "French", Form::JpegTurnedAQuarter, true},
      {"ocr/synth/pl-man-p1.scanlike-rot3.jpg", "Polish", Form::JpegInTiff, true},  // grey
      {"ocr/synth/de-cp-p1.rot+1.5.png", "German", Form::AsIs, false},
  };
  ASSERT_EQ(setOption("ImgAlizer/SkewAngle", "360"), ZIDIR_OK);
  ASSERT_EQ(setOption("ImgAlizer/AutoRotate", "1"), ZIDIR_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " form " + std::to_string(static_cast<int>(c.form)));
    std::filesystem::path source = corpusFile(c.file);
    VANDREL_REQUIRE_CORPUS_FILE(source);
    std::filesystem::path loaded = source;
    if (c.form == Form::JpegTurnedAQuarter) {
      source = tempDir_ / "turned.jpg";
      run("jpegtran -rotate 90 -trim -outfile '" + source.string() + "' '" + loaded.string() + "'");
      loaded = source;
    } else if (c.form == Form::JpegInTiff) {
      loaded = tempDir_ / "scan.tif";
      ASSERT_TRUE(writeJpegTiff(readBytes(source), loaded));
    }
    selectLanguages({c.language});
    ASSERT_EQ(loadFile(loaded), ZIDIR_OK) << lastErrorText();
    const auto pdf = saveAllPages(1, "scan.pdf");

    const std::string images = run("pdfimages -list '" + pdf.string() + "'");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        images, m, std::regex(R"re(\n +1 +0 +image +([0-9]+) +([0-9]+) +\S+ +\S+ +\S+ +(\S+))re")))
        << images;
    if (c.jpeg) {
      EXPECT_EQ(m[3], "jpeg");
      run("pdfimages -j -f 1 -l 1 '" + pdf.string() + "' '" + (tempDir_ / "embedded").string() + "'");
      EXPECT_EQ(readBytes(tempDir_ / "embedded-000.jpg"), readBytes(source));
    } else {
      EXPECT_EQ(m[3], "image");  // Flate
      const auto png = readBytes(source);
      ASSERT_GT(png.size(), 24u);
      const auto bigEndian = [&](size_t at) {
        return png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
      };
      EXPECT_EQ(std::stoi(m[1]), bigEndian(16));
      EXPECT_EQ(std::stoi(m[2]), bigEndian(20));
    }

    constexpr int kRenderDpi = 150;
    const GreyPage page = renderFirstPage(pdf, kRenderDpi);
    ASSERT_FALSE(page.pixels.empty());
    const std::string bbox = run("pdftotext -bbox '" + pdf.string() + "' -");
    EXPECT_GE(shareOnPrintedWords(bbox, page, kRenderDpi / 72.0), 0.9);
  }
}

// The document's mean word confidence: none without words, high for a clean page, and
// gone again when the document is emptied.
TEST_F(SaverTest, MeanConfidenceOfTheDocument) {
  const auto source = corpusFile("ocr/synth/en-man-p1.300dpi.png");
  VANDREL_REQUIRE_CORPUS_FILE(source);
  int svr = 0;
  ASSERT_EQ(Svr_Create(cfg_, 4, &svr), ZIDIR_OK);
  EXPECT_EQ(Svr_GetConfidence(svr), 0);
  ASSERT_EQ(loadFile(source), ZIDIR_OK);
  ASSERT_EQ(Img_OCR(img_, 0, 255, 0), ZIDIR_OK) << lastErrorText();
  ASSERT_EQ(Svr_AddPage(svr, img_, 256), ZIDIR_OK) << lastErrorText();
  const int confidence = Svr_GetConfidence(svr);
  EXPECT_GT(confidence, 85);
  EXPECT_LE(confidence, 100);
  ASSERT_EQ(Svr_NewDocument(svr), ZIDIR_OK);
  EXPECT_EQ(Svr_GetConfidence(svr), 0);
  EXPECT_EQ(Svr_Destroy(svr), ZIDIR_OK);
  EXPECT_EQ(Svr_GetConfidence(svr), ZIDIR_ERR_INVALID_HANDLE);
}

}  // namespace
}  // namespace zidir_test

