#include "TvdPDICCBasedColorSpace.h"

#include <algorithm>

namespace vandrel::pdf {

TvdPDICCBasedColorSpace::TvdPDICCBasedColorSpace(int nComps,
                                                 std::unique_ptr<TvdPDColorSpace> alt,
                                                 const std::vector<double>& range)
    : FNoOfComps(std::clamp(nComps, 0, kMaxColorComps)), FAlt(std::move(alt)) {
  if (range.size() == 2 * static_cast<size_t>(FNoOfComps) && FNoOfComps > 0) {
    for (int i = 0; i < FNoOfComps; ++i) {
      FRangeMin[i] = range[2 * i];
      FRangeMax[i] = range[2 * i + 1];
    }
  } else {
    for (int i = 0; i < 4; ++i) {
      FRangeMin[i] = 0.0;
      FRangeMax[i] = 1.0;
    }
  }
}

TvdPDICCBasedColorSpace::TvdPDICCBasedColorSpace(const TvdPDICCBasedColorSpace& other)
    : TvdPDColorSpace(other),
      FNoOfComps(other.FNoOfComps),
      FAlt(other.FAlt ? other.FAlt->Copy() : nullptr),
      FRangeMin(other.FRangeMin),
      FRangeMax(other.FRangeMax) {}

void TvdPDICCBasedColorSpace::GetDefaultColor(TvdColor& color) const {
  for (int i = 0; i < FNoOfComps; ++i) {
    color.Comps[i] =
        FRangeMin[i] > 0 ? toFixed(FRangeMin[i]) : (FRangeMax[i] < 0 ? toFixed(FRangeMax[i]) : 0);
  }
}

void TvdPDICCBasedColorSpace::GetDefaultRanges(TvdDecodeRanges& decodeLow,
                                               TvdDecodeRanges& decodeRange,
                                               int maxImgPixel) const {
  if (FAlt) {
    FAlt->GetDefaultRanges(decodeLow, decodeRange, maxImgPixel);
  } else {
    TvdPDColorSpace::GetDefaultRanges(decodeLow, decodeRange, maxImgPixel);
  }
}

void TvdPDICCBasedColorSpace::GetGray(const TvdColor& color, int64_t& grayColor) const {
  if (FAlt) {
    FAlt->GetGray(color, grayColor);
  } else {
    grayColor = 0;
  }
}

void TvdPDICCBasedColorSpace::GetRGB(const TvdColor& color, TvdRGB& rgbColor) const {
  if (FAlt) {
    FAlt->GetRGB(color, rgbColor);
  } else {
    rgbColor = {};
  }
}

void TvdPDICCBasedColorSpace::GetCMYK(const TvdColor& color, TvdCMYK& cmykColor) const {
  if (FAlt) {
    FAlt->GetCMYK(color, cmykColor);
  } else {
    cmykColor = {0, 0, 0, kFixedOne};
  }
}

std::unique_ptr<TvdPDColorSpace> TvdPDICCBasedColorSpace::Copy() const {
  return std::make_unique<TvdPDICCBasedColorSpace>(*this);
}

}  // namespace vandrel::pdf
