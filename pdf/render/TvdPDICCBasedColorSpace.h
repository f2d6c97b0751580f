// ICCBased (ISO 32000-1 8.6.5.5). The profile is never read: colours are
// converted by the alternate device space.
#pragma once

#include <array>
#include <vector>

#include "TvdPDColorSpace.h"

namespace vandrel::pdf {

class TvdPDICCBasedColorSpace : public TvdPDColorSpace {
 public:
  // nComps is capped at 32. alt may be nullptr (conversions then give black).
  // rangeMin/rangeMax: per component; an empty vector gives [0, 1] for the first
  // four components.
  TvdPDICCBasedColorSpace(int nComps,
                          std::unique_ptr<TvdPDColorSpace> alt,
                          const std::vector<double>& range = {});
  TvdPDICCBasedColorSpace(const TvdPDICCBasedColorSpace& other);

  int GetNoOfComps() const override { return FNoOfComps; }
  TvdColorSpaceMode GetMode() const override { return TvdColorSpaceMode::csICCBased; }
  void GetDefaultColor(TvdColor& color) const override;
  void GetDefaultRanges(TvdDecodeRanges& decodeLow,
                        TvdDecodeRanges& decodeRange,
                        int maxImgPixel) const override;
  void GetGray(const TvdColor& color, int64_t& grayColor) const override;
  void GetRGB(const TvdColor& color, TvdRGB& rgbColor) const override;
  void GetCMYK(const TvdColor& color, TvdCMYK& cmykColor) const override;
  std::unique_ptr<TvdPDColorSpace> Copy() const override;

  // Borrowed; nullptr when construction failed.
  TvdPDColorSpace* GetAlt() const { return FAlt.get(); }

 private:
  int FNoOfComps = 0;
  std::unique_ptr<TvdPDColorSpace> FAlt;
  std::array<double, kMaxColorComps> FRangeMin{};
  std::array<double, kMaxColorComps> FRangeMax{};
};

}  // namespace vandrel::pdf
