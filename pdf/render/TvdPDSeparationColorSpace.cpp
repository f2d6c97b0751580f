#include "TvdPDSeparationColorSpace.h"

#include <algorithm>

namespace vandrel::pdf {

TvdPDSeparationColorSpace::TvdPDSeparationColorSpace(std::string colorantName,
                                                     std::unique_ptr<TvdPDColorSpace> alt,
                                                     std::unique_ptr<TvdPDFunction> function)
    : FColorantName(std::move(colorantName)),
      FAlt(std::move(alt)),
      FFunction(std::move(function)) {}

TvdPDSeparationColorSpace::TvdPDSeparationColorSpace(const TvdPDSeparationColorSpace& other)
    : TvdPDColorSpace(other),
      FColorantName(other.FColorantName),
      FAlt(other.FAlt ? other.FAlt->Copy() : nullptr),
      FFunction(other.FFunction ? other.FFunction->Copy() : nullptr) {}

void TvdPDSeparationColorSpace::GetDefaultColor(TvdColor& color) const {
  color.Comps[0] = kFixedOne;
}

bool TvdPDSeparationColorSpace::TintToAlt(double t, TvdColor& altColor) const {
  if (!FAlt) {
    return false;
  }
  altColor = TvdColor{};
  if (FFunction) {
    TvdFuncValues in{};
    TvdFuncValues out{};
    in[0] = t;
    FFunction->Transform(in, out);
    const int n = std::min(FAlt->GetNoOfComps(), kMaxColorComps);
    for (int j = 0; j < n; ++j) {
      altColor.Comps[j] = toFixed(out[j]);
    }
  }
  return true;
}

void TvdPDSeparationColorSpace::GetGray(const TvdColor& color, int64_t& grayColor) const {
  if (isPlainBlack()) {
    grayColor = clampFixed(kFixedOne - color.Comps[0]);
    return;
  }
  TvdColor alt;
  if (TintToAlt(fromFixed(color.Comps[0]), alt)) {
    FAlt->GetGray(alt, grayColor);
  }
}

void TvdPDSeparationColorSpace::GetRGB(const TvdColor& color, TvdRGB& rgbColor) const {
  if (isPlainBlack()) {
    const int64_t g = clampFixed(kFixedOne - color.Comps[0]);
    rgbColor = {g, g, g};
    return;
  }
  if (!FAlt) {
    rgbColor = {};
    return;
  }
  TvdColor alt;
  if (FFunction) {
    TintToAlt(fromFixed(color.Comps[0]), alt);
  } else {
    FAlt->GetDefaultColor(alt);
  }
  FAlt->GetRGB(alt, rgbColor);
}

void TvdPDSeparationColorSpace::GetCMYK(const TvdColor& color, TvdCMYK& cmykColor) const {
  if (isPlainBlack()) {
    cmykColor = {0, 0, 0, clampFixed(color.Comps[0])};
    return;
  }
  TvdColor alt;
  if (TintToAlt(fromFixed(color.Comps[0]), alt)) {
    FAlt->GetCMYK(alt, cmykColor);
  }
}

std::unique_ptr<TvdPDColorSpace> TvdPDSeparationColorSpace::Copy() const {
  return std::make_unique<TvdPDSeparationColorSpace>(*this);
}

}  // namespace vandrel::pdf
