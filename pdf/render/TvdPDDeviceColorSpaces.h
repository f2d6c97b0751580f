// The device colour spaces and the Pattern space (ISO 32000-1 8.6.4, 8.6.6.2).
// CalGray and CalRGB convert exactly as their device counterparts.
#pragma once

#include <array>

#include "TvdPDColorSpace.h"

namespace vandrel::pdf {

class TvdPDDeviceGrayColorSpace : public TvdPDColorSpace {
 public:
  int GetNoOfComps() const override { return 1; }
  TvdColorSpaceMode GetMode() const override { return TvdColorSpaceMode::csDeviceGray; }
  void GetGray(const TvdColor& color, int64_t& grayColor) const override;
  void GetRGB(const TvdColor& color, TvdRGB& rgbColor) const override;
  void GetCMYK(const TvdColor& color, TvdCMYK& cmykColor) const override;
  std::unique_ptr<TvdPDColorSpace> Copy() const override;
};

class TvdPDDeviceRGBColorSpace : public TvdPDColorSpace {
 public:
  int GetNoOfComps() const override { return 3; }
  TvdColorSpaceMode GetMode() const override { return TvdColorSpaceMode::csDeviceRGB; }
  void GetGray(const TvdColor& color, int64_t& grayColor) const override;
  void GetRGB(const TvdColor& color, TvdRGB& rgbColor) const override;
  void GetCMYK(const TvdColor& color, TvdCMYK& cmykColor) const override;
  std::unique_ptr<TvdPDColorSpace> Copy() const override;
};

class TvdPDDeviceCMYKColorSpace : public TvdPDColorSpace {
 public:
  int GetNoOfComps() const override { return 4; }
  TvdColorSpaceMode GetMode() const override { return TvdColorSpaceMode::csDeviceCMYK; }
  void GetDefaultColor(TvdColor& color) const override;
  void GetGray(const TvdColor& color, int64_t& grayColor) const override;
  void GetRGB(const TvdColor& color, TvdRGB& rgbColor) const override;
  void GetCMYK(const TvdColor& color, TvdCMYK& cmykColor) const override;
  std::unique_ptr<TvdPDColorSpace> Copy() const override;
};

// CalGray: white point, black point and gamma are kept but not applied.
class TvdPDCalGrayColorSpace : public TvdPDDeviceGrayColorSpace {
 public:
  TvdColorSpaceMode GetMode() const override { return TvdColorSpaceMode::csCalGray; }
  std::unique_ptr<TvdPDColorSpace> Copy() const override;

  std::array<double, 3> FWhitePoint{1, 1, 1};
  std::array<double, 3> FBlackPoint{0, 0, 0};
  double FGamma = 1.0;
};

// CalRGB: the parameters are kept but not applied.
class TvdPDCalRGBColorSpace : public TvdPDDeviceRGBColorSpace {
 public:
  TvdColorSpaceMode GetMode() const override { return TvdColorSpaceMode::csCalRGB; }
  std::unique_ptr<TvdPDColorSpace> Copy() const override;

  std::array<double, 3> FWhitePoint{1, 1, 1};
  std::array<double, 3> FBlackPoint{0, 0, 0};
  std::array<double, 3> FGamma{1, 1, 1};
  std::array<double, 9> FMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// Pattern space without an underlying space: patterns are painted by the
// device, so the colour views are placeholders.
class TvdPDPatternColorSpace : public TvdPDColorSpace {
 public:
  int GetNoOfComps() const override { return 1; }
  TvdColorSpaceMode GetMode() const override { return TvdColorSpaceMode::csPattern; }
  void GetGray(const TvdColor& color, int64_t& grayColor) const override;
  void GetRGB(const TvdColor& color, TvdRGB& rgbColor) const override;
  void GetCMYK(const TvdColor& color, TvdCMYK& cmykColor) const override;
  std::unique_ptr<TvdPDColorSpace> Copy() const override;
  // Always nullptr: an underlying space of uncoloured patterns is not kept.
  TvdPDColorSpace* GetUnder() const { return nullptr; }
};

}  // namespace vandrel::pdf
