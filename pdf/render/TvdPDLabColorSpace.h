// CIE L*a*b* (ISO 32000-1 8.6.5.4), converted to RGB by a fixed formula.
#pragma once

#include <array>

#include "ColorFormulas.h"
#include "TvdPDColorSpace.h"

namespace vandrel::pdf {

class TvdPDLabColorSpace : public TvdPDColorSpace {
 public:
  // whitePoint X, Y, Z; range aMin, aMax, bMin, bMax.
  TvdPDLabColorSpace(const std::array<double, 3>& whitePoint = {1, 1, 1},
                     const std::array<double, 3>& blackPoint = {0, 0, 0},
                     const std::array<double, 4>& range = {-100, 100, -100, 100});

  int GetNoOfComps() const override { return 3; }
  TvdColorSpaceMode GetMode() const override { return TvdColorSpaceMode::csLab; }
  void GetDefaultColor(TvdColor& color) const override;
  void GetDefaultRanges(TvdDecodeRanges& decodeLow,
                        TvdDecodeRanges& decodeRange,
                        int maxImgPixel) const override;
  void GetGray(const TvdColor& color, int64_t& grayColor) const override;
  void GetRGB(const TvdColor& color, TvdRGB& rgbColor) const override;
  void GetCMYK(const TvdColor& color, TvdCMYK& cmykColor) const override;
  std::unique_ptr<TvdPDColorSpace> Copy() const override;

  const color::LabWhite& GetWhite() const { return FWhite; }
  // Kept for completeness; the conversion does not use it.
  const std::array<double, 3>& GetBlackPoint() const { return FBlackPoint; }
  const std::array<double, 4>& GetRange() const { return FRange; }

 private:
  color::LabWhite FWhite;
  std::array<double, 3> FBlackPoint;
  std::array<double, 4> FRange;
};

}  // namespace vandrel::pdf
