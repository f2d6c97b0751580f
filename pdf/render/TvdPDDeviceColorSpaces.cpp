#include "TvdPDDeviceColorSpaces.h"

#include "ColorFormulas.h"

namespace vandrel::pdf {

void TvdPDDeviceGrayColorSpace::GetGray(const TvdColor& color, int64_t& grayColor) const {
  grayColor = clampFixed(color.Comps[0]);
}

void TvdPDDeviceGrayColorSpace::GetRGB(const TvdColor& color, TvdRGB& rgbColor) const {
  const int64_t g = clampFixed(color.Comps[0]);
  rgbColor = {g, g, g};
}

void TvdPDDeviceGrayColorSpace::GetCMYK(const TvdColor& color, TvdCMYK& cmykColor) const {
  cmykColor = {0, 0, 0, clampFixed(kFixedOne - color.Comps[0])};
}

std::unique_ptr<TvdPDColorSpace> TvdPDDeviceGrayColorSpace::Copy() const {
  return std::make_unique<TvdPDDeviceGrayColorSpace>(*this);
}

void TvdPDDeviceRGBColorSpace::GetGray(const TvdColor& color, int64_t& grayColor) const {
  grayColor = color::rgbToGray(color.Comps[0], color.Comps[1], color.Comps[2]);
}

void TvdPDDeviceRGBColorSpace::GetRGB(const TvdColor& color, TvdRGB& rgbColor) const {
  rgbColor = {clampFixed(color.Comps[0]), clampFixed(color.Comps[1]), clampFixed(color.Comps[2])};
}

void TvdPDDeviceRGBColorSpace::GetCMYK(const TvdColor& color, TvdCMYK& cmykColor) const {
  cmykColor = color::rgbToCmyk(color.Comps[0], color.Comps[1], color.Comps[2]);
}

std::unique_ptr<TvdPDColorSpace> TvdPDDeviceRGBColorSpace::Copy() const {
  return std::make_unique<TvdPDDeviceRGBColorSpace>(*this);
}

void TvdPDDeviceCMYKColorSpace::GetDefaultColor(TvdColor& color) const {
  color.Comps[0] = 0;
  color.Comps[1] = 0;
  color.Comps[2] = 0;
  color.Comps[3] = kFixedOne;
}

void TvdPDDeviceCMYKColorSpace::GetGray(const TvdColor& color, int64_t& grayColor) const {
  grayColor = color::cmykToGray(color.Comps[0], color.Comps[1], color.Comps[2], color.Comps[3]);
}

void TvdPDDeviceCMYKColorSpace::GetRGB(const TvdColor& color, TvdRGB& rgbColor) const {
  rgbColor = color::cmykToRgb(color.Comps[0], color.Comps[1], color.Comps[2], color.Comps[3]);
}

void TvdPDDeviceCMYKColorSpace::GetCMYK(const TvdColor& color, TvdCMYK& cmykColor) const {
  cmykColor = {clampFixed(color.Comps[0]), clampFixed(color.Comps[1]), clampFixed(color.Comps[2]),
               clampFixed(color.Comps[3])};
}

std::unique_ptr<TvdPDColorSpace> TvdPDDeviceCMYKColorSpace::Copy() const {
  return std::make_unique<TvdPDDeviceCMYKColorSpace>(*this);
}

std::unique_ptr<TvdPDColorSpace> TvdPDCalGrayColorSpace::Copy() const {
  return std::make_unique<TvdPDCalGrayColorSpace>(*this);
}

std::unique_ptr<TvdPDColorSpace> TvdPDCalRGBColorSpace::Copy() const {
  return std::make_unique<TvdPDCalRGBColorSpace>(*this);
}

void TvdPDPatternColorSpace::GetGray(const TvdColor&, int64_t& grayColor) const {
  grayColor = 0;
}

void TvdPDPatternColorSpace::GetRGB(const TvdColor&, TvdRGB& rgbColor) const {
  rgbColor = {0, 0, 0};
}

void TvdPDPatternColorSpace::GetCMYK(const TvdColor&, TvdCMYK& cmykColor) const {
  // K is the raw fixed value 1, not 1.0: the view is never painted.
  cmykColor = {0, 0, 0, 1};
}

std::unique_ptr<TvdPDColorSpace> TvdPDPatternColorSpace::Copy() const {
  return std::make_unique<TvdPDPatternColorSpace>(*this);
}

}  // namespace vandrel::pdf
