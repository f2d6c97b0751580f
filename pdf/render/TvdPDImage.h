// An image XObject or inline image (ISO 32000-1 8.9) and its decoding into a
// picture: samples of 1, 2, 4, 8 or 16 bits in any colour space, the /Decode
// mapping, and every kind of mask (image masks, stencil /Mask streams,
// colour-key /Mask arrays, /SMask soft masks with /Matte) applied as alpha.
//
// Values of the dictionary are read when the image is made; the colour space,
// colour map and mask images are made on first use and kept for every later
// drawing, while the data are rewound and decoded again each time. Nothing
// here throws on malformed or damaged input.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "TvdPDXObject.h"
#include "TvdPixelBuffer.h"
#include "TvdStream.h"

namespace vandrel::pdf {

class TvdPDColorSpace;
class TvdPDDictionary;
class TvdPDImageColorMap;
class TvdPDState;

class TvdPDImage final : public TvdPDXObject {
 public:
  // An image XObject: stream is owned by the document; resource is where
  // named colour spaces are looked up (may be nullptr).
  TvdPDImage(TvdPDBaseDoc* parentDoc,
             TvdPDResource* resource,
             TvdPDStream* stream,
             std::string tagName = {});
  // An inline image: the dictionary holds the entries between BI and ID
  // (abbreviated keys and names allowed) and the stream decodes the content
  // bytes after ID (TvdPDFilterManager::GetFilter makes it from the two). The
  // image owns it. Its data are read without a rewind, so an inline image
  // decodes once.
  TvdPDImage(TvdPDBaseDoc* parentDoc,
             TvdPDResource* resource,
             std::unique_ptr<TvdPDStream> inlineImage);
  // The same from the dictionary and the decoding chain.
  TvdPDImage(TvdPDBaseDoc* parentDoc,
             TvdPDResource* resource,
             std::shared_ptr<TvdPDDictionary> dict,
             std::unique_ptr<TvdStream> decoded);
  ~TvdPDImage() override;

  bool IsImage() const override { return true; }

  // /Width (/W) and /Height (/H); -1 when missing or not a positive integer.
  int32_t GetWidth() const { return FWidth; }
  int32_t GetHeight() const { return FHeight; }
  // /BitsPerComponent (/BPC); 1 for image masks; without the entry the depth
  // of DCT (8), CCITT and JBIG2 (1) data, else -1.
  int32_t GetBitsPerComponent() const { return FBitsPerComponent; }
  // /ImageMask (/IM) true: a stencil painted in the fill colour.
  bool GetImageMask() const { return FImageMask; }
  // /Interpolate (/I) true.
  bool GetInterpolate() const { return FInterpolate; }
  bool GetIsInlineImage() const { return FIsInlineImage; }
  // The kind of the last filter of the decoding chain (stFile without one).
  TvdStreamType GetImageType() const;

  // The colour space of the samples (borrowed from the image; nullptr for
  // image masks and when none can be made).
  TvdPDColorSpace* GetColorSpace();
  // The sample-to-colour tables (borrowed; nullptr when they cannot be made).
  // A /Decode of the wrong shape is ignored.
  const TvdPDImageColorMap* GetColorMap();
  // The stencil mask of a /Mask stream, or nullptr (borrowed).
  TvdPDImage* GetMask();
  // The soft mask of an /SMask stream, or nullptr (borrowed).
  TvdPDImage* GetSoftMask();
  bool GetHasColorKeyMask();

  // The graphics state of the drawing in progress (borrowed, may be nullptr);
  // it gives the fill colour of image masks.
  void SetState(const TvdPDState* state) { FState = state; }
  const TvdPDState* GetState() const { return FState; }

  // The picture, row 0 the top row of the image (image space y = 1): for an
  // image mask an A8 buffer (255 where the stencil paints), otherwise
  // premultiplied ARGB32 with every mask applied as alpha. When the picture
  // (the larger of image and mask in each direction) would have more than
  // maxPixels pixels, a box-filtered smaller picture with the same aspect is
  // delivered instead. Rows missing from short or damaged data decode as zero
  // samples. nullopt when the image cannot be drawn at all (no usable size,
  // depth or colour space).
  std::optional<TvdPixelBuffer> DecodePixels(int64_t maxPixels);

 private:
  TvdPDImage(TvdPDBaseDoc* parentDoc,
             TvdPDResource* resource,
             TvdPDStream* stream,
             std::string tagName,
             bool isMask);
  void readDictionary();
  const TvdPDDictionary* dict() const;
  const TvdPDBaseObject* entry(std::string_view key, std::string_view abbreviation) const;
  void makeColorSpace();
  // JPEG 2000 data describe themselves: the decoded rows take the codestream's size
  // and depth, and an image without /ColorSpace the space the codestream implies.
  // False when the data hold no image that can be decoded.
  bool adoptJPXLayout();
  void makeMasks();
  // With /SMaskInData and no /SMask, the opacity channel of JPEG 2000 data becomes the
  // soft mask (ISO 32000-1 8.9.5, Table 89); made afresh for every decoding.
  void makeJPXSoftMask();
  // Rewinds the data for a new decoding; false when they cannot be read.
  bool rewind();
  // For an image mask (or a /Mask stream): whether samples 0 and 1 paint.
  void stencilSense(bool& paintZero, bool& paintOne) const;

  std::unique_ptr<TvdPDStream> FOwnedStream;  // inline images only
  int32_t FWidth = -1;
  int32_t FHeight = -1;
  int32_t FBitsPerComponent = -1;
  bool FImageMask = false;
  bool FInterpolate = false;
  bool FIsInlineImage = false;
  bool FIsMask = false;  // a /Mask or /SMask of another image
  bool FDecodedOnce = false;

  bool FColorSpaceMade = false;
  std::string FImpliedColorSpace;  // of JPEG 2000 data, for an image without /ColorSpace
  std::unique_ptr<TvdPDColorSpace> FColorSpace;
  std::unique_ptr<TvdPDImageColorMap> FColorMap;

  bool FMasksMade = false;
  std::unique_ptr<TvdPDImage> FMask;
  std::unique_ptr<TvdPDImage> FSoftMask;
  bool FSoftMaskFromJPX = false;
  bool FHasColorKeyMask = false;
  std::vector<double> FColorKeyRange;  // min, max per component
  std::vector<double> FMatte;          // /Matte of this image's soft mask

  const TvdPDState* FState = nullptr;
};

}  // namespace vandrel::pdf
