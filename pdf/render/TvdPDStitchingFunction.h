// Type 3, stitching (ISO 32000-1 7.10.4): one input split by Bounds into
// subdomains, each handed to its own function after mapping through Encode.
#pragma once

#include "TvdPDFunction.h"

namespace vandrel::pdf {

class TvdPDStitchingFunction : public TvdPDFunction {
 public:
  // k functions, k - 1 bounds, 2k encode values; every function after the first
  // takes one input and gives as many outputs as the first. Check IsOk.
  TvdPDStitchingFunction(std::vector<double> domain,
                         std::vector<double> range,
                         std::vector<std::unique_ptr<TvdPDFunction>> functions,
                         std::vector<double> bounds,
                         std::vector<double> encode);
  TvdPDStitchingFunction(const TvdPDStitchingFunction& other);

  std::unique_ptr<TvdPDFunction> Copy() const override;
  int GetType() const override { return 3; }
  void Transform(const TvdFuncValues& aInput, TvdFuncValues& aOutput) const override;

 private:
  std::vector<std::unique_ptr<TvdPDFunction>> FFunctions;
  std::vector<double> FBounds;
  std::vector<double> FEncode;
};

}  // namespace vandrel::pdf
