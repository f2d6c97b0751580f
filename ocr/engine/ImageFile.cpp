#include "ImageFile.h"

#include <fstream>
#include <system_error>

#include "TiffPageJpeg.h"

namespace zidir {
namespace {

// A JPEG decoder fills a cut-off scan with grey and reports success; the end of
// image marker tells a complete file from a truncated one (ITU-T T.81 B.2.1).
bool jpegHasEnd(const std::vector<uint8_t>& bytes) {
  // Some writers append padding after the marker; look at the last kilobyte.
  const size_t from = bytes.size() > 1024 ? bytes.size() - 1024 : 0;
  for (size_t i = bytes.size(); i-- > from + 1;) {
    if (bytes[i - 1] == 0xFF && bytes[i] == 0xD9) {
      return true;
    }
  }
  return false;
}

}  // namespace

Status ImageFile::load(const std::filesystem::path& path, ImageFile& image) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) {
    return Status::error(ZIDIR_ERR_FILE_NOT_FOUND,
                         "The file \"" + path.string() + "\" does not exist.");
  }
  if (!std::filesystem::is_regular_file(status)) {
    return Status::error(ZIDIR_ERR_FILE_READ, "Not a file: " + path.string() + ".");
  }
  const uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kMaxImageFileBytes) {
    return Status::error(ZIDIR_ERR_FILE_READ,
                         "The file \"" + path.string() + "\" is too large or cannot be read.");
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    return Status::error(ZIDIR_ERR_FILE_READ, "The file \"" + path.string() + "\" cannot be read.");
  }
  return fromBytes(std::move(bytes), image);
}

Status ImageFile::fromBytes(std::vector<uint8_t> bytes, ImageFile& image) {
  ImageHeader header;
  Status status = probeImageHeader(bytes, header);
  if (!status.isOk()) {
    return status;
  }
  if (header.format == ImageFormat::Jpeg && !jpegHasEnd(bytes)) {
    return Status::error(ZIDIR_ERR_DAMAGED_IMAGE, "The JPEG image is truncated.");
  }
  image.bytes_ = std::move(bytes);
  image.header_ = std::move(header);
  return Status::ok();
}

Status ImageFile::decodePage(int page, PixPtr& pix) const {
  if (page < 0 || page >= pageCount()) {
    return Status::error(ZIDIR_ERR_PAGE_RANGE);
  }
  Pix* decoded = nullptr;
  switch (header_.format) {
    case ImageFormat::Tiff:
      decoded = pixReadMemTiff(bytes_.data(), bytes_.size(), page);
      break;
    case ImageFormat::Png:
      decoded = pixReadMemPng(bytes_.data(), bytes_.size());
      break;
    case ImageFormat::Jpeg:
      decoded = pixReadMemJpeg(bytes_.data(), bytes_.size(), 0, 1, nullptr, 0);
      break;
    case ImageFormat::Bmp:
      decoded = pixReadMemBmp(bytes_.data(), bytes_.size());
      break;
  }
  pix.reset(decoded);
  const PageSize& expected = header_.pages[static_cast<size_t>(page)];
  if (!pix || static_cast<uint32_t>(pixGetWidth(decoded)) != expected.width ||
      static_cast<uint32_t>(pixGetHeight(decoded)) != expected.height) {
    pix.reset();
    return Status::error(ZIDIR_ERR_DAMAGED_IMAGE, "Page " + std::to_string(page + 1) +
                                                      " of the image is damaged or truncated.");
  }
  return Status::ok();
}

std::span<const uint8_t> ImageFile::pageJpeg(int page) const {
  if (header_.format == ImageFormat::Jpeg && page == 0) {
    return bytes_;
  }
  if (header_.format == ImageFormat::Tiff) {
    return tiffPageJpeg(bytes_, page);
  }
  return {};
}

}  // namespace zidir
