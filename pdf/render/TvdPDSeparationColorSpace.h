// Separation (ISO 32000-1 8.6.6.4): one tint, painted through a tint transform
// into an alternate space.
#pragma once

#include <string>

#include "TvdPDColorSpace.h"
#include "TvdPDFunction.h"

namespace vandrel::pdf {

class TvdPDSeparationColorSpace : public TvdPDColorSpace {
 public:
  // alt and function may each be nullptr.
  TvdPDSeparationColorSpace(std::string colorantName,
                            std::unique_ptr<TvdPDColorSpace> alt,
                            std::unique_ptr<TvdPDFunction> function);
  TvdPDSeparationColorSpace(const TvdPDSeparationColorSpace& other);

  int GetNoOfComps() const override { return 1; }
  TvdColorSpaceMode GetMode() const override { return TvdColorSpaceMode::csSeparation; }
  void GetDefaultColor(TvdColor& color) const override;
  void GetGray(const TvdColor& color, int64_t& grayColor) const override;
  void GetRGB(const TvdColor& color, TvdRGB& rgbColor) const override;
  void GetCMYK(const TvdColor& color, TvdCMYK& cmykColor) const override;
  std::unique_ptr<TvdPDColorSpace> Copy() const override;

  const std::string& GetColorantName() const { return FColorantName; }
  TvdPDColorSpace* GetAlt() const { return FAlt.get(); }
  TvdPDFunction* GetFunction() const { return FFunction.get(); }

  // The alternate colour of tint t (not clamped), or, without a tint
  // transform, all zeros. False without an alternate space.
  bool TintToAlt(double t, TvdColor& altColor) const;

 private:
  // A black separation without a usable tint transform is painted as the ink
  // it names: grey 1 - tint.
  bool isPlainBlack() const { return !FFunction && FColorantName == "Black"; }

  std::string FColorantName;
  std::unique_ptr<TvdPDColorSpace> FAlt;
  std::unique_ptr<TvdPDFunction> FFunction;
};

}  // namespace vandrel::pdf
