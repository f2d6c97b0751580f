// Pattern dictionaries and halftone regions, ITU-T T.88 6.7 / 7.4.4 and 6.6 / 7.4.5: a
// grid of gray values (Annex C) selects the pattern drawn in each grid cell.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "JBIG2Bitmap.h"
#include "JBIG2Reader.h"
#include "JBIG2Segment.h"

namespace vandrel::codecs {

class JBIG2HalftoneRegion {
 public:
  static JBIG2SegmentResult DecodePatternDictionary(std::span<const uint8_t> data,
                                                    JBIG2Budget& budget);

  // A halftone region segment after its region information (`r` positioned there).
  static JBIG2Bitmap DecodeSegment(const JBIG2RegionInfo& ri,
                                   JBIG2Reader& r,
                                   const std::vector<std::shared_ptr<const JBIG2Bitmap>>& patterns,
                                   JBIG2Budget& budget);
};

}  // namespace vandrel::codecs
