#include "TvdPDExponentialFunction.h"

#include <cmath>

namespace vandrel::pdf {

TvdPDExponentialFunction::TvdPDExponentialFunction(std::vector<double> domain,
                                                   std::vector<double> range,
                                                   std::vector<double> c0,
                                                   std::vector<double> c1,
                                                   double n)
    : FC0(std::move(c0)), FC1(std::move(c1)), FExponent(n) {
  Init(std::move(domain), std::move(range));
  const bool rangeFits = !FHasRange || static_cast<size_t>(FN) == FC0.size();
  FOk = FM == 1 && FC0.size() == FC1.size() && FC0.size() <= kMaxColorComps && rangeFits;
  FN = static_cast<int>(FC0.size() <= kMaxColorComps ? FC0.size() : 0);
}

std::unique_ptr<TvdPDFunction> TvdPDExponentialFunction::Copy() const {
  return std::make_unique<TvdPDExponentialFunction>(*this);
}

void TvdPDExponentialFunction::Transform(const TvdFuncValues& aInput,
                                         TvdFuncValues& aOutput) const {
  if (!FOk) {
    return;
  }
  const double x = ClampToDomain(0, aInput[0]);
  const double p = std::pow(x, FExponent);
  for (int j = 0; j < FN; ++j) {
    aOutput[j] = ClampToRange(j, FC0[j] + p * (FC1[j] - FC0[j]));
  }
}

}  // namespace vandrel::pdf
