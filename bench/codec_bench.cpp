// Benchmark driver of the image decoding cores, built by bench/codecs.py.
//   codec_bench dct FILE          decode a JPEG with our DCT core
//   codec_bench ccitt FILE.tif    decode every fax strip of a TIFF with our CCITT core
//   codec_bench libtiff FILE.tif  decode the same strips with libtiff (the reference)
// Prints a checksum of the samples so that the work cannot be optimised away.
#include <tiffio.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "CCITTFaxDecoder.h"
#include "DCTDecoder.h"

using namespace vandrel::codecs;

namespace {

// A few samples of each row: enough to keep the decoding, cheap next to it.
uint64_t sum(const std::vector<uint8_t>& row) {
  return row.empty() ? 0 : row[0] + 7u * row[row.size() / 2] + 13u * row.back();
}

int decodeJpeg(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  MemoryByteSource source(bytes);
  DCTDecoder decoder(source, DCTOptions{});
  if (!decoder.ReadHeader()) {
    return 1;
  }
  std::vector<uint8_t> row(decoder.RowBytes());
  uint64_t check = 0;
  int rows = 0;
  while (decoder.ReadRow(row.data())) {
    check ^= sum(row);
    ++rows;
  }
  std::printf("%d rows %llx\n", rows, static_cast<unsigned long long>(check));
  return rows == decoder.Height() ? 0 : 1;
}

int decodeFax(const char* path, bool ours) {
  TIFFSetWarningHandler(nullptr);
  TIFF* tif = TIFFOpen(path, "r");
  if (tif == nullptr) {
    return 1;
  }
  uint64_t check = 0;
  do {
    uint16_t compression = 0;
    uint32_t width = 0, height = 0, rowsPerStrip = 0, t4 = 0;
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    if (compression == COMPRESSION_CCITTFAX3) {
      TIFFGetField(tif, TIFFTAG_GROUP3OPTIONS, &t4);
    } else if (compression != COMPRESSION_CCITTFAX4) {
      continue;
    }
    const size_t rowBytes = (width + 7) / 8;
    for (tstrip_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
      const uint32_t rows = std::min(rowsPerStrip, height - s * rowsPerStrip);
      std::vector<uint8_t> out(rowBytes * rows);
      if (ours) {
        std::vector<uint8_t> raw(TIFFRawStripSize(tif, s));
        raw.resize(TIFFReadRawStrip(tif, s, raw.data(), raw.size()));
        CCITTOptions o;
        o.K = compression == COMPRESSION_CCITTFAX4 ? -1 : ((t4 & GROUP3OPT_2DENCODING) ? 1 : 0);
        o.EndOfLine = compression == COMPRESSION_CCITTFAX3;
        o.Columns = static_cast<int>(width);
        o.Rows = static_cast<int>(rows);
        o.BlackIs1 = true;
        MemoryByteSource source(raw);
        CCITTFaxDecoder decoder(source, o);
        for (uint32_t r = 0; r < rows && decoder.ReadRow(out.data() + r * rowBytes); ++r) {
        }
      } else {
        TIFFReadEncodedStrip(tif, s, out.data(), static_cast<tmsize_t>(out.size()));
      }
      check ^= sum(out);
    }
  } while (TIFFReadDirectory(tif) != 0);
  TIFFClose(tif);
  std::printf("%llx\n", static_cast<unsigned long long>(check));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s dct|ccitt|libtiff FILE\n", argv[0]);
    return 2;
  }
  if (std::strcmp(argv[1], "dct") == 0) {
    return decodeJpeg(argv[2]);
  }
  return decodeFax(argv[2], std::strcmp(argv[1], "ccitt") == 0);
}
