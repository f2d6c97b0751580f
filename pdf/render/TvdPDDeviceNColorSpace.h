// DeviceN (ISO 32000-1 8.6.6.5): up to 32 tints, painted through a tint
// transform into an alternate space.
#pragma once

#include <string>
#include <vector>

#include "TvdPDColorSpace.h"
#include "TvdPDFunction.h"

namespace vandrel::pdf {

class TvdPDDeviceNColorSpace : public TvdPDColorSpace {
 public:
  // At most 32 names are kept. Without a function the alternate is dropped,
  // and without an alternate every conversion gives black.
  TvdPDDeviceNColorSpace(std::vector<std::string> colorantNames,
                         std::unique_ptr<TvdPDColorSpace> alt,
                         std::unique_ptr<TvdPDFunction> function);
  TvdPDDeviceNColorSpace(const TvdPDDeviceNColorSpace& other);

  int GetNoOfComps() const override { return static_cast<int>(FColorantNames.size()); }
  TvdColorSpaceMode GetMode() const override { return TvdColorSpaceMode::csDeviceN; }
  void GetDefaultColor(TvdColor& color) const override;
  void GetGray(const TvdColor& color, int64_t& grayColor) const override;
  void GetRGB(const TvdColor& color, TvdRGB& rgbColor) const override;
  void GetCMYK(const TvdColor& color, TvdCMYK& cmykColor) const override;
  std::unique_ptr<TvdPDColorSpace> Copy() const override;

  const std::vector<std::string>& GetColorantNames() const { return FColorantNames; }
  TvdPDColorSpace* GetAlt() const { return FAlt.get(); }
  TvdPDFunction* GetTintTransformFunc() const { return FFunction.get(); }

 private:
  bool toAlt(const TvdColor& color, TvdColor& alt) const;

  std::vector<std::string> FColorantNames;
  std::unique_ptr<TvdPDColorSpace> FAlt;
  std::unique_ptr<TvdPDFunction> FFunction;
};

}  // namespace vandrel::pdf
