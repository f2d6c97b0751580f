// Recognises an image file by its first bytes and reads the pixel size of every
// page from the headers alone, so that absurd sizes are refused before a decoder
// allocates anything. Never throws on damaged data; never reads outside the span.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Status.h"

namespace zidir {

enum class ImageFormat { Bmp, Jpeg, Png, Tiff };

struct PageSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

struct ImageHeader {
  ImageFormat format = ImageFormat::Png;
  std::vector<PageSize> pages;  // one entry per page (TIFF directories), never empty on success
};

// Pages of a TIFF beyond this count are not listed.
constexpr size_t kMaxTiffPages = 10000;

// Fills header on success. Errors: ZIDIR_ERR_UNKNOWN_FORMAT (not one of the four
// formats, empty), ZIDIR_ERR_DAMAGED_IMAGE (header cut off or inconsistent),
// ZIDIR_ERR_IMAGE_TOO_LARGE (a page above ZIDIR_MAX_PIXELS or ZIDIR_MAX_SIDE).
Status probeImageHeader(std::span<const uint8_t> bytes, ImageHeader& header);

}  // namespace zidir
