#include "TvdPDIndexedColorSpace.h"

#include <algorithm>
#include <cmath>

namespace vandrel::pdf {

TvdPDIndexedColorSpace::TvdPDIndexedColorSpace(std::unique_ptr<TvdPDColorSpace> base,
                                               int hival,
                                               std::vector<uint8_t> lookup)
    : FBase(std::move(base)), FHival(std::clamp(hival, 0, 255)), FLookup(std::move(lookup)) {
  if (FBase) {
    FBaseComps = std::clamp(FBase->GetNoOfComps(), 0, kMaxColorComps);
    FBase->GetDefaultRanges(FBaseLow, FBaseRange, 255);
  }
  FLookup.resize(static_cast<size_t>(FHival + 1) * static_cast<size_t>(FBaseComps), 0);
}

TvdPDIndexedColorSpace::TvdPDIndexedColorSpace(const TvdPDIndexedColorSpace& other)
    : TvdPDColorSpace(other),
      FBase(other.FBase ? other.FBase->Copy() : nullptr),
      FHival(other.FHival),
      FLookup(other.FLookup),
      FBaseComps(other.FBaseComps),
      FBaseLow(other.FBaseLow),
      FBaseRange(other.FBaseRange) {}

void TvdPDIndexedColorSpace::GetDefaultRanges(TvdDecodeRanges& decodeLow,
                                              TvdDecodeRanges& decodeRange,
                                              int maxImgPixel) const {
  decodeLow[0] = 0;
  decodeRange[0] = maxImgPixel;
}

bool TvdPDIndexedColorSpace::LookupColor(double x, TvdColor& baseColor) const {
  if (!FBase) {
    return false;
  }
  const double t = std::trunc(x + 0.5);
  int index = 0;
  if (t >= FHival) {
    index = FHival;
  } else if (t > 0) {
    index = static_cast<int>(t);
  }
  const uint8_t* entry = FLookup.data() + static_cast<size_t>(index) * FBaseComps;
  for (int j = 0; j < FBaseComps; ++j) {
    baseColor.Comps[j] = toFixed(entry[j] / 255.0 * FBaseRange[j] + FBaseLow[j]);
  }
  return true;
}

void TvdPDIndexedColorSpace::GetGray(const TvdColor& color, int64_t& grayColor) const {
  TvdColor base;
  if (LookupColor(fromFixed(color.Comps[0]), base)) {
    FBase->GetGray(base, grayColor);
  } else {
    grayColor = 0;
  }
}

void TvdPDIndexedColorSpace::GetRGB(const TvdColor& color, TvdRGB& rgbColor) const {
  TvdColor base;
  if (LookupColor(fromFixed(color.Comps[0]), base)) {
    FBase->GetRGB(base, rgbColor);
  } else {
    rgbColor = {};
  }
}

void TvdPDIndexedColorSpace::GetCMYK(const TvdColor& color, TvdCMYK& cmykColor) const {
  TvdColor base;
  if (LookupColor(fromFixed(color.Comps[0]), base)) {
    FBase->GetCMYK(base, cmykColor);
  } else {
    cmykColor = {0, 0, 0, kFixedOne};
  }
}

std::unique_ptr<TvdPDColorSpace> TvdPDIndexedColorSpace::Copy() const {
  return std::make_unique<TvdPDIndexedColorSpace>(*this);
}

}  // namespace vandrel::pdf
