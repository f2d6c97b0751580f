// Colour spaces: each turns a TvdColor of its own components into RGB, grey
// and CMYK with fixed formulas (no colour management; ICC profiles are never
// read). MakeColorSpace builds one from a PDF colour-space description.
// Conversions never throw; a space whose description was damaged converts to
// black.
#pragma once

#include <memory>
#include <string>

#include "TvdColor.h"

namespace vandrel::pdf {

class TvdPDBaseObject;

enum class TvdColorSpaceMode {
  csDeviceGray,
  csCalGray,
  csDeviceRGB,
  csCalRGB,
  csDeviceCMYK,
  csLab,
  csICCBased,
  csIndexed,
  csSeparation,
  csDeviceN,
  csPattern,
};

class TvdPDColorSpace {
 public:
  virtual ~TvdPDColorSpace() = default;

  // Builds a space from a name or an array (ISO 32000-1 8.6). Returns nullptr
  // for any other description or a name that is not a device space. Never throws
  // on malformed input. The result is owned by the caller.
  static std::unique_ptr<TvdPDColorSpace> MakeColorSpace(const TvdPDBaseObject* aBaseObject,
                                                         const std::string& aTagName = {});

  virtual void Update() {}
  // The initial colour of the space (ISO 32000-1 8.6.8, the cs operator).
  virtual void GetDefaultColor(TvdColor& color) const;
  virtual int GetNoOfComps() const = 0;
  virtual TvdColorSpaceMode GetMode() const = 0;
  // Default image decode ranges; maxImgPixel is 2^bits - 1 of the image.
  virtual void GetDefaultRanges(TvdDecodeRanges& decodeLow,
                                TvdDecodeRanges& decodeRange,
                                int maxImgPixel) const;
  virtual void GetGray(const TvdColor& color, int64_t& grayColor) const = 0;
  virtual void GetRGB(const TvdColor& color, TvdRGB& rgbColor) const = 0;
  virtual void GetCMYK(const TvdColor& color, TvdCMYK& cmykColor) const = 0;
  virtual std::unique_ptr<TvdPDColorSpace> Copy() const = 0;

  const std::string& GetTagName() const { return FTagName; }
  void SetTagName(const std::string& name) { FTagName = name; }

 protected:
  TvdPDColorSpace() = default;
  TvdPDColorSpace(const TvdPDColorSpace&) = default;
  TvdPDColorSpace& operator=(const TvdPDColorSpace&) = default;

 private:
  std::string FTagName;
};

// A non-owning shared_ptr for a space owned elsewhere (a resource cache).
inline std::shared_ptr<TvdPDColorSpace> borrowColorSpace(TvdPDColorSpace* space) {
  return std::shared_ptr<TvdPDColorSpace>(std::shared_ptr<void>(), space);
}

}  // namespace vandrel::pdf
