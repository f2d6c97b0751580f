// libjpeg as the reference decoder of the DCT tests, with the settings that match our
// decoder's documented behaviour: accurate integer IDCT and replicating upsampling.
#pragma once

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <csetjmp>
#include <cstdint>
#include <vector>

namespace vandrel::codecs::testing {

struct JpegImage {
  bool Ok = false;
  int Warnings = 0;
  int Width = 0;
  int Height = 0;
  int Components = 0;
  std::vector<uint8_t> Samples;
};

namespace detail {
struct OracleError {
  jpeg_error_mgr Mgr;
  std::jmp_buf Jump;
};
inline void onError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<OracleError*>(cinfo->err)->Jump, 1);
}
inline void onMessage(j_common_ptr, int) {}
}  // namespace detail

// Fills `image` (kept in memory the error jump cannot disturb).
inline void decodeInto(JpegImage& image, const std::vector<uint8_t>& bytes, J_COLOR_SPACE out) {
  jpeg_decompress_struct cinfo{};
  detail::OracleError err{};
  cinfo.err = jpeg_std_error(&err.Mgr);
  err.Mgr.error_exit = detail::onError;
  err.Mgr.emit_message = detail::onMessage;
  if (setjmp(err.Jump) != 0) {
    jpeg_destroy_decompress(&cinfo);
    image.Ok = false;
    return;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.dct_method = JDCT_ISLOW;
  cinfo.do_fancy_upsampling = FALSE;
  if (out != JCS_UNKNOWN) {
    cinfo.out_color_space = out;
  } else if (cinfo.num_components == 4) {
    cinfo.out_color_space = JCS_CMYK;
  }
  jpeg_start_decompress(&cinfo);
  image.Width = static_cast<int>(cinfo.output_width);
  image.Height = static_cast<int>(cinfo.output_height);
  image.Components = cinfo.output_components;
  const size_t stride = static_cast<size_t>(image.Width) * image.Components;
  image.Samples.resize(stride * image.Height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = image.Samples.data() + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  image.Warnings = static_cast<int>(err.Mgr.num_warnings);
  jpeg_destroy_decompress(&cinfo);
  image.Ok = true;
}

// `out` forces the output colour space; JCS_UNKNOWN lets libjpeg choose (CMYK for four
// components).
inline JpegImage decodeWithLibjpeg(const std::vector<uint8_t>& bytes, J_COLOR_SPACE out = JCS_UNKNOWN) {
  JpegImage image;
  decodeInto(image, bytes, out);
  return image;
}

}  // namespace vandrel::codecs::testing
