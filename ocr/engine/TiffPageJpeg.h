// Finds the JPEG a TIFF page holds whole, as a page exported from a scanned PDF
// does: JPEG compression in one strip that is a complete JPEG stream of its own
// (no shared tables), in a form whose colours a JPEG reader takes from the stream
// the way the TIFF decoder did. Never throws on damaged data.
#pragma once

#include <cstdint>
#include <span>

namespace zidir {

// The strip of the 0-based page, a view into file; empty when the page is not
// such a JPEG or the file cannot be read.
std::span<const uint8_t> tiffPageJpeg(std::span<const uint8_t> file, int page);

}  // namespace zidir
