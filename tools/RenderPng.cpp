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

// One row of premultiplied ARGB32 (native byte order) as RGB bytes. Pixels that are
// not opaque are shown over white, as on paper.
void toRgb(const uint32_t* argb, int width, uint8_t* rgb) {
  for (int x = 0; x < width; ++x, rgb += 3) {
    const uint32_t p = argb[x];
    const uint32_t white = 255 - (p >> 24);
    rgb[0] = static_cast<uint8_t>(((p >> 16) & 0xFF) + white);
    rgb[1] = static_cast<uint8_t>(((p >> 8) & 0xFF) + white);
    rgb[2] = static_cast<uint8_t>((p & 0xFF) + white);
  }
}

}  // namespace

bool WritePng(const vandrel::pdf::TvdPixelBuffer& picture, const std::string& path) {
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
  std::vector<uint8_t> row(static_cast<size_t>(picture.Width) * 3);
  // libpng reports errors by longjmp: nothing with a destructor may be made below.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width),
               static_cast<png_uint_32>(picture.Height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Rows go unfiltered and deflate takes its fastest level: on pictures of pages, which
  // are mostly flat areas, a filter per row or a higher level cost a third more time
  // for a few per cent in size.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_write_info(png, info);
  for (int y = 0; y < picture.Height; ++y) {
    toRgb(reinterpret_cast<const uint32_t*>(picture.Row(y)), picture.Width, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fflush(file.get()) == 0;
}
