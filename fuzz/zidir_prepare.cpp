// The engine's page preparation and post-processing on arbitrary pages: every
// preparation step switched on (inversion, scaling, speckle and line removal,
// orientation, deskewing, fixed threshold), the barcode search on the prepared
// page, and the letter/digit repair on the input read as one word.
#include <allheaders.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "BarcodeReader.h"
#include "ImageFile.h"
#include "ImageHeaderProbe.h"
#include "MixedCaseCorrector.h"
#include "PagePreparer.h"

namespace {

// Small pages only: the steps scale pages up to four times.
constexpr uint64_t kMaxFuzzPixels = uint64_t{1} << 18;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    setMsgSeverity(L_SEVERITY_NONE);
    return true;
  }();
  (void)quiet;
  zidir::MixedCaseCorrector::correctWord(
      std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 256)));
  zidir::ImageFile image;
  if (!zidir::ImageFile::fromBytes(std::vector<uint8_t>(data, data + size), image).isOk()) {
    return 0;
  }
  zidir::ImageHeader header;
  zidir::probeImageHeader({data, size}, header);
  if (header.pages.empty() ||
      uint64_t{header.pages[0].width} * header.pages[0].height > kMaxFuzzPixels) {
    return 0;
  }
  zidir::PixPtr pix;
  if (!image.decodePage(0, pix).isOk() || !pix) {
    return 0;
  }
  zidir::RecognitionSettings settings;
  settings.inversion = size % 3;
  settings.noiseFilter = true;
  settings.autoScale = true;
  settings.autoRotate = true;
  settings.skewAngle = 360;
  settings.removeLines = true;
  settings.findHorLines = true;
  settings.findVerLines = true;
  settings.grayMode = true;
  settings.simpleThreshold = (size & 1) != 0 ? 128 : 255;
  zidir::PreparedPage prepared;
  if (zidir::PagePreparer(settings).prepare(pix.get(), prepared).isOk()) {
    zidir::BarcodeReader::read(prepared.pix.get());
  }
  return 0;
}
