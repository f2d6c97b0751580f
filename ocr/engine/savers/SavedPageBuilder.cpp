#include "SavedPageBuilder.h"

#include <utility>

#include "PageImageEncoder.h"

namespace zidir {
namespace {

// A resolution the file does not state, or states implausibly, is taken as 300 dpi,
// the usual scanning resolution.
double resolution(int stated) {
  return stated >= 10 && stated <= 4800 ? stated : 300.0;
}

}  // namespace

Status SavedPageBuilder::build(const Pix* decoded, const ImageFile& file, int pageIndex,
                               const PreparedPage& prepared, PageResult result, bool picture,
                               const SaverSettings& settings, SavedPage& page) {
  Pix* source = const_cast<Pix*>(decoded);  // Leptonica's getters are not const-correct
  page.dpiX = resolution(pixGetXRes(source));
  page.dpiY = resolution(pixGetYRes(source));
  int width = pixGetWidth(source);
  int height = pixGetHeight(source);
  if (prepared.quarterTurns % 2 != 0) {
    std::swap(page.dpiX, page.dpiY);
    std::swap(width, height);
  }
  page.result = std::move(result);
  resizePage(page.result, width, height);
  page.quarterTurns = prepared.quarterTurns;
  page.straightenedHundredths = prepared.straightenedHundredths;
  if (!picture) {
    return Status::ok();
  }
  // The picture's own resolution across its rows, which the turns may have moved
  // to the page's other axis.
  const double pictureDpi = prepared.quarterTurns % 2 != 0 ? page.dpiY : page.dpiX;
  return PageImageEncoder::encode(decoded, file.pageJpeg(pageIndex), pictureDpi, settings.imageDpi,
                                  settings.imageQuality, page.image);
}

}  // namespace zidir
