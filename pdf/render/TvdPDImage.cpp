#include "TvdPDImage.h"

#include <algorithm>

#include "ObjectReading.h"
#include "TvdJPXStream.h"
#include "TvdMemoryStream.h"
#include "TvdPDColorSpace.h"
#include "TvdPDDeviceColorSpaces.h"
#include "TvdPDDictionary.h"
#include "TvdPDFilterManager.h"
#include "TvdPDImageColorMap.h"
#include "TvdPDResource.h"
#include "TvdPDStream.h"

namespace vandrel::pdf {

namespace {

std::unique_ptr<TvdPDStream> wrapInline(std::shared_ptr<TvdPDDictionary> dict,
                                        std::unique_ptr<TvdStream> decoded) {
  if (!dict || !decoded) {
    return nullptr;
  }
  return std::make_unique<TvdPDStream>(std::move(dict),
                                       std::shared_ptr<TvdStream>(std::move(decoded)));
}

}  // namespace

TvdPDImage::TvdPDImage(TvdPDBaseDoc* parentDoc,
                       TvdPDResource* resource,
                       TvdPDStream* stream,
                       std::string tagName)
    : TvdPDImage(parentDoc, resource, stream, std::move(tagName), false) {}

TvdPDImage::TvdPDImage(TvdPDBaseDoc* parentDoc,
                       TvdPDResource* resource,
                       TvdPDStream* stream,
                       std::string tagName,
                       bool isMask)
    : TvdPDXObject(TvdXObjectType::xtImage, parentDoc, resource, stream, std::move(tagName)),
      FIsMask(isMask) {
  readDictionary();
}

TvdPDImage::TvdPDImage(TvdPDBaseDoc* parentDoc,
                       TvdPDResource* resource,
                       std::unique_ptr<TvdPDStream> inlineImage)
    : TvdPDXObject(TvdXObjectType::xtImage, parentDoc, resource, inlineImage.get(), {}),
      FOwnedStream(std::move(inlineImage)),
      FIsInlineImage(true) {
  readDictionary();
}

TvdPDImage::TvdPDImage(TvdPDBaseDoc* parentDoc,
                       TvdPDResource* resource,
                       std::shared_ptr<TvdPDDictionary> dict,
                       std::unique_ptr<TvdStream> decoded)
    : TvdPDImage(parentDoc, resource, wrapInline(std::move(dict), std::move(decoded))) {}

TvdPDImage::~TvdPDImage() = default;

const TvdPDDictionary* TvdPDImage::dict() const {
  return GetStream() ? GetStream()->GetDict() : nullptr;
}

const TvdPDBaseObject* TvdPDImage::entry(std::string_view key,
                                         std::string_view abbreviation) const {
  const TvdPDDictionary* d = dict();
  if (d == nullptr) {
    return nullptr;
  }
  const TvdPDBaseObject* value = d->LookUp(key);
  if ((value == nullptr || value->IsNull()) && !abbreviation.empty()) {
    value = d->LookUp(abbreviation);
  }
  return value != nullptr && value->IsNull() ? nullptr : value;
}

void TvdPDImage::readDictionary() {
  const auto positive = [](const TvdPDBaseObject* obj) -> int32_t {
    const auto v = reading::integer(obj);
    return v && *v > 0 && *v <= INT32_MAX ? static_cast<int32_t>(*v) : -1;
  };
  const auto flag = [](const TvdPDBaseObject* obj) {
    const auto* b = As<TvdPDBoolean>(obj);
    return b != nullptr && b->GetValue();
  };
  FWidth = positive(entry("Width", "W"));
  FHeight = positive(entry("Height", "H"));
  FBitsPerComponent = positive(entry("BitsPerComponent", "BPC"));
  FImageMask = flag(entry("ImageMask", "IM"));
  FInterpolate = flag(entry("Interpolate", "I"));
  if (FImageMask) {
    // Image masks are one bit deep (ISO 32000-1 8.9.6.2).
    FBitsPerComponent = 1;
  } else if (FBitsPerComponent == -1) {
    // Without the entry, the depth the codec delivers.
    switch (GetImageType()) {
      case TvdStreamType::stDCT:
        FBitsPerComponent = 8;
        break;
      case TvdStreamType::stCCITTFax:
      case TvdStreamType::stJBIG2:
        FBitsPerComponent = 1;
        break;
      default:
        break;
    }
  }
}

TvdStreamType TvdPDImage::GetImageType() const {
  return GetStream() ? GetStream()->GetStream()->GetType() : TvdStreamType::stWeird;
}

void TvdPDImage::makeColorSpace() {
  if (FColorSpaceMade) {
    return;
  }
  FColorSpaceMade = true;
  if (FImageMask) {
    FColorMap = std::make_unique<TvdPDImageColorMap>(1, nullptr, nullptr);
    return;
  }
  const TvdPDBaseObject* csObj = entry("ColorSpace", "CS");
  FColorSpace = TvdPDColorSpace::MakeColorSpace(csObj);
  if (!FColorSpace && GetResourceElement() != nullptr) {
    if (const auto* name = As<TvdPDName>(csObj)) {
      FColorSpace = TvdPDColorSpace::MakeColorSpace(
          GetResourceElement()->LookUp(TvdPDResourceCategory::ColorSpace, name->GetValue()),
          name->GetValue());
    }
  }
  if (!FColorSpace && csObj == nullptr) {
    if (FImpliedColorSpace == "DeviceGray") {
      FColorSpace = std::make_unique<TvdPDDeviceGrayColorSpace>();
    } else if (FImpliedColorSpace == "DeviceRGB") {
      FColorSpace = std::make_unique<TvdPDDeviceRGBColorSpace>();
    } else if (FImpliedColorSpace == "DeviceCMYK") {
      FColorSpace = std::make_unique<TvdPDDeviceCMYKColorSpace>();
    }
  }
  if (!FColorSpace && FIsMask) {
    // A soft mask without a colour space is taken as DeviceGray.
    FColorSpace = std::make_unique<TvdPDDeviceGrayColorSpace>();
  }
  if (!FColorSpace) {
    return;
  }
  // Sixteen-bit samples reach the colour map as their high byte.
  const int bits = FBitsPerComponent == 16 ? 8 : FBitsPerComponent;
  FColorMap = std::make_unique<TvdPDImageColorMap>(bits, FColorSpace.get(), entry("Decode", "D"));
  if (!FColorMap->IsOk()) {
    // A /Decode of the wrong shape is ignored rather than the image dropped.
    FColorMap = std::make_unique<TvdPDImageColorMap>(bits, FColorSpace.get(), nullptr);
  }
  if (!FColorMap->IsOk()) {
    FColorMap.reset();
  }
}

TvdPDColorSpace* TvdPDImage::GetColorSpace() {
  makeColorSpace();
  return FColorSpace.get();
}

const TvdPDImageColorMap* TvdPDImage::GetColorMap() {
  makeColorSpace();
  return FColorMap.get();
}

void TvdPDImage::makeMasks() {
  if (FMasksMade) {
    return;
  }
  FMasksMade = true;
  // Masks of masks and masks of image masks are not read (ISO 32000-1 8.9.6).
  if (FIsMask || FImageMask) {
    return;
  }
  const auto maskImage = [&](const TvdPDBaseObject* obj) -> std::unique_ptr<TvdPDImage> {
    auto* stream = As<TvdPDStream>(const_cast<TvdPDBaseObject*>(obj));
    if (stream == nullptr) {
      return nullptr;
    }
    return std::unique_ptr<TvdPDImage>(
        new TvdPDImage(GetParentDoc(), GetResourceElement(), stream, {}, true));
  };
  if (const TvdPDBaseObject* smask = entry("SMask", {})) {
    FSoftMask = maskImage(smask);
    if (FSoftMask) {
      if (const auto matte = reading::numbers(FSoftMask->dict()->LookUp("Matte"))) {
        FMatte = *matte;
      }
      return;  // a soft mask overrides /Mask
    }
  }
  const TvdPDBaseObject* mask = entry("Mask", {});
  if (const auto ranges = reading::numbers(mask)) {
    FColorKeyRange = *ranges;
    FHasColorKeyMask = !FColorKeyRange.empty();
  } else {
    FMask = maskImage(mask);
    if (FMask && !FMask->FImageMask) {
      // A /Mask stream is an image mask whatever its dictionary says.
      FMask->FImageMask = true;
      FMask->FBitsPerComponent = 1;
    }
  }
}

void TvdPDImage::makeJPXSoftMask() {
  if (FIsMask || FImageMask || (FSoftMask && !FSoftMaskFromJPX)) {
    return;
  }
  FSoftMask.reset();
  FSoftMaskFromJPX = false;
  const auto inData = reading::number(entry("SMaskInData", {}));
  auto* jpx = GetStream() ? dynamic_cast<TvdJPXStream*>(GetStream()->GetStream()) : nullptr;
  const TvdJPXImageInfo* info = jpx != nullptr ? jpx->GetImageInfo() : nullptr;
  if (!inData || *inData == 0 || info == nullptr || !info->HasAlpha) {
    return;
  }
  std::vector<uint8_t> alpha = jpx->GetAlpha();
  if (alpha.empty()) {
    return;
  }
  auto maskDict = std::make_shared<TvdPDDictionary>();
  maskDict->Add("Width", std::make_unique<TvdPDInteger>(static_cast<int32_t>(info->Width)));
  maskDict->Add("Height", std::make_unique<TvdPDInteger>(static_cast<int32_t>(info->Height)));
  maskDict->Add("BitsPerComponent", std::make_unique<TvdPDInteger>(info->BitsPerComponent));
  maskDict->Add("ColorSpace", std::make_unique<TvdPDName>("DeviceGray"));
  FSoftMask = std::make_unique<TvdPDImage>(
      GetParentDoc(), GetResourceElement(), std::move(maskDict),
      std::make_unique<TvdMemoryStream>(
          std::make_shared<const TvdMemoryStream::Bytes>(std::move(alpha))));
  FSoftMask->FIsMask = true;
  FSoftMaskFromJPX = true;
  // 2: the colours are premultiplied by the opacity, as if matted with zero samples.
  FMatte.assign(*inData == 2 ? static_cast<size_t>(std::max(0, info->NoOfComps)) : 0, 0.0);
}

TvdPDImage* TvdPDImage::GetMask() {
  makeMasks();
  return FMask.get();
}

TvdPDImage* TvdPDImage::GetSoftMask() {
  makeMasks();
  return FSoftMask.get();
}

bool TvdPDImage::GetHasColorKeyMask() {
  makeMasks();
  return FHasColorKeyMask;
}

bool TvdPDImage::adoptJPXLayout() {
  auto* jpx = GetStream() ? dynamic_cast<TvdJPXStream*>(GetStream()->GetStream()) : nullptr;
  const TvdJPXImageInfo* info = jpx != nullptr ? jpx->GetImageInfo() : nullptr;
  if (info == nullptr || info->Width == 0 || info->Height == 0) {
    return false;
  }
  FWidth = static_cast<int32_t>(info->Width);
  FHeight = static_cast<int32_t>(info->Height);
  FBitsPerComponent = info->BitsPerComponent;
  FImpliedColorSpace = info->ColorSpace;
  return true;
}

bool TvdPDImage::rewind() {
  if (GetStream() == nullptr) {
    return false;
  }
  if (FIsInlineImage) {
    // The chain runs over the content stream: a rewind would restart it there.
    if (FDecodedOnce) {
      return false;
    }
    FDecodedOnce = true;
    return true;
  }
  try {
    GetStream()->Reset();
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void TvdPDImage::stencilSense(bool& paintZero, bool& paintOne) const {
  // A sample paints where its decoded value is 0 (ISO 32000-1 8.9.6.2), so
  // /Decode [1 0] paints the 1 samples.
  paintZero = true;
  paintOne = false;
  if (const auto decode = reading::numbers(entry("Decode", "D")); decode && decode->size() >= 2) {
    paintZero = (*decode)[0] < 0.5;
    paintOne = (*decode)[1] < 0.5;
  }
}

}  // namespace vandrel::pdf
