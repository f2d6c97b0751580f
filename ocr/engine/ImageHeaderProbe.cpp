/*
 * Identifies an image by its leading bytes, then one probe per format reads the pixel sizes
 * straight from the headers without decoding pixels. probeImageHeader picks the probe, which reads
 * through a ByteReader set to the format's byte order and appends its sizes to the shared header.
 * The probes report structural damage themselves; zero and oversized dimensions are mostly left to
 * checkSize, which runs over the collected pages afterwards.
 */
#include "ImageHeaderProbe.h"

#include <cstring>
#include <set>
#include <string>

namespace zidir {
namespace {

// Bounds-checked reads: every helper answers false instead of reading past the end.
class ByteReader {
 public:
  ByteReader(std::span<const uint8_t> bytes, bool bigEndian) : bytes_(bytes), big_(bigEndian) {}

  bool u8(uint64_t offset, uint32_t& value) const {
    if (offset >= bytes_.size()) {
      return false;
    }
    value = bytes_[offset];
    return true;
  }
  bool u16(uint64_t offset, uint32_t& value) const {
    // Offsets are 64-bit, so adding to a 32-bit offset taken from a file cannot wrap round and
    // pass this check.
    if (offset + 2 > bytes_.size()) {
      return false;
    }
    const uint32_t a = bytes_[offset];
    const uint32_t b = bytes_[offset + 1];
    value = big_ ? (a << 8 | b) : (b << 8 | a);
    return true;
  }
  bool u32(uint64_t offset, uint32_t& value) const {
    uint32_t high = 0;
    uint32_t low = 0;
    // The half that comes first in the file is the high one only in big-endian data: bytes 00 00
    // 03 20 give 800 there, but 0x20030000 in little-endian. A failed read leaves value untouched.
    if (!u16(offset, big_ ? high : low) || !u16(offset + 2, big_ ? low : high)) {
      return false;
    }
    value = high << 16 | low;
    return true;
  }
  size_t size() const { return bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
  bool big_;
};

Status damaged(const char* what) {
  return Status::error(ZIDIR_ERR_DAMAGED_IMAGE, std::string("The image is damaged: ") + what + ".");
}

Status checkSize(const PageSize& size) {
  if (size.width == 0 || size.height == 0) {
    return damaged("a page has no pixels");
  }
  // The product needs 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass as a tiny page.
  const uint64_t pixels = uint64_t{size.width} * size.height;
  if (size.width > ZIDIR_MAX_SIDE || size.height > ZIDIR_MAX_SIDE || pixels > ZIDIR_MAX_PIXELS) {
    return Status::error(ZIDIR_ERR_IMAGE_TOO_LARGE,
                         "The image is too large: " + std::to_string(size.width) + " x " +
                             std::to_string(size.height) + " pixels.");
  }
  return Status::ok();
}

bool startsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// PNG: the signature is followed by the IHDR chunk (ISO/IEC 15948 11.2.2).
Status probePng(std::span<const uint8_t> bytes, ImageHeader& header) {
  const ByteReader in(bytes, true);
  uint32_t length = 0;
  PageSize size;
  // The order matters: the size test must precede memcmp, which has no bounds check of its own. 24
  // bytes cover the signature, chunk length, chunk type, width and height.
  if (!in.u32(8, length) || bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0 ||
      !in.u32(16, size.width) || !in.u32(20, size.height)) {
    return damaged("no PNG image header");
  }
  header.pages.push_back(size);
  return Status::ok();
}

// JPEG: walk the marker segments (ITU-T T.81 B.1.1) up to the first frame header.
Status probeJpeg(std::span<const uint8_t> bytes, ImageHeader& header) {
  const ByteReader in(bytes, true);
  // Skips the two-byte start marker already matched by probeImageHeader.
  uint64_t pos = 2;
  while (true) {
    uint32_t byte = 0;
    if (!in.u8(pos, byte)) {
      return damaged("no JPEG frame header");
    }
    if (byte != 0xFF) {
      return damaged("a JPEG marker is missing");
    }
    uint32_t marker = 0xFF;
    while (marker == 0xFF) {  // fill bytes
      if (!in.u8(++pos, marker)) {
        return damaged("no JPEG frame header");
      }
    }
    // Now just past the marker code, where a segment's length field starts.
    ++pos;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      continue;  // markers without a segment
    }
    if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA || marker == 0x00) {
      return damaged("the JPEG data starts before its frame header");
    }
    uint32_t length = 0;
    // The length counts its own two bytes, so a value below 2 is invalid; refusing it also
    // guarantees that the walk moves forward.
    if (!in.u16(pos, length) || length < 2) {
      return damaged("a JPEG segment is cut off");
    }
    // The three codes left out lie in the same range but do not start a frame.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                       marker != 0xCC;
    if (frame) {
      PageSize size;
      // After the length come one byte of sample precision, then the height and only then the
      // width, so 8 is the least length that holds both.
      if (length < 8 || !in.u16(pos + 3, size.height) || !in.u16(pos + 5, size.width)) {
        return damaged("the JPEG frame header is cut off");
      }
      if (size.height == 0) {
        return damaged("the JPEG height is only given after the scan");
      }
      header.pages.push_back(size);
      return Status::ok();
    }
    // With the length field at 4 and a length of 16, the next marker is expected at 20.
    pos += length;
  }
}

// BMP: file header of 14 bytes, then an information header whose first field is
// its own size; the 12-byte core header has 16-bit sizes.
Status probeBmp(std::span<const uint8_t> bytes, ImageHeader& header) {
  const ByteReader in(bytes, false);
  uint32_t infoSize = 0;
  if (!in.u32(14, infoSize)) {
    return damaged("the BMP header is cut off");
  }
  PageSize size;
  if (infoSize == 12) {
    if (!in.u16(18, size.width) || !in.u16(20, size.height)) {
      return damaged("the BMP header is cut off");
    }
  } else {
    uint32_t width = 0;
    uint32_t height = 0;
    if (infoSize < 16 || !in.u32(18, width) || !in.u32(22, height)) {
      return damaged("the BMP header is cut off");
    }
    const auto signedWidth = static_cast<int32_t>(width);
    const auto signedHeight = static_cast<int32_t>(height);  // negative: rows top-down
    // INT32_MIN is refused because its negation does not fit in int32_t; any other negative height
    // is turned positive below, so -600 becomes 600 rows.
    if (signedWidth <= 0 || signedHeight == INT32_MIN) {
      return damaged("the BMP size is invalid");
    }
    size.width = static_cast<uint32_t>(signedWidth);
    size.height = static_cast<uint32_t>(signedHeight < 0 ? -signedHeight : signedHeight);
  }
  header.pages.push_back(size);
  return Status::ok();
}

// TIFF: follow the chain of image file directories (TIFF 6.0 section 2); each one
// is a page. The chain ends at a zero offset, at a directory seen before, or at
// one that lies outside the file (later pages then count as absent).
Status probeTiff(std::span<const uint8_t> bytes, ImageHeader& header) {
  // Needs a non-empty span, which the caller's four-byte signature match ensures.
  const bool big = bytes[0] == 'M';
  const ByteReader in(bytes, big);
  uint32_t offset = 0;
  if (!in.u32(4, offset)) {
    return damaged("the TIFF header is cut off");
  }
  std::set<uint32_t> seen;
  // insert must come last, as it records the offset while testing it; a chain that loops back ends
  // here, keeping the pages found so far.
  while (offset != 0 && header.pages.size() < kMaxTiffPages && seen.insert(offset).second) {
    uint32_t count = 0;
    // Covers the whole directory including its next-offset field, so the unchecked reads below
    // cannot fail. Ten entries at offset 8 put that field at 130 and need a file of at least 134
    // bytes.
    if (!in.u16(offset, count) || uint64_t{offset} + 2 + uint64_t{count} * 12 + 4 > in.size()) {
      break;
    }
    PageSize size;
    for (uint32_t i = 0; i < count; ++i) {
      const uint64_t entry = uint64_t{offset} + 2 + uint64_t{i} * 12;
      uint32_t tag = 0;
      uint32_t type = 0;
      uint32_t value = 0;
      in.u16(entry, tag);
      in.u16(entry + 2, type);
      if (tag != 256 && tag != 257) {
        continue;
      }
      if (type == 3) {
        // Read as four bytes, a big-endian 800 would come out as 800 << 16.
        in.u16(entry + 8, value);  // SHORT, left-justified in the value field
      } else if (type == 4) {
        in.u32(entry + 8, value);  // LONG
      } else {
        return damaged("a TIFF image size has an unexpected type");
      }
      (tag == 256 ? size.width : size.height) = value;
    }
    // A directory lacking either size tag is still added with a zero there, which checkSize later
    // reports as damage.
    header.pages.push_back(size);
    in.u32(uint64_t{offset} + 2 + uint64_t{count} * 12, offset);
  }
  if (header.pages.empty()) {
    return damaged("the TIFF file has no readable page directory");
  }
  return Status::ok();
}

}  // namespace

Status probeImageHeader(std::span<const uint8_t> bytes, ImageHeader& header) {
  // Drops results of an earlier call. After an error the header may still hold a format and some
  // pages, so callers must go by the status.
  header = {};
  Status status;
  if (startsWith(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) {
    header.format = ImageFormat::Png;
    status = probePng(bytes, header);
  } else if (startsWith(bytes, {0xFF, 0xD8, 0xFF})) {
    header.format = ImageFormat::Jpeg;
    status = probeJpeg(bytes, header);
  } else if (startsWith(bytes, {'B', 'M'}) && bytes.size() >= 18) {
    header.format = ImageFormat::Bmp;
    status = probeBmp(bytes, header);
  } else if (startsWith(bytes, {'I', 'I', 42, 0}) || startsWith(bytes, {'M', 'M', 0, 42})) {
    header.format = ImageFormat::Tiff;
    status = probeTiff(bytes, header);
  } else {
    return Status::error(ZIDIR_ERR_UNKNOWN_FORMAT,
                         bytes.empty() ? "The file is empty."
                                       : "The file is not a BMP, JPEG, PNG or TIFF image.");
  }
  if (!status.isOk()) {
    return status;
  }
  // One bad page refuses the whole file, even when the others are fine.
  for (const auto& page : header.pages) {
    Status sizeStatus = checkSize(page);
    if (!sizeStatus.isOk()) {
      return sizeStatus;
    }
  }
  return Status::ok();
}

}  // namespace zidir
