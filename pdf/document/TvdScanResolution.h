// Finds whether a page is a scan: its visible content is one raster image covering the
// page (invisible text, as searchable scans carry, does not count). Such a page is worth
// exporting at the image's own resolution rather than a fixed one, so that the scan's
// pixels reach the recogniser and the saved document unchanged.
//
// The test reads the page's content stream once, without rendering: a cheap pass that
// gives up at the first painting operator other than one image.
#pragma once

#include <array>
#include <optional>

#include "TvdPageGeometry.h"

namespace vandrel::pdf {

class TvdPDPage;
class TvdPDStream;

struct TvdExportResolution {
  double hDpi = 0;  // along the rotated page's x axis
  double vDpi = 0;  // along its y axis
};

// A page's scan: the image, which belongs to the document, and the matrix
// [a b c d e f] that places the image's unit square in the page's default space.
struct TvdScanImage {
  TvdPDStream* Image = nullptr;
  std::array<double, 6> Placed{};
};

// The page's one image when it covers at least 98 % of the box.
std::optional<TvdScanImage> FindScanImage(TvdPDPage& Page);

// Whether Scan's image is DeviceGray samples of Bits bits, neither a stencil mask nor
// masked, whose pixels fall one on one onto the pixels of the upright page exported at
// Dpi: its unit square spans the box to within half a pixel.
bool ShownAsGreyPixels(const TvdScanImage& Scan, const TvdPageGeometry& Page,
                       TvdExportResolution Dpi, int64_t Bits);

// The resolution of Scan, the page's scan as FindScanImage found it (none when the
// page is no scan).
std::optional<TvdExportResolution> FindScanResolution(TvdPDPage& Page,
                                                      const std::optional<TvdScanImage>& Scan);

// The resolution a page is exported at: the requested one, or for a scan its own
// resolution, so that its pixels pass unchanged (a scan under 72 dpi is drawn at the
// requested resolution when that is higher), at most 600 dpi and 40 megapixels.
TvdExportResolution ChooseExportResolution(const TvdPageGeometry& Page,
                                           const std::optional<TvdExportResolution>& Scan,
                                           TvdExportResolution Requested);

}  // namespace vandrel::pdf
