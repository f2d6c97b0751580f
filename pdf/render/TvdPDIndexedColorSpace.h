// Indexed (ISO 32000-1 8.6.6.3): one component, an index into a table of
// colours of a base space.
#pragma once

#include <cstdint>
#include <vector>

#include "TvdPDColorSpace.h"

namespace vandrel::pdf {

class TvdPDIndexedColorSpace : public TvdPDColorSpace {
 public:
  // base may be nullptr (conversions then give black). lookup holds
  // (hival + 1) x base components bytes; a shorter table is padded with zeros.
  TvdPDIndexedColorSpace(std::unique_ptr<TvdPDColorSpace> base,
                         int hival,
                         std::vector<uint8_t> lookup);
  TvdPDIndexedColorSpace(const TvdPDIndexedColorSpace& other);

  int GetNoOfComps() const override { return 1; }
  TvdColorSpaceMode GetMode() const override { return TvdColorSpaceMode::csIndexed; }
  void GetDefaultRanges(TvdDecodeRanges& decodeLow,
                        TvdDecodeRanges& decodeRange,
                        int maxImgPixel) const override;
  void GetGray(const TvdColor& color, int64_t& grayColor) const override;
  void GetRGB(const TvdColor& color, TvdRGB& rgbColor) const override;
  void GetCMYK(const TvdColor& color, TvdCMYK& cmykColor) const override;
  std::unique_ptr<TvdPDColorSpace> Copy() const override;

  TvdPDColorSpace* GetBase() const { return FBase.get(); }
  int GetIndexHigh() const { return FHival; }
  const std::vector<uint8_t>& GetLookup() const { return FLookup; }

  // The base colour of index value x (rounded and clamped to [0, hival]).
  // False without a base space.
  bool LookupColor(double x, TvdColor& baseColor) const;

 private:
  std::unique_ptr<TvdPDColorSpace> FBase;
  int FHival = 0;
  std::vector<uint8_t> FLookup;
  int FBaseComps = 0;
  TvdDecodeRanges FBaseLow{};
  TvdDecodeRanges FBaseRange{};
};

}  // namespace vandrel::pdf
