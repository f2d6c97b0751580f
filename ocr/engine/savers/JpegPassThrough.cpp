#include "JpegPassThrough.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace zidir {
namespace {

// What the marker segments before the scan (ITU-T T.81 B.2) say about the frame.
struct JpegFrame {
  int marker = 0;
  int precision = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> componentIds;
  bool jfif = false;                  // APP0 "JFIF"
  std::optional<int> adobeTransform;  // APP14 "Adobe": 0 none, 1 YCbCr, 2 YCCK
};

bool startsWith(const uint8_t* data, size_t size, const char* tag) {
  const size_t length = std::strlen(tag) + 1;  // with its terminating zero
  return size >= length && std::memcmp(data, tag, length) == 0;
}

std::optional<JpegFrame> readFrame(std::span<const uint8_t> jpeg) {
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) {
    return std::nullopt;
  }
  JpegFrame frame;
  size_t pos = 2;
  while (pos + 4 <= jpeg.size()) {
    if (jpeg[pos] != 0xFF) {
      return std::nullopt;
    }
    const int marker = jpeg[pos + 1];
    if (marker == 0xFF) {
      ++pos;  // fill byte
      continue;
    }
    if (marker == 0xDA) {
      return frame.marker != 0 ? std::optional(frame) : std::nullopt;
    }
    if (marker == 0xD8 || marker == 0xD9 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      return std::nullopt;  // no segment where one belongs
    }
    const size_t length = static_cast<size_t>(jpeg[pos + 2]) << 8 | jpeg[pos + 3];
    if (length < 2 || pos + 2 + length > jpeg.size()) {
      return std::nullopt;
    }
    const uint8_t* data = jpeg.data() + pos + 4;
    const size_t size = length - 2;
    const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                     marker != 0xCC;
    if (sof) {
      if (frame.marker != 0 || size < 6) {
        return std::nullopt;
      }
      frame.marker = marker;
      frame.precision = data[0];
      frame.height = data[1] << 8 | data[2];
      frame.width = data[3] << 8 | data[4];
      const size_t components = data[5];
      if (size < 6 + 3 * components) {
        return std::nullopt;
      }
      for (size_t i = 0; i < components; ++i) {
        frame.componentIds.push_back(data[6 + 3 * i]);
      }
    } else if (marker == 0xE0 && startsWith(data, size, "JFIF")) {
      frame.jfif = true;
    } else if (marker == 0xEE && size >= 12 && std::memcmp(data, "Adobe", 5) == 0) {
      frame.adobeTransform = data[11];
    }
    pos += 2 + length;
  }
  return std::nullopt;
}

// Whether the decoder that read the page (libjpeg's rules) took three components
// as YCbCr: a JFIF file is; otherwise the Adobe segment says; otherwise components
// named R, G, B are not.
bool decoderTransforms(const JpegFrame& frame) {
  if (frame.jfif) {
    return true;
  }
  if (frame.adobeTransform) {
    return *frame.adobeTransform != 0;
  }
  return frame.componentIds != std::vector<uint8_t>{'R', 'G', 'B'};
}

// Whether a PDF reader does: the Adobe segment decides, else three components are
// YCbCr (the ColorTransform default).
bool readerTransforms(const JpegFrame& frame) {
  return frame.adobeTransform ? *frame.adobeTransform != 0 : true;
}

}  // namespace

bool embedJpeg(std::span<const uint8_t> jpeg, int width, int height, EncodedImage& image) {
  const auto frame = readFrame(jpeg);
  if (!frame || frame->marker > 0xC2 || frame->precision != 8 || frame->width != width ||
      frame->height != height) {
    return false;
  }
  const size_t components = frame->componentIds.size();
  if (components == 3) {
    if (frame->adobeTransform && *frame->adobeTransform > 1) {
      return false;
    }
    if (decoderTransforms(*frame) != readerTransforms(*frame)) {
      return false;
    }
  } else if (components != 1) {
    return false;
  }
  image = {};
  image.data.assign(jpeg.begin(), jpeg.end());
  image.width = width;
  image.height = height;
  image.bitsPerComponent = 8;
  image.colourSpace = components == 1 ? "DeviceGray" : "DeviceRGB";
  image.filter = "/DCTDecode";
  return true;
}

}  // namespace zidir
