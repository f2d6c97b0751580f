// A bilevel scan through the real renderer: exported at the scan's own resolution, as
// CCITT G4, with every pixel as the scan has it.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <vector>

#include "PdfBuilder.h"
#include "TiffFrames.h"
#include "TvdExProPDFDocument.h"
#include "TvdScanResolution.h"

using namespace vandrel::pdf;
using vandrel::pdf::testing::PdfBuilder;
using vandrel::pdf::testing::ReadTiffFrames;
namespace fs = std::filesystem;

namespace {

// A page of "text": black blocks of letter size on white, rows packed 1 bit per pixel
// with 1 for black.
std::vector<uint8_t> ScanBits(uint32_t w, uint32_t h) {
  const uint32_t stride = (w + 7) / 8;
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * h, 0);
  std::mt19937 random(7);
  for (uint32_t line = 40; line + 30 < h; line += 44) {
    for (uint32_t x = 60; x + 20 < w;) {
      const uint32_t letter = 8 + random() % 14;
      for (uint32_t y = line + random() % 6; y < line + 24; ++y) {
        for (uint32_t i = x; i < x + letter; ++i) {
          bits[y * stride + i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
        }
      }
      x += letter + 3 + random() % 9;
    }
  }
  return bits;
}

// The bits as one CCITT G4 strip, coded by libtiff (1 is black, as in a min-is-white
// TIFF and in a PDF CCITTFaxDecode stream without BlackIs1).
std::string G4(const std::vector<uint8_t>& bits, uint32_t w, uint32_t h, const fs::path& tmp) {
  TIFF* tif = TIFFOpen(tmp.c_str(), "w");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, h);
  const uint32_t stride = (w + 7) / 8;
  for (uint32_t y = 0; y < h; ++y) {
    TIFFWriteScanline(tif, const_cast<uint8_t*>(&bits[y * stride]), y, 0);
  }
  TIFFClose(tif);
  tif = TIFFOpen(tmp.c_str(), "r");
  std::string raw(static_cast<size_t>(TIFFRawStripSize(tif, 0)), '\0');
  TIFFReadRawStrip(tif, 0, raw.data(), static_cast<tmsize_t>(raw.size()));
  TIFFClose(tif);
  return raw;
}

}  // namespace

TEST(ScanExport, BilevelScanKeepsItsResolutionAndEveryPixel) {
  const fs::path dir = fs::temp_directory_path() / ("vandrel-scan-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // US Letter at 300 dpi.
  const uint32_t w = 2550;
  const uint32_t h = 3300;
  const std::vector<uint8_t> bits = ScanBits(w, h);
  const std::string g4 = G4(bits, w, h, dir / "source.tif");

  PdfBuilder b;
  b.Obj(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
      .Obj(3,
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R"
           " /Resources << /XObject << /Im0 5 0 R >> >> >>")
      .Stream(4, "", "q 612 0 0 792 0 0 cm /Im0 Do Q")
      .Stream(5,
              "/Type /XObject /Subtype /Image /Width " + std::to_string(w) + " /Height " +
                  std::to_string(h) +
                  " /BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /CCITTFaxDecode"
                  " /DecodeParms << /K -1 /Columns " +
                  std::to_string(w) + " /Rows " + std::to_string(h) + " >>",
              g4)
      .ClassicXRef("/Size 6 /Root 1 0 R");
  std::ofstream(dir / "scan.pdf", std::ios::binary) << b.Data();

  TvdPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile((dir / "scan.pdf").string()));
  const TvdImageProperties at100{100, 100};
  doc.SaveAsImage("", TvdImageType::itSinglePageTIFF, dir.string(), "", &at100);
  auto frames = ReadTiffFrames((dir / "scan_Page_1.tiff").string());
  ASSERT_EQ(frames.size(), 1u);
  const auto& f = frames[0];
  EXPECT_EQ(f.Compression, COMPRESSION_CCITTFAX4);
  EXPECT_EQ(f.XResolution, 300);
  ASSERT_EQ(f.Width, w);
  ASSERT_EQ(f.Height, h);
  size_t differing = 0;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const bool black = (bits[y * ((w + 7) / 8) + x / 8] & (0x80 >> (x % 8))) != 0;
      differing += (f.GreyAt(x, y) == 0) != black ? 1 : 0;
    }
  }
  EXPECT_EQ(differing, 0u);
  fs::remove_all(dir);
}

TEST(ScanExport, ResolutionFollowsTheScanWithinBounds) {
  struct Case {
    const char* what;
    TvdPageGeometry page;
    std::optional<TvdExportResolution> scan;
    TvdExportResolution expected;
  };
  const TvdPageGeometry letter;
  const TvdPageGeometry poster{1916, 2671, 0};
  const std::vector<Case> cases = {
      {"not a scan", letter, std::nullopt, {100, 100}},
      {"300 dpi scan", letter, TvdExportResolution{300, 300}, {300, 300}},
      {"96 dpi scan keeps its pixels", poster, TvdExportResolution{96, 96}, {96, 96}},
      {"fax resolution", letter, TvdExportResolution{204, 98}, {204, 98}},
      {"rounding noise", letter, TvdExportResolution{299.999999, 300.000001}, {300, 300}},
      {"thumbnail-sized scan", letter, TvdExportResolution{40, 40}, {100, 100}},
      {"over 600 dpi", letter, TvdExportResolution{1200, 1200}, {600, 600}},
      {"over 40 megapixels", poster, TvdExportResolution{300, 300}, {201, 201}},
  };
  for (const Case& c : cases) {
    const TvdExportResolution r = ChooseExportResolution(c.page, c.scan, {100, 100});
    EXPECT_DOUBLE_EQ(r.hDpi, c.expected.hDpi) << c.what;
    EXPECT_DOUBLE_EQ(r.vDpi, c.expected.vDpi) << c.what;
  }
}
