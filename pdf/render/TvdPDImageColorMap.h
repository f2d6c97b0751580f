// Per-image tables that turn unpacked image samples (one byte per component)
// into colours: the decode mapping of ISO 32000-1 8.9.5.2 folded into one
// table per component, and for Indexed and Separation images the lookup or
// tint transform folded in as well, so a pixel costs table reads plus one
// conversion by the base or alternate space.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "TvdColor.h"
#include "TvdPDColorSpace.h"

namespace vandrel::pdf {

class TvdPDBaseObject;

class TvdPDImageColorMap {
 public:
  // aBits: bits per component (-1 is taken as 1). aColorSpace: borrowed, must
  // outlive the map; nullptr for image masks. aDecodeArray: the image's /Decode
  // value or nullptr. Check IsOk: a /Decode of the wrong shape makes it false.
  TvdPDImageColorMap(int aBits,
                     const TvdPDColorSpace* aColorSpace,
                     const TvdPDBaseObject* aDecodeArray);

  bool IsOk() const { return FOk; }

  // The pixel whose first component is X[currentIndex]. A pixel that does not
  // fit in X leaves the result unchanged.
  void GetRGB(std::span<const uint8_t> X, size_t currentIndex, TvdRGB& rgb) const;
  void GetGray(std::span<const uint8_t> X, size_t currentIndex, int64_t& gray) const;
  void GetCMYK(std::span<const uint8_t> X, size_t currentIndex, TvdCMYK& cmyk) const;
  // Decodes the pixel at the start of X without the tables.
  void GetColor(std::span<const uint8_t> X, TvdColor& color) const;

  double GetDecodeLow(int i) const { return FDecodeLow[i]; }
  double GetDecodeHigh(int i) const { return FDecodeLow[i] + FDecodeRange[i]; }
  int GetNumberOfBits() const { return FBits; }
  int GetNumberOfPixelComps() const { return FNComps; }
  const TvdPDColorSpace* GetColorSpace() const { return FColorSpace; }

 private:
  // Entries per table: samples are bytes, so only the first 256 are reachable.
  static constexpr int kTableSize = 256;
  using Table = std::array<int64_t, kTableSize>;

  // Fills color from the tables; false when the pixel is outside X.
  bool tableColor(std::span<const uint8_t> X, size_t currentIndex, TvdColor& color) const;
  void convertRGB(std::span<const uint8_t> X, size_t currentIndex, TvdRGB& rgb) const;

  // RGB results remembered per sample pattern: an image repeats few colours,
  // and a tint transform or CMYK interpolation per pixel is the dominant cost.
  // The conversion is a pure function of the samples, so the cache never
  // changes a result. Pixels of one or two bytes get a slot each (at most 65536);
  // wider ones share a direct-mapped hash; more than 8 components skip it.
  struct CachedRGB {
    uint64_t key = 0;
    bool valid = false;
    TvdRGB rgb;
  };
  static constexpr size_t kCacheSize = 4096;
  mutable std::vector<CachedRGB> FRGBCache;

  int FBits = 1;
  const TvdPDColorSpace* FColorSpace = nullptr;
  int FNComps = 1;
  TvdDecodeRanges FDecodeLow{};
  TvdDecodeRanges FDecodeRange{};
  const TvdPDColorSpace* FColorSpace2 = nullptr;
  int FNComps2 = 0;
  std::vector<Table> FLookUp;
  bool FOk = false;
};

}  // namespace vandrel::pdf
