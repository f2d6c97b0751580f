#include "TiffPageJpeg.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>

namespace zidir {
namespace {

// A read-only TIFF client over bytes in memory.
struct MemoryFile {
  std::span<const uint8_t> bytes;
  uint64_t pos = 0;
};

tmsize_t readBytes(thandle_t handle, void* buffer, tmsize_t size) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (size < 0 || file->pos > file->bytes.size()) {
    return -1;
  }
  const auto count = std::min<uint64_t>(static_cast<uint64_t>(size), file->bytes.size() - file->pos);
  std::memcpy(buffer, file->bytes.data() + file->pos, count);
  file->pos += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t writeBytes(thandle_t, void*, tmsize_t) {
  return -1;
}

toff_t seekTo(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  const uint64_t base = whence == SEEK_CUR ? file->pos : whence == SEEK_END ? file->bytes.size() : 0;
  file->pos = base + offset;
  return file->pos;
}

int closeFile(thandle_t) {
  return 0;
}

toff_t fileSize(thandle_t handle) {
  return static_cast<MemoryFile*>(handle)->bytes.size();
}

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// Messages about a damaged file are answered by the empty result, not printed.
int quiet(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

TIFF* openQuietly(MemoryFile& file) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) {
    return nullptr;
  }
  TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
  TIFF* tiff = TIFFClientOpenExt("page", "rm", &file, readBytes, writeBytes, seekTo, closeFile,
                                 fileSize, nullptr, nullptr, options);
  TIFFOpenOptionsFree(options);
  return tiff;
}

// One grey sample, or three that the TIFF names YCbCr, which is what a JPEG
// stream of three components is taken to hold.
bool plainColours(TIFF* tiff) {
  uint16_t samples = 0;
  uint16_t photometric = 0;
  if (!TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples) ||
      !TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) {
    return false;
  }
  return (samples == 1 && photometric == PHOTOMETRIC_MINISBLACK) ||
         (samples == 3 && photometric == PHOTOMETRIC_YCBCR);
}

}  // namespace

std::span<const uint8_t> tiffPageJpeg(std::span<const uint8_t> bytes, int page) {
  MemoryFile file{bytes};
  const std::unique_ptr<TIFF, TiffCloser> tiff(openQuietly(file));
  uint16_t compression = 0;
  uint32_t tableBytes = 0;
  void* tables = nullptr;
  uint64_t* offsets = nullptr;
  uint64_t* sizes = nullptr;
  if (tiff && page >= 0 && page <= 0xFFFF && TIFFSetDirectory(tiff.get(), static_cast<tdir_t>(page)) &&
      TIFFGetField(tiff.get(), TIFFTAG_COMPRESSION, &compression) &&
      compression == COMPRESSION_JPEG && !TIFFIsTiled(tiff.get()) &&
      TIFFNumberOfStrips(tiff.get()) == 1 &&
      !TIFFGetField(tiff.get(), TIFFTAG_JPEGTABLES, &tableBytes, &tables) &&
      plainColours(tiff.get()) && TIFFGetField(tiff.get(), TIFFTAG_STRIPOFFSETS, &offsets) &&
      TIFFGetField(tiff.get(), TIFFTAG_STRIPBYTECOUNTS, &sizes) && offsets && sizes &&
      offsets[0] < bytes.size() && sizes[0] >= 4 && sizes[0] <= bytes.size() - offsets[0]) {
    const auto strip = bytes.subspan(offsets[0], sizes[0]);
    const bool whole = strip[0] == 0xFF && strip[1] == 0xD8 && strip[strip.size() - 2] == 0xFF &&
                       strip[strip.size() - 1] == 0xD9;
    if (whole) {
      return strip;
    }
  }
  return {};
}

}  // namespace zidir
