#include "TvdPDLabColorSpace.h"

namespace vandrel::pdf {

TvdPDLabColorSpace::TvdPDLabColorSpace(const std::array<double, 3>& whitePoint,
                                       const std::array<double, 3>& blackPoint,
                                       const std::array<double, 4>& range)
    : FBlackPoint(blackPoint), FRange(range) {
  FWhite.Xw = whitePoint[0];
  FWhite.Yw = whitePoint[1];
  FWhite.Zw = whitePoint[2];
  color::computeLabScale(FWhite);
}

void TvdPDLabColorSpace::GetDefaultColor(TvdColor& color) const {
  // The value nearest to 0 inside each range (ISO 32000-1 8.6.5.4).
  auto nearestZero = [](double lo, double hi) {
    return lo > 0 ? toFixed(lo) : (hi < 0 ? toFixed(hi) : 0);
  };
  color.Comps[0] = 0;
  color.Comps[1] = nearestZero(FRange[0], FRange[1]);
  color.Comps[2] = nearestZero(FRange[2], FRange[3]);
}

void TvdPDLabColorSpace::GetDefaultRanges(TvdDecodeRanges& decodeLow,
                                          TvdDecodeRanges& decodeRange,
                                          int) const {
  decodeLow[0] = 0;
  decodeRange[0] = 100;
  decodeLow[1] = FRange[0];
  decodeRange[1] = FRange[1] - FRange[0];
  decodeLow[2] = FRange[2];
  decodeRange[2] = FRange[3] - FRange[2];
}

void TvdPDLabColorSpace::GetRGB(const TvdColor& color, TvdRGB& rgbColor) const {
  rgbColor = color::labToRgb(color.Comps[0], color.Comps[1], color.Comps[2], FWhite);
}

void TvdPDLabColorSpace::GetGray(const TvdColor& color, int64_t& grayColor) const {
  TvdRGB rgb;
  GetRGB(color, rgb);
  grayColor = color::lumaToGray(rgb);
}

void TvdPDLabColorSpace::GetCMYK(const TvdColor& color, TvdCMYK& cmykColor) const {
  TvdRGB rgb;
  GetRGB(color, rgb);
  cmykColor = color::rgbToCmyk(rgb.R, rgb.G, rgb.B);
}

std::unique_ptr<TvdPDColorSpace> TvdPDLabColorSpace::Copy() const {
  return std::make_unique<TvdPDLabColorSpace>(*this);
}

}  // namespace vandrel::pdf
