// The pixels of a bilevel scan, so that an export can write them as they are instead
// of drawing the page: when the page's one image is a 1-bit grey image drawn upright
// over the whole box at the export's resolution, one image pixel on each exported
// pixel, its decoded rows are the page's picture.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "TvdScanResolution.h"

namespace vandrel::pdf {

struct TvdScanBits {
  std::vector<uint8_t> Rows;  // (Width + 7) / 8 bytes a row, top row first; 1 is black
  int32_t Width = 0;
  int32_t Height = 0;
};

// The scan's bits when Scan, on a page of that geometry exported at Dpi, shows exactly
// its image; empty otherwise (more bits, colour, a stencil mask, masks, a decode array
// other than [0 1] or [1 0], a turned or offset placement, another size, data that
// does not decode to whole rows).
std::optional<TvdScanBits> FindScanBits(const TvdScanImage& Scan, const TvdPageGeometry& Page,
                                        TvdExportResolution Dpi);

}  // namespace vandrel::pdf
