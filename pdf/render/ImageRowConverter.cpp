#include "ImageRowConverter.h"

#include <algorithm>

#include "TvdPDColorSpace.h"
#include "TvdPDICCBasedColorSpace.h"
#include "TvdPDImageColorMap.h"
#include "TvdPDImageStream.h"

namespace vandrel::pdf {

namespace {

// A 16.16 colour value as a byte, rounded and clamped (never wrapped).
uint8_t toByte(int64_t v) {
  return static_cast<uint8_t>(std::clamp<int64_t>((v * 255 + 32768) >> 16, 0, 255));
}

// Spaces whose red, green and blue each depend on one component only.
bool separableRGB(const TvdPDColorSpace* space) {
  if (space == nullptr || space->GetNoOfComps() != 3) {
    return false;
  }
  if (space->GetMode() == TvdColorSpaceMode::csDeviceRGB) {
    return true;
  }
  const auto* icc = dynamic_cast<const TvdPDICCBasedColorSpace*>(space);
  return icc != nullptr && icc->GetAlt() != nullptr &&
         icc->GetAlt()->GetMode() == TvdColorSpaceMode::csDeviceRGB;
}

}  // namespace

ImageRowConverter ImageRowConverter::ForColor(const TvdPDImageColorMap& map,
                                              int nComps,
                                              std::vector<double> colorKey) {
  Mode mode = Mode::Generic;
  if (nComps == 1) {
    mode = Mode::OneComponent;
  } else if (separableRGB(map.GetColorSpace())) {
    mode = Mode::SeparableRGB;
  }
  ImageRowConverter c(mode);
  c.FMap = &map;
  c.FNComps = nComps;
  if (colorKey.size() >= 2 * static_cast<size_t>(nComps)) {
    c.FColorKey = std::move(colorKey);
  }
  std::array<uint8_t, 3> pixel{};
  for (int v = 0; v < 256; ++v) {
    TvdRGB rgb;
    if (mode == Mode::OneComponent) {
      pixel[0] = static_cast<uint8_t>(v);
      map.GetRGB(std::span(pixel.data(), 1), 0, rgb);
      c.FTables[0][v] = toByte(rgb.R);
      c.FTables[1][v] = toByte(rgb.G);
      c.FTables[2][v] = toByte(rgb.B);
    } else if (mode == Mode::SeparableRGB) {
      pixel.fill(static_cast<uint8_t>(v));
      map.GetRGB(pixel, 0, rgb);
      c.FTables[0][v] = toByte(rgb.R);
      c.FTables[1][v] = toByte(rgb.G);
      c.FTables[2][v] = toByte(rgb.B);
    }
  }
  return c;
}

ImageRowConverter ImageRowConverter::ForStencil(bool paintZero, bool paintOne) {
  ImageRowConverter c(Mode::Stencil);
  c.FTables[0].fill(0);
  c.FTables[0][0] = paintZero ? 255 : 0;
  c.FTables[0][1] = paintOne ? 255 : 0;
  return c;
}

ImageRowConverter ImageRowConverter::ForGray(const TvdPDImageColorMap& map, int nComps) {
  ImageRowConverter c(Mode::Gray);
  c.FMap = &map;
  c.FNComps = nComps;
  std::array<uint8_t, 1> pixel{};
  for (int v = 0; v < 256; ++v) {
    pixel[0] = static_cast<uint8_t>(v);
    int64_t gray = 0;
    map.GetGray(pixel, 0, gray);
    c.FTables[0][v] = toByte(gray);
  }
  return c;
}

bool ImageRowConverter::ConvertsAverages(int bits) const {
  if (!FColorKey.empty()) {
    return false;
  }
  if (FMode == Mode::OneComponent) {
    return bits == 1;
  }
  return FMode == Mode::Generic && (bits == 8 || bits == 16) && FMap != nullptr &&
         FMap->GetColorSpace() != nullptr &&
         FMap->GetColorSpace()->GetMode() != TvdColorSpaceMode::csIndexed;
}

void ImageRowConverter::SamplesToAverage(std::span<const uint8_t> samples, uint8_t* out) const {
  if (FMode == Mode::OneComponent) {
    for (size_t i = 0; i < samples.size(); ++i) {
      out[i] = samples[i] != 0 ? 255 : 0;
    }
  } else {
    std::copy(samples.begin(), samples.end(), out);
  }
}

void ImageRowConverter::ConvertAverages(std::span<const uint8_t> averages,
                                        int width,
                                        uint8_t* out) const {
  if (FMode != Mode::OneComponent) {
    Convert(averages, width, out);
    return;
  }
  // The share f of 1 samples mixes the colours of 0 and 1.
  for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
    const int f = averages[x];
    for (size_t c = 0; c < 3; ++c) {
      const int c0 = FTables[c][0];
      const int c1 = FTables[c][1];
      out[4 * x + c] = static_cast<uint8_t>(c0 + ((c1 - c0) * f + (c1 >= c0 ? 127 : -127)) / 255);
    }
    out[4 * x + 3] = 255;
  }
}

void ImageRowConverter::Convert(const TvdPDImageStream& samples, int width, uint8_t* out) const {
  Convert(samples.GetSamples(), width, out);
  if (!FColorKey.empty()) {
    applyColorKey(samples, width, out);
  }
}

void ImageRowConverter::Convert(std::span<const uint8_t> samples, int width, uint8_t* out) const {
  const uint8_t* s = samples.data();
  const size_t w = static_cast<size_t>(width);
  const size_t n = static_cast<size_t>(FNComps);
  switch (FMode) {
    case Mode::Stencil:
      for (size_t x = 0; x < w; ++x) {
        out[x] = FTables[0][s[x]];
      }
      return;
    case Mode::Gray:
      if (n == 1) {
        for (size_t x = 0; x < w; ++x) {
          out[x] = FTables[0][s[x]];
        }
      } else {
        for (size_t x = 0; x < w; ++x) {
          int64_t gray = 0;
          FMap->GetGray(samples, x * n, gray);
          out[x] = toByte(gray);
        }
      }
      return;
    case Mode::OneComponent:
      for (size_t x = 0; x < w; ++x) {
        out[4 * x] = FTables[0][s[x]];
        out[4 * x + 1] = FTables[1][s[x]];
        out[4 * x + 2] = FTables[2][s[x]];
        out[4 * x + 3] = 255;
      }
      break;
    case Mode::SeparableRGB:
      for (size_t x = 0; x < w; ++x) {
        out[4 * x] = FTables[0][s[3 * x]];
        out[4 * x + 1] = FTables[1][s[3 * x + 1]];
        out[4 * x + 2] = FTables[2][s[3 * x + 2]];
        out[4 * x + 3] = 255;
      }
      break;
    case Mode::Generic:
      for (size_t x = 0; x < w; ++x) {
        TvdRGB rgb;
        FMap->GetRGB(samples, x * n, rgb);
        out[4 * x] = toByte(rgb.R);
        out[4 * x + 1] = toByte(rgb.G);
        out[4 * x + 2] = toByte(rgb.B);
        out[4 * x + 3] = 255;
      }
      break;
  }
}

void ImageRowConverter::applyColorKey(const TvdPDImageStream& samples,
                                      int width,
                                      uint8_t* out) const {
  const size_t n = static_cast<size_t>(FNComps);
  for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
    bool inside = true;
    for (size_t c = 0; c < n && inside; ++c) {
      const double v = samples.GetRawSample(x * n + c);
      inside = v >= FColorKey[2 * c] && v <= FColorKey[2 * c + 1];
    }
    if (inside) {
      std::fill(out + 4 * x, out + 4 * x + 4, 0);
    }
  }
}

}  // namespace vandrel::pdf
