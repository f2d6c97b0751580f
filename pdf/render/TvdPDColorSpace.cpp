#include "TvdPDColorSpace.h"

namespace vandrel::pdf {

void TvdPDColorSpace::GetDefaultColor(TvdColor&) const {}

void TvdPDColorSpace::GetDefaultRanges(TvdDecodeRanges& decodeLow,
                                       TvdDecodeRanges& decodeRange,
                                       int) const {
  const int n = GetNoOfComps();
  for (int i = 0; i < n && i < kMaxColorComps; ++i) {
    decodeLow[i] = 0.0;
    decodeRange[i] = 1.0;
  }
}

}  // namespace vandrel::pdf
