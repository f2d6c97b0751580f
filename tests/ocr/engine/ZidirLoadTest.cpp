// Loading images: formats recognised by content, every page of a TIFF, and every
// kind of bad input answered with an error code (never a crash, hang or huge
// allocation). Also the handle and pointer checks of the C boundary.
#include <Corpus.h>

#include "ZidirTestSupport.h"

namespace zidir_test {
namespace {

using vandrel::testing::corpusFile;

// Lowest byte first, whatever the byte order of the machine: 54 becomes 36 00 00 00 in
// hexadecimal. The BMP fields and the TIFF marked II below need this order.
void put32le(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
}
void put16le(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// Highest byte first, as PNG stores its numbers: 13 becomes 00 00 00 0D.
void put32be(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) {
    out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
}

// A PNG signature and an IHDR chunk, 33 bytes in all, with no pixel data behind them. The declared
// size decides the answer: 100 by 100 must end as damaged, 100000 by 100000 as too large.
std::vector<uint8_t> pngHeader(uint32_t width, uint32_t height) {
  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 13 counts the chunk's data alone: two sizes of 4 bytes and five single bytes. The chunk's name
  // before them and the 4 CRC bytes after them stay outside the count.
  put32be(out, 13);
  out.insert(out.end(), {'I', 'H', 'D', 'R'});
  put32be(out, width);
  put32be(out, height);
  out.insert(out.end(), {8, 0, 0, 0, 0, 0, 0, 0, 0});  // depth, colour, methods, CRC
  return out;
}

// A 24-bit BMP that stops where its pixel rows would begin: a 14-byte file header and a 40-byte
// information header. The height is signed because a negative one marks rows stored from the top
// down; the cast to unsigned keeps its bit pattern.
std::vector<uint8_t> bmpHeader(int32_t width, int32_t height) {
  std::vector<uint8_t> out{'B', 'M'};
  put32le(out, 54);
  put32le(out, 0);
  put32le(out, 54);
  put32le(out, 40);
  put32le(out, static_cast<uint32_t>(width));
  put32le(out, static_cast<uint32_t>(height));
  put16le(out, 1);
  put16le(out, 24);
  // 30 bytes are written by now. The zeros fill the other 24, among them the compression field,
  // where 0 means uncompressed.
  out.resize(54, 0);
  return out;
}

// A TIFF whose directories give these sizes; no pixel data at all.
std::vector<uint8_t> tiffHeader(const std::vector<std::pair<uint32_t, uint32_t>>& pages) {
  std::vector<uint8_t> out{'I', 'I', 42, 0};
  put32le(out, 8);
  // Each directory takes 30 bytes: the entry count, two entries of 12 bytes (tag 256 is the width,
  // 257 the height) and the 4-byte offset of the next directory.
  for (size_t i = 0; i < pages.size(); ++i) {
    put16le(out, 2);
    put16le(out, 256);
    put16le(out, 4);
    put32le(out, 1);
    put32le(out, pages[i].first);
    put16le(out, 257);
    put16le(out, 4);
    put32le(out, 1);
    put32le(out, pages[i].second);
    // The next directory starts right behind this 4-byte field, hence the 4. On the first of two
    // pages 34 bytes are written by now, so the offset is 38. A 0 ends the chain.
    put32le(out, i + 1 < pages.size() ? static_cast<uint32_t>(out.size() + 4) : 0);
  }
  return out;
}

// A baseline frame header between the start and end markers, without a scan. Its length of 11
// counts the length field itself but not the marker. Height comes before width, and both have 16
// bits, so 65535 is the largest side that fits.
std::vector<uint8_t> jpegHeader(uint32_t width, uint32_t height) {
  std::vector<uint8_t> out{0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8};
  out.push_back(static_cast<uint8_t>(height >> 8));
  out.push_back(static_cast<uint8_t>(height));
  out.push_back(static_cast<uint8_t>(width >> 8));
  out.push_back(static_cast<uint8_t>(width));
  out.insert(out.end(), {1, 1, 0x11, 0, 0xFF, 0xD9});
  return out;
}

// Keeps the front of the file, so the format is still recognised and the loader has to notice the
// missing data.
std::vector<uint8_t> firstHalf(const std::filesystem::path& path) {
  auto bytes = readBytes(path);
  bytes.resize(bytes.size() / 2);
  return bytes;
}

std::vector<uint8_t> text(const std::string& s) {
  return {s.begin(), s.end()};
}

class LoadTest : public EngineTest {};

TEST_F(LoadTest, BadInputIsAnsweredWithAnErrorCode) {
  const auto png = corpusFile("ocr/synth/en-man-p1.300dpi.png");
  const auto jpeg = corpusFile("ocr/synth/en-man-p1.rot-0.7-noise.jpg");
  const auto tiff = corpusFile("ocr/synth/en-man-p1.300dpi-g4.tif");
  VANDREL_REQUIRE_CORPUS_FILE(png);
  VANDREL_REQUIRE_CORPUS_FILE(jpeg);
  VANDREL_REQUIRE_CORPUS_FILE(tiff);
  // The entries are grouped by expected code. rows-missing.bmp promises 16000 x 16000 x 3 =
  // 768,000,000 bytes in a file of 54 and counts as damaged, not too large. long-side.tif has just
  // 70000 pixels, so a side is limited apart from the area. In huge-page-2.tif the first page is
  // small, so loading must check the sizes of later pages too.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    int expected;
  } cases[] = {
      {"empty.png", {}, ZIDIR_ERR_UNKNOWN_FORMAT},
      {"document.png", text("%PDF-1.4\n1 0 obj << >> endobj\n%%EOF\n"), ZIDIR_ERR_UNKNOWN_FORMAT},
      {"notes.jpg", text("Just some text, not an image.\n"), ZIDIR_ERR_UNKNOWN_FORMAT},
      {"bigtiff.tif", {'I', 'I', 43, 0, 8, 0, 0, 0}, ZIDIR_ERR_UNKNOWN_FORMAT},
      {"cut-png.png", firstHalf(png), ZIDIR_ERR_DAMAGED_IMAGE},
      {"cut-jpeg.jpg", firstHalf(jpeg), ZIDIR_ERR_DAMAGED_IMAGE},
      {"cut-tiff.tif", firstHalf(tiff), ZIDIR_ERR_DAMAGED_IMAGE},
      {"signature-only.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, ZIDIR_ERR_DAMAGED_IMAGE},
      {"no-frame.jpg", {0xFF, 0xD8, 0xFF, 0xDA, 0, 2}, ZIDIR_ERR_DAMAGED_IMAGE},
      {"zero-width.bmp", bmpHeader(0, 10), ZIDIR_ERR_DAMAGED_IMAGE},
      {"rows-missing.bmp", bmpHeader(16000, 16000), ZIDIR_ERR_DAMAGED_IMAGE},
      {"header-only.png", pngHeader(100, 100), ZIDIR_ERR_DAMAGED_IMAGE},
      {"huge.png", pngHeader(100000, 100000), ZIDIR_ERR_IMAGE_TOO_LARGE},
      {"huge.bmp", bmpHeader(100000, -100000), ZIDIR_ERR_IMAGE_TOO_LARGE},
      {"huge.jpg", jpegHeader(65535, 65535), ZIDIR_ERR_IMAGE_TOO_LARGE},
      {"long-side.tif", tiffHeader({{70000, 1}}), ZIDIR_ERR_IMAGE_TOO_LARGE},
      {"huge-page-2.tif", tiffHeader({{10, 10}, {100000, 100000}}), ZIDIR_ERR_IMAGE_TOO_LARGE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(loadFile(writeFile(c.name, c.bytes)), c.expected);
    EXPECT_FALSE(lastErrorText().empty());
    // A refused load leaves the handle without an image, and the count is then an error code, not
    // 0.
    EXPECT_EQ(Img_GetPageCount(img_), ZIDIR_ERR_NO_IMAGE);
  }
  // A multi-page TIFF cut short keeps the pages that are whole; the others answer
  // an error when they are chosen.
  const auto pages = corpusFile("ocr/synth/multipage-de-fr-ru-g4.tif");
  VANDREL_REQUIRE_CORPUS_FILE(pages);
  auto cut = readBytes(pages);
  cut.resize(cut.size() * 2 / 3);
  ASSERT_EQ(loadFile(writeFile("cut-pages.tif", cut)), ZIDIR_OK);
  const int count = Img_GetPageCount(img_);
  ASSERT_GE(count, 1);
  int damaged = 0;
  // The whole file has three pages. The loader may count a cut page and refuse it here, or leave
  // it out of the count; both are accepted, and both add to damaged.
  for (int page = 0; page < 3; ++page) {
    const int result = Img_SetPage(img_, page);
    EXPECT_TRUE(result == ZIDIR_OK || result == ZIDIR_ERR_DAMAGED_IMAGE ||
                (page >= count && result == ZIDIR_ERR_PAGE_RANGE));
    damaged += result != ZIDIR_OK;
  }
  EXPECT_GE(damaged, 1);

  EXPECT_EQ(loadFile(tempDir_ / "missing.png"), ZIDIR_ERR_FILE_NOT_FOUND);
  EXPECT_NE(lastErrorText().find("missing.png"), std::string::npos);
  // A directory exists but cannot be read as a file, so the answer differs from that for a missing
  // path.
  EXPECT_EQ(loadFile(tempDir_), ZIDIR_ERR_FILE_READ);
}

TEST_F(LoadTest, FormatsAreRecognisedByContentAndEveryTiffPageIsKept) {
  const struct {
    const char* file;
    const char* savedAs;  // a misleading name
    int pages;
    int width;
    int height;
  } cases[] = {
      {"ocr/synth/en-man-p1.300dpi.png", "page.tif", 1, 2481, 3508},
      {"ocr/synth/en-man-p1.rot-0.7-noise.jpg", "page.png", 1, 2525, 3540},
      {"ocr/synth/en-table-p1.150dpi-8bit.bmp", "page.jpg", 1, 1241, 1754},
      {"ocr/synth/en-table-p1.300dpi-1bit.bmp", "page.bmp", 1, 2481, 3508},
      {"ocr/synth/multipage-de-fr-ru-g4.tif", "pages.pdf", 3, 2480, 3508},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto source = corpusFile(c.file);
    VANDREL_REQUIRE_CORPUS_FILE(source);
    ASSERT_EQ(loadFile(writeFile(c.savedAs, readBytes(source))), ZIDIR_OK);
    EXPECT_EQ(Img_GetPageCount(img_), c.pages);
    for (int page = 0; page < c.pages; ++page) {
      ASSERT_EQ(Img_SetPage(img_, page), ZIDIR_OK);
      int width = 0;
      int height = 0;
      ASSERT_EQ(Img_GetSize(img_, &width, &height), ZIDIR_OK);
      EXPECT_EQ(width, c.width);
      EXPECT_EQ(height, c.height);
    }
    // Pages are numbered from 0, so the count itself is the first number out of range: 3 for the
    // three-page TIFF.
    EXPECT_EQ(Img_SetPage(img_, c.pages), ZIDIR_ERR_PAGE_RANGE);
    EXPECT_EQ(Img_SetPage(img_, -1), ZIDIR_ERR_PAGE_RANGE);
  }
  ASSERT_EQ(Img_Unload(img_), ZIDIR_OK);
  EXPECT_EQ(Img_GetPageCount(img_), ZIDIR_ERR_NO_IMAGE);
}

TEST_F(LoadTest, HandlesAndPointersAreChecked) {
  int out = 0;
  int width = 0;
  EXPECT_EQ(Img_GetPageCount(img_ + 1000), ZIDIR_ERR_INVALID_HANDLE);
  EXPECT_EQ(Img_GetPageCount(cfg_), ZIDIR_ERR_INVALID_HANDLE);  // a handle of another kind
  EXPECT_EQ(Cfg_SetOption(img_, 0, u"Languages/German", u"1"), ZIDIR_ERR_INVALID_HANDLE);
  EXPECT_EQ(Img_LoadFile(img_, nullptr), ZIDIR_ERR_INVALID_ARGUMENT);
  // No image is loaded in this test, so this also shows that a null pointer is answered ahead of
  // the missing image.
  EXPECT_EQ(Img_GetSize(img_, &width, nullptr), ZIDIR_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(Img_GetSkewAngle(img_, nullptr), ZIDIR_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(Cfg_SetOption(cfg_, 0, nullptr, u"1"), ZIDIR_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(Scan_Create(cfg_, nullptr), ZIDIR_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(Scan_Create(cfg_, &out), ZIDIR_OK);
  EXPECT_EQ(Img_OCR(img_, 0, 111, ZIDIR_OCR_SYNC), ZIDIR_ERR_NO_IMAGE);
  EXPECT_EQ(Img_OCR(img_, 0, 0, ZIDIR_OCR_POLL), ZIDIR_ERR_NO_JOB);
  // A null buffer of size 0 is not refused as an argument; the call gets as far as the missing
  // image.
  EXPECT_EQ(Img_GetImgText(img_, nullptr, 0, ZIDIR_TEXT_PLAIN), ZIDIR_ERR_NO_IMAGE);

  // Savers without an image: nothing to add, recognise or save.
  int saver = -1;
  EXPECT_EQ(Svr_Create(cfg_, 7, &saver), ZIDIR_ERR_INVALID_ARGUMENT);
  // The variable held -1 before the call, so 0 proves that a failed creation clears the output.
  EXPECT_EQ(saver, 0);
  ASSERT_EQ(Svr_Create(cfg_, 1, &saver), ZIDIR_OK);
  EXPECT_NE(saver, 0);
  EXPECT_EQ(Svr_AddPage(saver, img_, 256), ZIDIR_ERR_NO_IMAGE);
  EXPECT_EQ(Ocr_ProcessPages(img_, saver, 0, -1, 0, 257), ZIDIR_ERR_NO_IMAGE);
  EXPECT_EQ(Ocr_ProcessPages(img_, 0, 0, -1, 0, 257), ZIDIR_ERR_INVALID_HANDLE);
  EXPECT_EQ(Ocr_ProcessPages(img_, 0, 0, 0, 0, 2), ZIDIR_ERR_NO_JOB);
  EXPECT_EQ(Svr_SaveToFile(saver, u"never.pdf"), ZIDIR_ERR_EMPTY_DOCUMENT);

  // Once the engine is down, the old image handle answers that the engine is not initialized, not
  // that the handle is invalid.
  ASSERT_EQ(Engine_Uninitialize(), ZIDIR_OK);
  EXPECT_EQ(Img_GetPageCount(img_), ZIDIR_ERR_NOT_INITIALIZED);
  EXPECT_EQ(Engine_Uninitialize(), ZIDIR_ERR_NOT_INITIALIZED);
  ASSERT_EQ(Engine_InitializeAdvanced(&cfg_, &ocr_, &img_), ZIDIR_OK);  // for TearDown
}

}  // namespace
}  // namespace zidir_test
