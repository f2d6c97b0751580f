#include "TvdTiffProcessor.h"

#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "TvdPDFExceptions.h"

namespace vandrel::pdf {

namespace {

enum class FrameKind { Bilevel, Grey, Colour };

// Pixel of a premultiplied ARGB32 row composited over white, as 0xRRGGBB.
uint32_t OverWhite(const uint8_t* row, int32_t x) {
  uint32_t p;
  std::memcpy(&p, row + static_cast<size_t>(x) * 4, 4);
  const uint32_t alpha = p >> 24;
  const uint32_t white = 255 - alpha;
  const uint32_t r = ((p >> 16) & 0xFF) + white;
  const uint32_t g = ((p >> 8) & 0xFF) + white;
  const uint32_t b = (p & 0xFF) + white;
  return (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
}

FrameKind Classify(const TvdPixelBuffer& page) {
  bool bilevel = true;
  for (int32_t y = 0; y < page.Height; ++y) {
    const uint8_t* row = page.Row(y);
    for (int32_t x = 0; x < page.Width; ++x) {
      const uint32_t c = OverWhite(row, x);
      const uint32_t r = c >> 16;
      if (r != ((c >> 8) & 0xFF) || r != (c & 0xFF)) {
        return FrameKind::Colour;
      }
      bilevel = bilevel && (r == 0 || r == 255);
    }
  }
  return bilevel ? FrameKind::Bilevel : FrameKind::Grey;
}

std::string TempPathFor(const std::string& path) {
  std::filesystem::path p(path);
  std::string pattern = (p.parent_path() / ("." + p.filename().string() + ".XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  int fd = mkstemp(buf.data());
  if (fd < 0) {
    throw EImageWriteError("Cannot create " + path);
  }
  fchmod(fd, 0644);  // the final file's mode, not mkstemp's 0600
  close(fd);
  return buf.data();
}

}  // namespace

TvdTiffProcessor::TvdTiffProcessor(std::string APath)
    : FPath(std::move(APath)), FTempPath(TempPathFor(FPath)) {
  FTiff = TIFFOpen(FTempPath.c_str(), "w");
  if (FTiff == nullptr) {
    std::remove(FTempPath.c_str());
    throw EImageWriteError("Cannot create " + FPath);
  }
}

TvdTiffProcessor::~TvdTiffProcessor() {
  Abandon();
}

void TvdTiffProcessor::Abandon() {
  if (FTiff != nullptr) {
    TIFFClose(FTiff);
    FTiff = nullptr;
  }
  if (!FTempPath.empty()) {
    std::remove(FTempPath.c_str());
    FTempPath.clear();
  }
}

void TvdTiffProcessor::AddPage(const TvdPixelBuffer& APage, double xDpi, double yDpi) {
  if (FTiff == nullptr || APage.Width <= 0 || APage.Height <= 0 ||
      APage.PixelFormat != TvdPixelBuffer::Format::ARGB32Premultiplied) {
    throw EImageWriteError("Cannot write a page image to " + FPath);
  }
  const FrameKind kind = Classify(APage);
  const auto width = static_cast<uint32_t>(APage.Width);
  SetFrameTags(APage.Width, APage.Height, xDpi, yDpi);
  std::vector<uint8_t> line;
  if (kind == FrameKind::Bilevel) {
    SetBilevelTags(APage.Height);
    line.resize((width + 7) / 8);
  } else {
    const int samples = kind == FrameKind::Grey ? 1 : 3;
    TIFFSetField(FTiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(FTiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(FTiff, TIFFTAG_PHOTOMETRIC,
                 kind == FrameKind::Grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(FTiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(FTiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(FTiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(FTiff, 0));
    line.resize(static_cast<size_t>(width) * samples);
  }
  for (int32_t y = 0; y < APage.Height; ++y) {
    const uint8_t* row = APage.Row(y);
    if (kind == FrameKind::Bilevel) {
      std::fill(line.begin(), line.end(), 0);
      for (int32_t x = 0; x < APage.Width; ++x) {
        if ((OverWhite(row, x) & 0xFF) == 0) {  // black is 1 in min-is-white
          line[static_cast<size_t>(x) / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
      }
    } else {
      for (int32_t x = 0; x < APage.Width; ++x) {
        const uint32_t c = OverWhite(row, x);
        if (kind == FrameKind::Grey) {
          line[static_cast<size_t>(x)] = static_cast<uint8_t>(c);
        } else {
          uint8_t* px = &line[static_cast<size_t>(x) * 3];
          px[0] = static_cast<uint8_t>(c >> 16);
          px[1] = static_cast<uint8_t>(c >> 8);
          px[2] = static_cast<uint8_t>(c);
        }
      }
    }
    WriteRow(line.data(), y);
  }
  FinishFrame();
}

void TvdTiffProcessor::AddBilevelPage(const TvdScanBits& AScan, double xDpi, double yDpi) {
  const size_t stride = static_cast<size_t>(AScan.Width + 7) / 8;
  if (FTiff == nullptr || AScan.Width <= 0 || AScan.Height <= 0 ||
      AScan.Rows.size() != stride * static_cast<size_t>(AScan.Height)) {
    throw EImageWriteError("Cannot write a page image to " + FPath);
  }
  SetFrameTags(AScan.Width, AScan.Height, xDpi, yDpi);
  SetBilevelTags(AScan.Height);
  std::vector<uint8_t> line(stride);  // libtiff's coders may change the row they are given
  for (int32_t y = 0; y < AScan.Height; ++y) {
    const auto row = AScan.Rows.begin() + static_cast<ptrdiff_t>(stride * static_cast<size_t>(y));
    std::copy(row, row + static_cast<ptrdiff_t>(stride), line.begin());
    WriteRow(line.data(), y);
  }
  FinishFrame();
}

// Rows of 1 bit a pixel, 1 for black, in one CCITT G4 strip.
void TvdTiffProcessor::SetBilevelTags(int32_t Height) {
  TIFFSetField(FTiff, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(FTiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(FTiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(FTiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  TIFFSetField(FTiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
  TIFFSetField(FTiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(Height));
}

void TvdTiffProcessor::WriteRow(uint8_t* Row, int32_t y) {
  if (TIFFWriteScanline(FTiff, Row, static_cast<uint32_t>(y), 0) < 0) {
    throw EImageWriteError("Cannot write a page image to " + FPath);
  }
}

void TvdTiffProcessor::AddJpegPage(const TvdScanJpeg& AScan, double xDpi, double yDpi) {
  if (FTiff == nullptr || AScan.Width <= 0 || AScan.Height <= 0 || AScan.Data.empty()) {
    throw EImageWriteError("Cannot write a page image to " + FPath);
  }
  SetFrameTags(AScan.Width, AScan.Height, xDpi, yDpi);
  TIFFSetField(FTiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(FTiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(FTiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(FTiff, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
  TIFFSetField(FTiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(AScan.Height));
  // The strip is a complete JPEG stream with its own tables (TIFF Technical Note 2).
  TIFFSetField(FTiff, TIFFTAG_JPEGTABLESMODE, 0);
  if (TIFFWriteRawStrip(FTiff, 0, const_cast<uint8_t*>(AScan.Data.data()),
                        static_cast<tmsize_t>(AScan.Data.size())) < 0) {
    throw EImageWriteError("Cannot write a page image to " + FPath);
  }
  FinishFrame();
}

void TvdTiffProcessor::SetFrameTags(int32_t Width, int32_t Height, double xDpi, double yDpi) {
  TIFFSetField(FTiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(Width));
  TIFFSetField(FTiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(Height));
  TIFFSetField(FTiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(FTiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(FTiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  TIFFSetField(FTiff, TIFFTAG_XRESOLUTION, static_cast<float>(xDpi));
  TIFFSetField(FTiff, TIFFTAG_YRESOLUTION, static_cast<float>(yDpi));
  TIFFSetField(FTiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
  TIFFSetField(FTiff, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(FPages), uint16_t{0});
}

void TvdTiffProcessor::FinishFrame() {
  if (!TIFFWriteDirectory(FTiff)) {
    throw EImageWriteError("Cannot write a page image to " + FPath);
  }
  ++FPages;
}

void TvdTiffProcessor::Commit() {
  if (FTiff == nullptr || FPages == 0) {
    Abandon();
    throw EImageWriteError("Cannot write " + FPath);
  }
  const bool flushed = TIFFFlush(FTiff) != 0;
  TIFFClose(FTiff);
  FTiff = nullptr;
  if (!flushed) {
    Abandon();
    throw EImageWriteError("Cannot write " + FPath);
  }
  std::error_code ec;
  std::filesystem::rename(FTempPath, FPath, ec);
  if (ec) {
    Abandon();
    throw EImageWriteError("Cannot write " + FPath);
  }
  FTempPath.clear();
}

}  // namespace vandrel::pdf
