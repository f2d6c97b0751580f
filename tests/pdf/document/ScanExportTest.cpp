// Scans through the real renderer: a bilevel scan exported at its own resolution, as
// CCITT G4, with every pixel as the scan has it; a grey JPEG scan handed on as its own
// JPEG data.
#include <gtest/gtest.h>
#include <tiffio.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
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

std::string Deflated(const std::vector<uint8_t>& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, data.data(), static_cast<uLong>(data.size()));
  out.resize(size);
  return out;
}

// A PDF of one Letter page drawing Im0 with the given content, Im0 being the image
// data with the given dictionary entries.
std::string OneImagePage(const std::string& content, const std::string& image,
                         const std::string& data) {
  PdfBuilder b;
  b.Obj(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
      .Obj(3,
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R"
           " /Resources << /XObject << /Im0 5 0 R >> >> >>")
      .Stream(4, "", content)
      .Stream(5, "/Type /XObject /Subtype /Image " + image, data)
      .ClassicXRef("/Size 6 /Root 1 0 R");
  return b.Data();
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The grey page as a JPEG made by cjpeg (libjpeg), in grey or in colour.
std::string Jpeg(const std::vector<uint8_t>& grey, uint32_t w, uint32_t h, bool colour,
                 const fs::path& dir) {
  const fs::path netpbm = dir / (colour ? "page.ppm" : "page.pgm");
  {
    std::ofstream out(netpbm, std::ios::binary);
    out << (colour ? "P6\n" : "P5\n") << w << " " << h << "\n255\n";
    for (const uint8_t v : grey) {
      for (int i = 0; i < (colour ? 3 : 1); ++i) {
        out.put(static_cast<char>(v));
      }
    }
  }
  const fs::path jpeg = dir / "page.jpg";
  const std::string command = "cjpeg -quality 85 " + std::string(colour ? "" : "-grayscale ") +
                              "-outfile '" + jpeg.string() + "' '" + netpbm.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return ReadFile(jpeg);
}

// The strip of a one-strip frame as stored.
std::string RawStrip(const fs::path& tiffPath) {
  TIFF* tif = TIFFOpen(tiffPath.c_str(), "r");
  if (tif == nullptr) {
    return {};
  }
  std::string raw(static_cast<size_t>(TIFFRawStripSize(tif, 0)), '\0');
  TIFFReadRawStrip(tif, 0, raw.data(), static_cast<tmsize_t>(raw.size()));
  TIFFClose(tif);
  return raw;
}

}  // namespace

// A bilevel scan, however it is coded, comes out at its own resolution as CCITT G4
// with every pixel as the scan has it.
TEST(ScanExport, BilevelScanKeepsItsResolutionAndEveryPixel) {
  const fs::path dir = fs::temp_directory_path() / ("vandrel-scan-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // US Letter at 300 dpi.
  const uint32_t w = 2550;
  const uint32_t h = 3300;
  const std::vector<uint8_t> bits = ScanBits(w, h);
  const std::string size = "/Width " + std::to_string(w) + " /Height " + std::to_string(h) +
                           " /BitsPerComponent 1 /ColorSpace /DeviceGray ";
  struct Case {
    const char* what;
    std::string image;
    std::string data;
  };
  const Case cases[] = {
      {"CCITT G4",
       size + "/Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns " + std::to_string(w) +
           " /Rows " + std::to_string(h) + " >>",
       G4(bits, w, h, dir / "source.tif")},
      {"Flate, 1 is black by its decode array", size + "/Decode [1 0] /Filter /FlateDecode",
       Deflated(bits)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(dir / "scan.pdf", std::ios::binary)
        << OneImagePage("q 612 0 0 792 0 0 cm /Im0 Do Q", c.image, c.data);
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
  }
  fs::remove_all(dir);
}

// A grey JPEG drawn over the whole page, one pixel on each exported pixel, becomes the
// frame as it is: JPEG compression, the file's JPEG as the strip, read back as the
// page. A colour JPEG, or one placed off the pixel grid, is rendered as before.
TEST(ScanExport, GreyJpegScanIsHandedOnAsItsOwnData) {
  const fs::path dir = fs::temp_directory_path() / ("vandrel-jpeg-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // US Letter at 100 dpi, the requested resolution.
  const uint32_t w = 850;
  const uint32_t h = 1100;
  const std::vector<uint8_t> bits = ScanBits(w, h);
  std::vector<uint8_t> grey(static_cast<size_t>(w) * h);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const bool black = (bits[y * ((w + 7) / 8) + x / 8] & (0x80 >> (x % 8))) != 0;
      grey[static_cast<size_t>(y) * w + x] = black ? 30 : static_cast<uint8_t>(230 + x % 20);
    }
  }
  struct Case {
    const char* what;
    bool colour;
    const char* content;
    bool handedOn;
  };
  const Case cases[] = {
      {"grey, whole page", false, "q 612 0 0 792 0 0 cm /Im0 Do Q", true},
      {"colour", true, "q 612 0 0 792 0 0 cm /Im0 Do Q", false},
      {"grey, two pixels to the right", false, "q 612 0 0 792 1.44 0 cm /Im0 Do Q", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string jpeg = Jpeg(grey, w, h, c.colour, dir);
    std::ostringstream image;
    image << "/Width " << w << " /Height " << h << " /BitsPerComponent 8 /ColorSpace "
          << (c.colour ? "/DeviceRGB" : "/DeviceGray") << " /Filter /DCTDecode";
    std::ofstream(dir / "scan.pdf", std::ios::binary) << OneImagePage(c.content, image.str(), jpeg);

    TvdPDFDocument doc;
    ASSERT_TRUE(doc.LoadFromFile((dir / "scan.pdf").string()));
    const TvdImageProperties at100{100, 100};
    doc.SaveAsImage("", TvdImageType::itSinglePageTIFF, dir.string(), "", &at100);
    const fs::path tiff = dir / "scan_Page_1.tiff";
    auto frames = ReadTiffFrames(tiff.string());
    ASSERT_EQ(frames.size(), 1u);
    const auto& f = frames[0];
    ASSERT_EQ(f.Width, w);
    ASSERT_EQ(f.Height, h);
    EXPECT_EQ(f.XResolution, 100);
    if (!c.handedOn) {
      EXPECT_NE(f.Compression, COMPRESSION_JPEG);
      continue;
    }
    EXPECT_EQ(f.Compression, COMPRESSION_JPEG);
    EXPECT_EQ(RawStrip(tiff), jpeg);
    double difference = 0;
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        difference += std::abs(f.GreyAt(x, y) - grey[static_cast<size_t>(y) * w + x]);
      }
    }
    EXPECT_LT(difference / (static_cast<double>(w) * h), 4.0);
  }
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
