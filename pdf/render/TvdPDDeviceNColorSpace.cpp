#include "TvdPDDeviceNColorSpace.h"

#include <algorithm>

namespace vandrel::pdf {

TvdPDDeviceNColorSpace::TvdPDDeviceNColorSpace(std::vector<std::string> colorantNames,
                                               std::unique_ptr<TvdPDColorSpace> alt,
                                               std::unique_ptr<TvdPDFunction> function)
    : FColorantNames(std::move(colorantNames)),
      FAlt(std::move(alt)),
      FFunction(std::move(function)) {
  if (FColorantNames.size() > static_cast<size_t>(kMaxColorComps)) {
    FColorantNames.resize(kMaxColorComps);
  }
  if (!FFunction) {
    FAlt.reset();
  }
}

TvdPDDeviceNColorSpace::TvdPDDeviceNColorSpace(const TvdPDDeviceNColorSpace& other)
    : TvdPDColorSpace(other),
      FColorantNames(other.FColorantNames),
      FAlt(other.FAlt ? other.FAlt->Copy() : nullptr),
      FFunction(other.FFunction ? other.FFunction->Copy() : nullptr) {}

void TvdPDDeviceNColorSpace::GetDefaultColor(TvdColor& color) const {
  for (size_t i = 0; i < FColorantNames.size(); ++i) {
    color.Comps[i] = kFixedOne;
  }
}

bool TvdPDDeviceNColorSpace::toAlt(const TvdColor& color, TvdColor& alt) const {
  if (!FAlt || !FFunction) {
    return false;
  }
  // Only the slots the function reads and the alternate uses are filled: this
  // runs once per pixel of a DeviceN image.
  TvdFuncValues in;
  TvdFuncValues out;
  const int inputs = std::max(static_cast<int>(FColorantNames.size()), FFunction->GetInputCount());
  for (int i = 0; i < inputs && i < kMaxColorComps; ++i) {
    in[i] = i < static_cast<int>(FColorantNames.size()) ? fromFixed(color.Comps[i]) : 0.0;
  }
  const int n = std::clamp(FAlt->GetNoOfComps(), 0, kMaxColorComps);
  for (int j = 0; j < n; ++j) {
    out[j] = 0.0;
  }
  FFunction->Transform(in, out);
  for (int j = 0; j < n; ++j) {
    alt.Comps[j] = toFixed(out[j]);
  }
  return true;
}

void TvdPDDeviceNColorSpace::GetGray(const TvdColor& color, int64_t& grayColor) const {
  TvdColor alt;
  if (toAlt(color, alt)) {
    FAlt->GetGray(alt, grayColor);
  } else {
    grayColor = 0;
  }
}

void TvdPDDeviceNColorSpace::GetRGB(const TvdColor& color, TvdRGB& rgbColor) const {
  TvdColor alt;
  if (toAlt(color, alt)) {
    FAlt->GetRGB(alt, rgbColor);
  } else {
    rgbColor = {};
  }
}

void TvdPDDeviceNColorSpace::GetCMYK(const TvdColor& color, TvdCMYK& cmykColor) const {
  TvdColor alt;
  if (toAlt(color, alt)) {
    FAlt->GetCMYK(alt, cmykColor);
  } else {
    cmykColor = {0, 0, 0, kFixedOne};
  }
}

std::unique_ptr<TvdPDColorSpace> TvdPDDeviceNColorSpace::Copy() const {
  return std::make_unique<TvdPDDeviceNColorSpace>(*this);
}

}  // namespace vandrel::pdf
