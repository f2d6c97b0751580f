// Type 2, exponential interpolation (ISO 32000-1 7.10.3):
// out_j = C0_j + x^N (C1_j - C0_j), one input.
#pragma once

#include "TvdPDFunction.h"

namespace vandrel::pdf {

class TvdPDExponentialFunction : public TvdPDFunction {
 public:
  // c0 and c1 must have the same length, which becomes the output count (at
  // most 32); a range, when given, must have as many pairs. Check IsOk.
  TvdPDExponentialFunction(std::vector<double> domain,
                           std::vector<double> range,
                           std::vector<double> c0,
                           std::vector<double> c1,
                           double n);

  std::unique_ptr<TvdPDFunction> Copy() const override;
  int GetType() const override { return 2; }
  void Transform(const TvdFuncValues& aInput, TvdFuncValues& aOutput) const override;

 private:
  std::vector<double> FC0;
  std::vector<double> FC1;
  double FExponent = 1.0;
};

}  // namespace vandrel::pdf
