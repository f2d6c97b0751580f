// A loaded image file: its bytes, its format and the size of every page. Pages are
// decoded on demand, each independently, so every page of a multi-page TIFF stays
// available without holding all their pixels at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "ImageHeaderProbe.h"
#include "PixPtr.h"
#include "Status.h"

namespace zidir {

// Files above this size are refused before reading.
constexpr uintmax_t kMaxImageFileBytes = uintmax_t{1} << 30;

class ImageFile {
 public:
  // Reads and probes a file; on success image holds it.
  static Status load(const std::filesystem::path& path, ImageFile& image);
  // Probes bytes already in memory.
  static Status fromBytes(std::vector<uint8_t> bytes, ImageFile& image);

  int pageCount() const { return static_cast<int>(header_.pages.size()); }
  ImageFormat format() const { return header_.format; }

  // Decodes one 0-based page. ZIDIR_ERR_DAMAGED_IMAGE when the decoder fails or
  // the page does not have the size its header promised.
  Status decodePage(int page, PixPtr& pix) const;

  // The complete JPEG a 0-based page is decoded from, viewing the file's bytes
  // (valid while this object lives); empty when the page is not one JPEG.
  std::span<const uint8_t> pageJpeg(int page) const;

 private:
  std::vector<uint8_t> bytes_;
  ImageHeader header_;
};

}  // namespace zidir
