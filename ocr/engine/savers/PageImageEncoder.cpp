/*
 * Turns a decoded page into the compressed image stream of a PDF. When no downscaling is wanted
 * and the source JPEG is acceptable to embedJpeg, its bytes are reused and the pixels are never
 * packed. Otherwise the page is normalised, perhaps scaled, and its depth picks the route: bilevel
 * goes to G4 with Flate as fallback, grey and colour are compressed both ways and compared.
 */
#include "PageImageEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

#include "JpegPassThrough.h"
#include "PagePreparer.h"

namespace zidir {
namespace {

// Owns the buffer that pixWriteMemJpeg allocates, so each return path frees it. Do not copy it:
// both copies would free the same memory.
struct LeptonicaBytes {
  l_uint8* data = nullptr;
  size_t size = 0;
  ~LeptonicaBytes() { std::free(data); }
};

// compressBound gives the worst-case size, so the output always has room; compress2 then sets size
// to the real length and the second resize cuts the rest off. After a failure the contents of out
// mean nothing.
bool deflateBytes(const std::vector<uint8_t>& raw, std::vector<uint8_t>& out) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  out.resize(size);
  if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
    return false;
  }
  out.resize(size);
  return true;
}

// Rows packed as PDF samples: 1 bit (set = white, so black text is 0), 8-bit grey
// or 8-bit RGB, each row starting on a byte.
std::vector<uint8_t> packSamples(Pix* pix) {
  const int w = pixGetWidth(pix);
  const int h = pixGetHeight(pix);
  const int depth = pixGetDepth(pix);
  const int wpl = pixGetWpl(pix);
  const l_uint32* data = pixGetData(pix);
  std::vector<uint8_t> out;
  // Leptonica pads rows to 32-bit words and PDF only to bytes: a bilevel row of 10 pixels takes 2
  // bytes here, not 4.
  const size_t rowBytes = depth == 1 ? (static_cast<size_t>(w) + 7) / 8
                                     : static_cast<size_t>(w) * (depth == 32 ? 3 : 1);
  out.reserve(rowBytes * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    const l_uint32* line = data + static_cast<ptrdiff_t>(y) * wpl;
    if (depth == 1) {
      for (size_t i = 0; i < rowBytes; ++i) {
        const l_uint32 word = line[i / 4];
        // The leftmost pixels sit in the high bits of each word, so shifts of 24, 16, 8 and 0
        // yield the bytes in reading order on any machine. The complement is needed because
        // Leptonica stores black as 1.
        out.push_back(static_cast<uint8_t>(~(word >> (24 - 8 * (i % 4)))));
      }
    } else if (depth == 8) {
      for (int x = 0; x < w; ++x) {
        out.push_back(static_cast<uint8_t>(GET_DATA_BYTE(line, x)));
      }
    } else {
      for (int x = 0; x < w; ++x) {
        const l_uint32 p = line[x];
        out.push_back(static_cast<uint8_t>(p >> L_RED_SHIFT));
        out.push_back(static_cast<uint8_t>(p >> L_GREEN_SHIFT));
        out.push_back(static_cast<uint8_t>(p >> L_BLUE_SHIFT));
      }
    }
  }
  return out;
}

// Sets only the data, filter and decode parameters; encode() must already have set the size, depth
// and colour space, which the Flate fallback relies on too.
Status encodeBilevel(Pix* pix, EncodedImage& image) {
  L_COMP_DATA* cid = nullptr;
  if (pixGenerateCIData(pix, L_G4_ENCODE, 0, 0, &cid) == 0 && cid != nullptr) {
    image.data.assign(cid->datacomp, cid->datacomp + cid->nbytescomp);
    image.filter = "/CCITTFaxDecode";
    // G4 codes black and white runs as such; decoded black is 0, as DeviceGray wants.
    image.decodeParms = "<< /K -1 /Columns " + std::to_string(cid->w) + " /Rows " +
                        std::to_string(cid->h) + " >>";
    l_CIDataDestroy(&cid);
    return Status::ok();
  }
  l_CIDataDestroy(&cid);
  image.filter = "/FlateDecode";
  if (!deflateBytes(packSamples(pix), image.data)) {
    return Status::error(ZIDIR_ERR_OUT_OF_MEMORY, "The page picture could not be compressed.");
  }
  return Status::ok();
}

}  // namespace

Status PageImageEncoder::encode(const Pix* decoded, std::span<const uint8_t> sourceJpeg,
                                double dpi, int targetDpi, int quality, EncodedImage& image) {
  // Only ever scales down: a 300 dpi page with a target of 150 is halved, while a target of 300 or
  // more leaves it alone.
  const bool scaling = targetDpi > 0 && targetDpi < dpi;
  Pix* source = const_cast<Pix*>(decoded);  // Leptonica is not const-correct; only read
  if (!scaling && !sourceJpeg.empty() &&
      embedJpeg(sourceJpeg, pixGetWidth(source), pixGetHeight(source), image)) {
    // The entropy-coded data of a clean scan still deflates by a tenth or so.
    std::vector<uint8_t> deflated;
    if (deflateBytes(image.data, deflated) && deflated.size() < image.data.size()) {
      image.data = std::move(deflated);
      // Filters are listed in decoding order: the reader inflates first, then decodes the JPEG.
      image.filter = "[/FlateDecode /DCTDecode]";
    }
    return Status::ok();
  }
  const PixPtr normalised = PagePreparer::normalise(decoded);
  if (!normalised) {
    return Status::error(ZIDIR_ERR_OUT_OF_MEMORY, "The page picture could not be made.");
  }
  // Borrowed from normalised, later perhaps from scaled, so both owners must live until encoding
  // is done.
  Pix* page = normalised.get();
  PixPtr scaled;
  if (scaling) {
    const float factor = static_cast<float>(targetDpi / dpi);
    // A bilevel page becomes 8-bit grey when scaled, so it takes the Flate or JPEG route below
    // instead of G4.
    scaled.reset(pixGetDepth(page) == 1 ? pixScaleToGray(page, factor) : pixScale(page, factor, factor));
    if (!scaled) {
      return Status::error(ZIDIR_ERR_OUT_OF_MEMORY, "The page picture could not be scaled.");
    }
    page = scaled.get();
  }
  const int depth = pixGetDepth(page);
  // packSamples reads any depth other than 1 and 8 as 32-bit colour, so others must be stopped
  // here.
  if (depth != 1 && depth != 8 && depth != 32) {
    return Status::error(ZIDIR_ERR_INTERNAL, "Unexpected picture depth.");
  }
  image = {};
  image.width = pixGetWidth(page);
  image.height = pixGetHeight(page);
  image.bitsPerComponent = depth == 1 ? 1 : 8;
  image.colourSpace = depth == 32 ? "DeviceRGB" : "DeviceGray";
  if (depth == 1) {
    return encodeBilevel(page, image);
  }
  std::vector<uint8_t> flate;
  if (!deflateBytes(packSamples(page), flate)) {
    return Status::error(ZIDIR_ERR_OUT_OF_MEMORY, "The page picture could not be compressed.");
  }
  LeptonicaBytes jpeg;
  const bool haveJpeg =
      pixWriteMemJpeg(&jpeg.data, &jpeg.size, page, std::clamp(quality, 1, 100), 0) == 0;
  // With 900 KB of Flate and 500 KB of JPEG, quality 85 takes the JPEG, but quality 100 keeps
  // Flate since 2 × 500 is not below 900. A failed JPEG encoding is no error; Flate is used.
  const bool takeJpeg =
      haveJpeg && (quality >= 100 ? jpeg.size * 2 < flate.size() : jpeg.size < flate.size());
  if (takeJpeg) {
    image.data.assign(jpeg.data, jpeg.data + jpeg.size);
    image.filter = "/DCTDecode";
  } else {
    image.data = std::move(flate);
    image.filter = "/FlateDecode";
  }
  return Status::ok();
}

}  // namespace zidir
