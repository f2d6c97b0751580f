// The JPEG data of a scanned page, so that an export can hand on the scan's own
// compressed picture rather than a decoded copy: when the page's one image is a grey
// DCT-coded image drawn upright over the whole box at the export's resolution, one
// image pixel on each exported pixel, its stream data is the page's picture.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "TvdScanResolution.h"

namespace vandrel::pdf {

struct TvdScanJpeg {
  std::vector<uint8_t> Data;  // a complete JPEG stream (ITU-T T.81), one component
  int32_t Width = 0;
  int32_t Height = 0;
};

// The scan's JPEG when Scan, on a page of that geometry exported at Dpi, shows exactly
// its image; empty otherwise (other filters, colour, masks, decode arrays, a turned or
// offset placement, another size, damaged data).
std::optional<TvdScanJpeg> FindScanJpeg(const TvdScanImage& Scan, const TvdPageGeometry& Page,
                                        TvdExportResolution Dpi);

}  // namespace vandrel::pdf
