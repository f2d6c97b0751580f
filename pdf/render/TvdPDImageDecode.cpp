// Decoding an image with its masks into one picture, row by row: each layer
// (the image, and its stencil or soft mask) is unpacked, turned into 8-bit
// channels and resampled to the picture's size on the fly, and the rows are
// combined straight into the output buffer.
#include <algorithm>
#include <cmath>
#include <exception>

#include "ImageRowConverter.h"
#include "ImageRowScaler.h"
#include "TvdPDColorSpace.h"
#include "TvdPDImage.h"
#include "TvdPDImageColorMap.h"
#include "TvdPDImageStream.h"
#include "TvdPDStream.h"

namespace vandrel::pdf {

namespace {

// Bounds that hold whatever the caller asks: the widest row unpacked, and the
// largest picture made.
constexpr size_t kMaxRowBytes = size_t{64} << 20;
constexpr int64_t kMaxSide = int64_t{1} << 20;
constexpr int64_t kMaxPicturePixels = int64_t{1} << 26;

// One image of the picture (the image itself or its mask) being decoded.
struct Layer {
  Layer(TvdStream* stream, int width, int nComps, int bits, ImageRowConverter conv)
      : unpacker(stream, width, nComps, bits),
        converter(std::move(conv)),
        fWidth(width),
        fComps(nComps),
        fBits(bits) {}
  TvdPDImageStream unpacker;
  ImageRowConverter converter;
  int fWidth;
  int fComps;
  int fBits;
  int fDstWidth = 0;
  // The samples are reduced first and the smaller rows converted (see ConvertsAverages).
  bool fConvertReduced = false;
  std::vector<uint8_t> fConverted;
  std::unique_ptr<ImageRowScaler> scaler;

  void Start(int srcHeight, int dstWidth, int dstHeight) {
    fDstWidth = dstWidth;
    fConvertReduced =
        (dstWidth < fWidth || dstHeight < srcHeight) && converter.ConvertsAverages(fBits);
    if (fConvertReduced) {
      fConverted.resize(static_cast<size_t>(dstWidth) * static_cast<size_t>(converter.Channels()));
      scaler = std::make_unique<ImageRowScaler>(
          fWidth, srcHeight, dstWidth, dstHeight, fComps, [this](uint8_t* row) {
            const bool more = unpacker.GetLine();
            converter.SamplesToAverage(unpacker.GetSamples(), row);
            return more;
          });
      return;
    }
    scaler = std::make_unique<ImageRowScaler>(fWidth, srcHeight, dstWidth, dstHeight,
                                              converter.Channels(), [this](uint8_t* row) {
                                                const bool more = unpacker.GetLine();
                                                converter.Convert(unpacker, fWidth, row);
                                                return more;
                                              });
  }

  // The next row of the picture, valid until the next call.
  const uint8_t* NextRow() {
    const uint8_t* row = scaler->NextRow();
    if (!fConvertReduced) {
      return row;
    }
    converter.ConvertAverages(
        std::span(row, static_cast<size_t>(fDstWidth) * static_cast<size_t>(fComps)), fDstWidth,
        fConverted.data());
    return fConverted.data();
  }
};

// The picture's size: w x h, made smaller with the same aspect when it has
// more than maxPixels pixels.
void fitSize(int64_t w, int64_t h, int64_t maxPixels, int& outW, int& outH) {
  maxPixels = std::clamp<int64_t>(maxPixels, 1, kMaxPicturePixels);
  if (w * h > maxPixels) {
    const double scale = std::sqrt(static_cast<double>(maxPixels) / static_cast<double>(w * h));
    int64_t sw = std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(w) * scale));
    int64_t sh = std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(h) * scale));
    sw = std::min(sw, w);
    sh = std::min(sh, h);
    // Rounding, or a side held at 1, can leave the other side too long.
    if (sw * sh > maxPixels) {
      if (sw >= sh) {
        sw = std::max<int64_t>(1, maxPixels / sh);
      } else {
        sh = std::max<int64_t>(1, maxPixels / sw);
      }
    }
    w = sw;
    h = sh;
  }
  outW = static_cast<int>(w);
  outH = static_cast<int>(h);
}

uint8_t mul255(unsigned a, unsigned b) {
  const unsigned t = a * b + 128;
  return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

uint32_t argb(unsigned a, unsigned r, unsigned g, unsigned b) {
  return a << 24 | r << 16 | g << 8 | b;
}

}  // namespace

std::optional<TvdPixelBuffer> TvdPDImage::DecodePixels(int64_t maxPixels) {
  try {
    if (FWidth <= 0 || FHeight <= 0 || FWidth > kMaxSide || FHeight > kMaxSide) {
      return std::nullopt;
    }
    if (GetImageType() == TvdStreamType::stJPX && !adoptJPXLayout()) {
      return std::nullopt;
    }

    // The image layer.
    int nComps = 1;
    std::optional<ImageRowConverter> conv;
    if (FImageMask) {
      bool paintZero = true;
      bool paintOne = false;
      stencilSense(paintZero, paintOne);
      conv = ImageRowConverter::ForStencil(paintZero, paintOne);
    } else {
      makeColorSpace();
      makeMasks();
      if (GetImageType() == TvdStreamType::stJPX) {
        makeJPXSoftMask();
      }
      if (!FColorMap) {
        return std::nullopt;
      }
      nComps = FColorSpace->GetNoOfComps();
      conv = ImageRowConverter::ForColor(*FColorMap, nComps,
                                         FHasColorKeyMask ? FColorKeyRange : std::vector<double>{});
    }
    if (!TvdPDImageStream::RowBytes(FWidth, nComps, FBitsPerComponent, kMaxRowBytes)) {
      return std::nullopt;
    }

    // The mask layer: a soft mask, else a stencil mask; one that cannot be
    // decoded is left out.
    TvdPDImage* maskImage = nullptr;
    std::optional<ImageRowConverter> maskConv;
    int maskComps = 1;
    if (FSoftMask && FSoftMask->FWidth > 0 && FSoftMask->FHeight > 0 &&
        FSoftMask->GetColorSpace() != nullptr && FSoftMask->GetColorMap() != nullptr) {
      maskImage = FSoftMask.get();
      maskComps = maskImage->FColorSpace->GetNoOfComps();
      maskConv = ImageRowConverter::ForGray(*maskImage->FColorMap, maskComps);
    } else if (FMask && FMask->FWidth > 0 && FMask->FHeight > 0) {
      maskImage = FMask.get();
      bool paintZero = true;
      bool paintOne = false;
      maskImage->stencilSense(paintZero, paintOne);
      maskConv = ImageRowConverter::ForStencil(paintZero, paintOne);
    }
    if (maskImage != nullptr &&
        (maskImage->GetImageType() == TvdStreamType::stJPX || maskImage->FWidth > kMaxSide ||
         maskImage->FHeight > kMaxSide ||
         !TvdPDImageStream::RowBytes(maskImage->FWidth, maskComps, maskImage->FBitsPerComponent,
                                     kMaxRowBytes) ||
         !maskImage->rewind())) {
      maskImage = nullptr;
    }
    if (!rewind()) {
      return std::nullopt;
    }

    int outW = 0;
    int outH = 0;
    fitSize(maskImage ? std::max(FWidth, maskImage->FWidth) : FWidth,
            maskImage ? std::max(FHeight, maskImage->FHeight) : FHeight, maxPixels, outW, outH);

    Layer image(GetStream()->GetStream(), FWidth, nComps, FBitsPerComponent, std::move(*conv));
    image.Start(FHeight, outW, outH);
    std::optional<Layer> mask;
    if (maskImage != nullptr) {
      mask.emplace(maskImage->GetStream()->GetStream(), maskImage->FWidth, maskComps,
                   maskImage->FBitsPerComponent, std::move(*maskConv));
      mask->Start(maskImage->FHeight, outW, outH);
    }

    if (FImageMask) {
      auto out = TvdPixelBuffer::Make(outW, outH, TvdPixelBuffer::Format::A8);
      for (int y = 0; y < outH; ++y) {
        const uint8_t* row = image.NextRow();
        std::copy(row, row + outW, out.Row(y));
      }
      return out;
    }

    // The /Matte colour as RGB bytes: the image's colours were premultiplied
    // with it by the soft mask's alpha (ISO 32000-1 11.6.5.3).
    std::optional<std::array<int, 3>> matte;
    if (maskImage == FSoftMask.get() && maskImage != nullptr &&
        FMatte.size() >= static_cast<size_t>(nComps)) {
      TvdColor color;
      for (int i = 0; i < nComps; ++i) {
        color.Comps[i] = toFixed(FMatte[i]);
      }
      TvdRGB rgb;
      FColorSpace->GetRGB(color, rgb);
      const auto byte = [](int64_t v) {
        return static_cast<int>(std::clamp<int64_t>((v * 255 + 32768) >> 16, 0, 255));
      };
      matte = std::array<int, 3>{byte(rgb.R), byte(rgb.G), byte(rgb.B)};
    }

    auto out = TvdPixelBuffer::Make(outW, outH, TvdPixelBuffer::Format::ARGB32Premultiplied);
    for (int y = 0; y < outH; ++y) {
      const uint8_t* c = image.NextRow();
      const uint8_t* m = mask ? mask->NextRow() : nullptr;
      auto* px = reinterpret_cast<uint32_t*>(out.Row(y));
      for (int x = 0; x < outW; ++x, c += 4) {
        if (m == nullptr) {
          px[x] = argb(c[3], c[0], c[1], c[2]);
        } else if (matte) {
          // Premultiplied by the mask alpha a, the colour m + (c - m) / a of the
          // matte-premultiplied c is c - m (1 - a).
          const int a = m[x];
          const auto un = [&](int v, int mc) {
            return static_cast<unsigned>(std::clamp(v - (mc * (255 - a) + 127) / 255, 0, a));
          };
          px[x] = argb(static_cast<unsigned>(a), un(c[0], (*matte)[0]), un(c[1], (*matte)[1]),
                       un(c[2], (*matte)[2]));
        } else {
          const unsigned a = m[x];
          px[x] = argb(mul255(c[3], a), mul255(c[0], a), mul255(c[1], a), mul255(c[2], a));
        }
      }
    }
    return out;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace vandrel::pdf
