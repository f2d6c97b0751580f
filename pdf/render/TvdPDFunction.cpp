#include "TvdPDFunction.h"

#include <algorithm>

namespace vandrel::pdf {

double Interpolate(double x, double x0, double x1, double y0, double y1) {
  if (x1 == x0) {
    return y0;
  }
  return y0 + (x - x0) * (y1 - y0) / (x1 - x0);
}

bool TvdPDFunction::Init(std::vector<double> domain, std::vector<double> range) {
  FDomain = std::move(domain);
  FRange = std::move(range);
  FM = std::min<int>(static_cast<int>(FDomain.size() / 2), kMaxColorComps);
  FDomain.resize(2 * static_cast<size_t>(FM));
  FHasRange = !FRange.empty();
  FN = std::min<int>(static_cast<int>(FRange.size() / 2), kMaxColorComps);
  FRange.resize(2 * static_cast<size_t>(FN));
  return true;
}

double TvdPDFunction::ClampToDomain(int i, double x) const {
  if (i >= FM) {
    return x;
  }
  const double lo = FDomain[2 * i];
  const double hi = FDomain[2 * i + 1];
  // NaN inputs become the lower bound: nothing downstream sees a NaN index.
  if (!(x >= lo)) {
    return lo;
  }
  return x > hi ? hi : x;
}

double TvdPDFunction::ClampToRange(int j, double y) const {
  if (!FHasRange || j >= FN) {
    return y;
  }
  const double lo = FRange[2 * j];
  const double hi = FRange[2 * j + 1];
  if (!(y >= lo)) {
    return lo;
  }
  return y > hi ? hi : y;
}

TvdPDIdentityFunction::TvdPDIdentityFunction() {
  std::vector<double> unit;
  for (int i = 0; i < kMaxColorComps; ++i) {
    unit.push_back(0.0);
    unit.push_back(1.0);
  }
  Init(unit, {});
  FN = kMaxColorComps;
  FOk = true;
}

std::unique_ptr<TvdPDFunction> TvdPDIdentityFunction::Copy() const {
  return std::make_unique<TvdPDIdentityFunction>(*this);
}

void TvdPDIdentityFunction::Transform(const TvdFuncValues& aInput, TvdFuncValues& aOutput) const {
  aOutput = aInput;
}

}  // namespace vandrel::pdf
