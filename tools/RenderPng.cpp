#include "RenderPng.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// One row of premultiplied ARGB32 (native byte order) as RGB bytes, or as grey bytes
// when channels is 1 (the row is known to be grey). Pixels that are not opaque are
// shown over white, as on paper.
void toBytes(const uint32_t* argb, int width, int channels, uint8_t* out) {
  for (int x = 0; x < width; ++x) {
    const uint32_t p = argb[x];
    const uint32_t white = 255 - (p >> 24);
    if (channels == 1) {
      out[x] = static_cast<uint8_t>((p & 0xFF) + white);
      continue;
    }
    out[0] = static_cast<uint8_t>(((p >> 16) & 0xFF) + white);
    out[1] = static_cast<uint8_t>(((p >> 8) & 0xFF) + white);
    out[2] = static_cast<uint8_t>((p & 0xFF) + white);
    out += 3;
  }
}

bool isGrey(const vandrel::pdf::TvdPixelBuffer& picture) {
  for (int y = 0; y < picture.Height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(picture.Row(y));
    for (int x = 0; x < picture.Width; ++x) {
      const uint32_t p = row[x];
      const uint32_t blue = p & 0xFF;
      if (((p >> 8) & 0xFF) != blue || ((p >> 16) & 0xFF) != blue) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool WritePng(const vandrel::pdf::TvdPixelBuffer& picture, double dpi, const std::string& path) {
  if (picture.PixelFormat != vandrel::pdf::TvdPixelBuffer::Format::ARGB32Premultiplied ||
      picture.Width <= 0 || picture.Height <= 0) {
    return false;
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  const int channels = isGrey(picture) ? 1 : 3;
  std::vector<uint8_t> row(static_cast<size_t>(picture.Width) * channels);
  const auto dotsPerMetre = static_cast<png_uint_32>(dpi / 0.0254 + 0.5);
  // libpng reports errors by longjmp: nothing with a destructor may be made below.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width),
               static_cast<png_uint_32>(picture.Height), 8,
               channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(png, info, dotsPerMetre, dotsPerMetre, PNG_RESOLUTION_METER);
  // Rows go unfiltered and deflate takes its fastest level: on pictures of pages, which
  // are mostly flat areas, a filter per row or a higher level cost a third more time
  // for a few per cent in size.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_write_info(png, info);
  for (int y = 0; y < picture.Height; ++y) {
    toBytes(reinterpret_cast<const uint32_t*>(picture.Row(y)), picture.Width, channels,
            row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fflush(file.get()) == 0;
}
