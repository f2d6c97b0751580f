// Type 0, sampled (ISO 32000-1 7.10.2): a table of n x Size_0 x ... samples,
// the first input varying fastest, evaluated by multilinear interpolation.
#pragma once

#include <cstdint>
#include <span>

#include "TvdPDFunction.h"

namespace vandrel::pdf {

class TvdPDSampledFunction : public TvdPDFunction {
 public:
  // A range is required. encode (2m values) and decode (2n values) fall back to
  // [0, Size_i - 1] and the range when they are empty or of the wrong length.
  // data holds the samples, bitsPerSample (1 to 32) bits each, most
  // significant bit first; too little data makes the function unusable.
  TvdPDSampledFunction(std::vector<double> domain,
                       std::vector<double> range,
                       std::vector<int> size,
                       int bitsPerSample,
                       std::vector<double> encode,
                       std::vector<double> decode,
                       std::span<const uint8_t> data);

  std::unique_ptr<TvdPDFunction> Copy() const override;
  int GetType() const override { return 0; }
  void Transform(const TvdFuncValues& aInput, TvdFuncValues& aOutput) const override;

  // Largest number of samples a table may hold; bounds the memory a file can claim.
  static constexpr uint64_t kMaxSamples = uint64_t{1} << 24;

 private:
  std::vector<int> FSize;
  std::vector<double> FEncode;
  std::vector<double> FDecode;
  // Samples scaled to [0, 1].
  std::vector<double> FSamples;
};

}  // namespace vandrel::pdf
