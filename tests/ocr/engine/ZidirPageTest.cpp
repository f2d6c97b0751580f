// Page preparation and drawing: the skew measured on a prepared page, and the
// page drawn into a caller's pixel buffer (fit, aspect ratio, white background,
// averaging when shrinking, clipping, buffer checks).
#include <Corpus.h>

#include <cstring>

#include "ZidirTestSupport.h"

namespace zidir_test {
namespace {

using vandrel::testing::corpusFile;

// A 24-bit BMP of the given grey values (rows top to bottom).
std::vector<uint8_t> greyBmp(const std::vector<std::vector<uint8_t>>& rows) {
  // The first row sets the width, so there must be at least one row and none may be shorter than
  // the first.
  const int width = static_cast<int>(rows[0].size());
  const int height = static_cast<int>(rows.size());
  // BMP rows are padded to a multiple of four bytes: a width of 1 needs 3 bytes and gets 4, a
  // width of 4 needs exactly 12.
  const int stride = (width * 3 + 3) / 4 * 4;
  const uint32_t dataSize = static_cast<uint32_t>(stride * height);
  // The zero fill supplies the header fields not set below and the row padding.
  std::vector<uint8_t> out(54 + dataSize, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<uint32_t>(out.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  out[26] = 1;
  out[28] = 24;
  put32(34, dataSize);
  for (int y = 0; y < height; ++y) {
    // A positive height in the header means the bottom row is stored first, so of two rows, y = 0
    // goes to the second slot.
    uint8_t* row = &out[54 + static_cast<size_t>((height - 1 - y) * stride)];
    for (int x = 0; x < width; ++x) {
      std::memset(row + x * 3, rows[static_cast<size_t>(y)][static_cast<size_t>(x)], 3);
    }
  }
  return out;
}

// The buffer description points into pixels_, which is never resized, so the pointer from dc()
// holds while the canvas lives.
class Canvas {
 public:
  Canvas(int width, int height) : pixels_(static_cast<size_t>(width * height), kUntouched) {
    buffer_ = {reinterpret_cast<uint8_t*>(pixels_.data()), width, height, width * 4};
  }
  uint32_t at(int x, int y) const { return pixels_[static_cast<size_t>(y * buffer_.Width + x)]; }
  ZidirPixelBuffer* dc() { return &buffer_; }
  // Differs from both white and black, so finding it afterwards shows that a pixel was not drawn.
  static constexpr uint32_t kUntouched = 0x12345678;

 private:
  std::vector<uint32_t> pixels_;
  ZidirPixelBuffer buffer_{};
};

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

class PageTest : public EngineTest {};

TEST_F(PageTest, SkewIsMeasuredOnThePreparedPage) {
  const struct {
    const char* image;
    int minimum;  // clockwise turn of the page content
    int maximum;
  } cases[] = {
      {"ocr/synth/de-cp-p1.300dpi.png", -20, 20},
      {"ocr/synth/de-cp-p1.rot+1.5.png", 120, 180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    VANDREL_REQUIRE_CORPUS_FILE(corpusFile(c.image));
    ASSERT_EQ(loadFile(corpusFile(c.image)), ZIDIR_OK);
    int angle = 12345;
    // Loading alone prepares nothing. In the second case this also shows that a new image does not
    // inherit the previous one's preparation.
    EXPECT_EQ(Img_GetSkewAngle(img_, &angle), ZIDIR_ERR_NOT_PREPARED);
    ASSERT_EQ(Img_OCR(img_, 0, 111, ZIDIR_OCR_SYNC), ZIDIR_OK);
    ASSERT_EQ(Img_GetSkewAngle(img_, &angle), ZIDIR_OK);
    EXPECT_GE(angle, c.minimum);
    EXPECT_LE(angle, c.maximum);
  }
}

TEST_F(PageTest, PageIsFittedIntoTheAreaOnWhite) {
  // Left half black, right half white, twice as wide as high.
  ASSERT_EQ(loadFile(writeFile("halves.bmp", greyBmp({{0, 0, 255, 255}, {0, 0, 255, 255}}))),
            ZIDIR_OK);
  Canvas canvas(30, 30);
  // The 4 x 2 page grows five times to 20 x 10 and is centred, so it covers rows 5 to 14 with
  // white bands above and below.
  ASSERT_EQ(Img_DrawToDC(img_, canvas.dc(), 0, 0, 20, 20, 0), ZIDIR_OK);
  EXPECT_EQ(canvas.at(10, 2), kWhite);   // above the fitted 20 x 10 page
  EXPECT_EQ(canvas.at(2, 10), kBlack);   // left half of the page
  EXPECT_EQ(canvas.at(17, 10), kWhite);  // right half
  EXPECT_EQ(canvas.at(10, 17), kWhite);  // below the page
  EXPECT_EQ(canvas.at(25, 25), Canvas::kUntouched);
  // Column 20 is the first one outside the area, which catches a fill one pixel too wide.
  EXPECT_EQ(canvas.at(20, 10), Canvas::kUntouched);

  // Clipped areas draw only what lies inside the buffer.
  Canvas clipped(30, 30);
  // Only the area's last ten columns and rows, 0 to 9 of the buffer, are visible.
  EXPECT_EQ(Img_DrawToDC(img_, clipped.dc(), -10, -10, 20, 20, 0), ZIDIR_OK);
  EXPECT_EQ(clipped.at(9, 0), kWhite);
  EXPECT_EQ(clipped.at(10, 0), Canvas::kUntouched);
  // An area wholly outside the buffer is no error.
  EXPECT_EQ(Img_DrawToDC(img_, clipped.dc(), 100, 100, 50, 50, 0), ZIDIR_OK);
  // The fitted page starts 250000 rows down, so the visible 5 x 5 corner is white margin.
  EXPECT_EQ(Img_DrawToDC(img_, clipped.dc(), 25, 25, 1000000, 1000000, 0), ZIDIR_OK);
  EXPECT_EQ(clipped.at(29, 29), kWhite);
}

TEST_F(PageTest, ShrinkingAveragesTheCoveredPixels) {
  std::vector<std::vector<uint8_t>> checker(4, std::vector<uint8_t>(4));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      checker[static_cast<size_t>(y)][static_cast<size_t>(x)] = (x + y) % 2 ? 255 : 0;
    }
  }
  ASSERT_EQ(loadFile(writeFile("checker.bmp", greyBmp(checker))), ZIDIR_OK);
  Canvas canvas(2, 2);
  // Each target pixel covers two black and two white ones: 510 / 4 = 127.5, rounded to 128 (0x80).
  // Picking a single source pixel would give pure black or white.
  ASSERT_EQ(Img_DrawToDC(img_, canvas.dc(), 0, 0, 2, 2, 0), ZIDIR_OK);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      EXPECT_EQ(canvas.at(x, y), 0xFF808080u);
    }
  }
}

TEST_F(PageTest, BadBuffersAreRefused) {
  Canvas canvas(10, 10);
  // Must run before the load below, as the buffer itself is valid here.
  EXPECT_EQ(Img_DrawToDC(img_, canvas.dc(), 0, 0, 10, 10, 0), ZIDIR_ERR_NO_IMAGE);
  ASSERT_EQ(loadFile(writeFile("dot.bmp", greyBmp({{0}}))), ZIDIR_OK);
  ZidirPixelBuffer narrow = *canvas.dc();
  // Ten pixels of four bytes need 40, so this is one byte short.
  narrow.Stride = 39;
  ZidirPixelBuffer empty = *canvas.dc();
  empty.Pixels = nullptr;
  ZidirPixelBuffer flat = *canvas.dc();
  flat.Height = 0;
  for (ZidirPixelBuffer* bad : {&narrow, &empty, &flat}) {
    EXPECT_EQ(Img_DrawToDC(img_, bad, 0, 0, 10, 10, 0), ZIDIR_ERR_INVALID_ARGUMENT);
  }
  EXPECT_EQ(Img_DrawToDC(img_, nullptr, 0, 0, 10, 10, 0), ZIDIR_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(Img_DrawToDC(img_, canvas.dc(), 0, 0, 0, 10, 0), ZIDIR_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(Img_DrawToDC(img_, canvas.dc(), 0, 0, 10, 10, 1), ZIDIR_ERR_INVALID_ARGUMENT);
  // The narrow and flat copies still point at this canvas's pixels, so a write through them would
  // show here.
  EXPECT_EQ(canvas.at(5, 5), Canvas::kUntouched);
}

}  // namespace
}  // namespace zidir_test
