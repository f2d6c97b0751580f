#include "TvdPDImageColorMap.h"

#include <algorithm>

#include "ObjectReading.h"
#include "TvdPDIndexedColorSpace.h"
#include "TvdPDSeparationColorSpace.h"

namespace vandrel::pdf {

TvdPDImageColorMap::TvdPDImageColorMap(int aBits,
                                       const TvdPDColorSpace* aColorSpace,
                                       const TvdPDBaseObject* aDecodeArray)
    : FBits(aBits == -1 ? 1 : aBits), FColorSpace(aColorSpace) {
  if (FBits < 1 || FBits > 16) {
    return;
  }
  const double maxValue = static_cast<double>((1 << FBits) - 1);
  FNComps = aColorSpace ? std::clamp(aColorSpace->GetNoOfComps(), 0, kMaxColorComps) : 1;

  // 1. Decode ranges.
  if (aDecodeArray == nullptr) {
    if (aColorSpace) {
      aColorSpace->GetDefaultRanges(FDecodeLow, FDecodeRange, static_cast<int>(maxValue));
    } else {
      FDecodeLow[0] = 0;
      FDecodeRange[0] = 1;
    }
  } else {
    const auto values = reading::numbers(aDecodeArray);
    if (!values || values->size() / 2 != static_cast<size_t>(FNComps)) {
      return;
    }
    for (int i = 0; i < FNComps; ++i) {
      FDecodeLow[i] = (*values)[2 * i];
      FDecodeRange[i] = (*values)[2 * i + 1] - (*values)[2 * i];
    }
  }

  // 2. Tables, one entry per sample value.
  auto decoded = [&](int c, int v) { return v * FDecodeRange[c] / maxValue + FDecodeLow[c]; };
  const auto* indexed = dynamic_cast<const TvdPDIndexedColorSpace*>(aColorSpace);
  const auto* separation = dynamic_cast<const TvdPDSeparationColorSpace*>(aColorSpace);
  if (indexed && indexed->GetBase()) {
    FColorSpace2 = indexed->GetBase();
    FNComps2 = std::clamp(FColorSpace2->GetNoOfComps(), 0, kMaxColorComps);
    FLookUp.assign(static_cast<size_t>(FNComps2), Table{});
    for (int v = 0; v < kTableSize; ++v) {
      TvdColor base;
      indexed->LookupColor(decoded(0, v), base);
      for (int j = 0; j < FNComps2; ++j) {
        FLookUp[j][v] = base.Comps[j];
      }
    }
  } else if (separation && separation->GetAlt() &&
             !(separation->GetFunction() == nullptr && separation->GetColorantName() == "Black")) {
    // (A Black separation without a tint transform is painted as ink by the
    // space itself, through the plain tables below.)
    FColorSpace2 = separation->GetAlt();
    FNComps2 = std::clamp(FColorSpace2->GetNoOfComps(), 0, kMaxColorComps);
    FLookUp.assign(static_cast<size_t>(FNComps2), Table{});
    const TvdPDFunction* fn = separation->GetFunction();
    for (int v = 0; v < kTableSize; ++v) {
      const double t = decoded(0, v);
      TvdFuncValues in{};
      TvdFuncValues out{};
      in[0] = t;
      if (fn) {
        fn->Transform(in, out);
      }
      for (int j = 0; j < FNComps2; ++j) {
        FLookUp[j][v] = toFixed(fn ? out[j] : t);
      }
    }
  } else {
    FLookUp.assign(static_cast<size_t>(FNComps), Table{});
    for (int c = 0; c < FNComps; ++c) {
      for (int v = 0; v < kTableSize; ++v) {
        FLookUp[c][v] = toFixed(decoded(c, v));
      }
    }
  }
  FOk = true;
}

bool TvdPDImageColorMap::tableColor(std::span<const uint8_t> X,
                                    size_t currentIndex,
                                    TvdColor& color) const {
  if (FColorSpace2) {
    if (currentIndex >= X.size()) {
      return false;
    }
    const uint8_t s = X[currentIndex];
    for (int j = 0; j < FNComps2; ++j) {
      color.Comps[j] = FLookUp[j][s];
    }
    return true;
  }
  if (currentIndex + static_cast<size_t>(FNComps) > X.size()) {
    return false;
  }
  for (int c = 0; c < FNComps; ++c) {
    color.Comps[c] = FLookUp[c][X[currentIndex + c]];
  }
  return true;
}

void TvdPDImageColorMap::convertRGB(std::span<const uint8_t> X,
                                    size_t currentIndex,
                                    TvdRGB& rgb) const {
  TvdColor color;
  if (tableColor(X, currentIndex, color)) {
    (FColorSpace2 ? FColorSpace2 : FColorSpace)->GetRGB(color, rgb);
  }
}

void TvdPDImageColorMap::GetRGB(std::span<const uint8_t> X,
                                size_t currentIndex,
                                TvdRGB& rgb) const {
  if (!FOk || FColorSpace == nullptr) {
    return;
  }
  const size_t width = FColorSpace2 ? 1 : static_cast<size_t>(FNComps);
  if (width == 0 || width > 8 || currentIndex + width > X.size()) {
    convertRGB(X, currentIndex, rgb);
    return;
  }
  uint64_t key = 0;
  for (size_t c = 0; c < width; ++c) {
    key = (key << 8) | X[currentIndex + c];
  }
  // One or two sample bytes: a slot for every possible pixel, so no pixel ever
  // evicts another. Wider pixels share a hashed, direct-mapped cache.
  const bool direct = width <= 2;
  if (FRGBCache.empty()) {
    FRGBCache.resize(direct ? (size_t{1} << (8 * width)) : kCacheSize);
  }
  CachedRGB& slot = FRGBCache[direct ? key : (key * 0x9E3779B97F4A7C15ull) >> 52];
  if (!slot.valid || slot.key != key) {
    slot.rgb = rgb;
    convertRGB(X, currentIndex, slot.rgb);
    slot.key = key;
    slot.valid = true;
  }
  rgb = slot.rgb;
}

void TvdPDImageColorMap::GetGray(std::span<const uint8_t> X,
                                 size_t currentIndex,
                                 int64_t& gray) const {
  TvdColor color;
  if (!FOk || !tableColor(X, currentIndex, color)) {
    return;
  }
  if (FColorSpace == nullptr) {
    gray = color.Comps[0];
    return;
  }
  (FColorSpace2 ? FColorSpace2 : FColorSpace)->GetGray(color, gray);
}

void TvdPDImageColorMap::GetCMYK(std::span<const uint8_t> X,
                                 size_t currentIndex,
                                 TvdCMYK& cmyk) const {
  TvdColor color;
  if (!FOk || FColorSpace == nullptr || !tableColor(X, currentIndex, color)) {
    return;
  }
  (FColorSpace2 ? FColorSpace2 : FColorSpace)->GetCMYK(color, cmyk);
}

void TvdPDImageColorMap::GetColor(std::span<const uint8_t> X, TvdColor& color) const {
  const double maxValue = static_cast<double>((1 << std::clamp(FBits, 1, 16)) - 1);
  for (int c = 0; c < FNComps && static_cast<size_t>(c) < X.size(); ++c) {
    color.Comps[c] = toFixed(X[c] * FDecodeRange[c] / maxValue + FDecodeLow[c]);
  }
}

}  // namespace vandrel::pdf
