// The engine's image loading: format sniffing, header size limits and page
// decoding of BMP, JPEG, PNG and TIFF (every page) from arbitrary bytes.
#include <allheaders.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ImageFile.h"

namespace {

// Decoding a page that the limits allow can still take up to a gigabyte; the fuzzer
// looks for faults in the readers, so it skips pages above a few megapixels.
constexpr uint64_t kMaxFuzzPixels = uint64_t{1} << 22;
constexpr int kMaxFuzzPages = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    setMsgSeverity(L_SEVERITY_NONE);
    return true;
  }();
  (void)quiet;
  zidir::ImageFile image;
  if (!zidir::ImageFile::fromBytes(std::vector<uint8_t>(data, data + size), image).isOk()) {
    return 0;
  }
  zidir::ImageHeader header;
  zidir::probeImageHeader({data, size}, header);
  for (int page = 0; page < image.pageCount() && page < kMaxFuzzPages; ++page) {
    const auto& expected = header.pages[static_cast<size_t>(page)];
    if (uint64_t{expected.width} * expected.height > kMaxFuzzPixels) {
      continue;
    }
    zidir::PixPtr pix;
    image.decodePage(page, pix);
  }
  return 0;
}
