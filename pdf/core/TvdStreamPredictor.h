// The TIFF (2) and PNG (10-15) predictors of the Flate and LZW filters, as a decoder
// over the filter's own raw decoder (ISO 32000-1 7.4.4.4; TIFF 6.0 section 14; PNG 6).
#pragma once

#include <memory>
#include <vector>

#include "TvdDecode.h"

namespace vandrel::pdf {

class TvdStreamPredictor final : public TvdDecode {
 public:
  // Takes ownership of ARaw. IsOk is false for parameters that cannot describe a row;
  // the filter then decodes without the predictor.
  TvdStreamPredictor(std::unique_ptr<TvdDecode> ARaw, int64_t APredictor, int64_t AComponents,
                     int64_t AWidth, int64_t ABits);
  bool IsOk() const { return FOk; }
  // Gives the raw decoder back (used when the parameters were not usable).
  std::unique_ptr<TvdDecode> ReleaseRaw() { return std::move(FRaw); }

  void Reset() override;
  size_t Decode(uint8_t* Out, size_t Count) override;
  void ReleaseBuffers() override;

 private:
  int ReadRawChar();
  bool NextRow();
  void ApplyTiff();

  std::unique_ptr<TvdDecode> FRaw;
  int64_t FPredictor;
  int64_t FWidth;
  int64_t FComps;
  int64_t FBits;
  size_t FPixBytes = 0;
  size_t FRowBytes = 0;
  size_t FLineIndex = 0;
  std::vector<uint8_t> FLine;
  std::vector<uint8_t> FPrevLine;
  bool FOk = false;
  bool FEnd = false;
  std::vector<uint8_t> FRawBuf;
  size_t FRawPos = 0;
  size_t FRawLen = 0;
  bool FRawEnd = false;
};

// Wraps Raw in a predictor unless APredictor is 1 or the parameters are unusable.
std::unique_ptr<TvdDecode> MakePredicted(std::unique_ptr<TvdDecode> Raw, int64_t APredictor,
                                         int64_t AColumns, int64_t AColors, int64_t ABits);

}  // namespace vandrel::pdf
