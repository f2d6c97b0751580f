#include "TvdPDStitchingFunction.h"

namespace vandrel::pdf {

TvdPDStitchingFunction::TvdPDStitchingFunction(
    std::vector<double> domain,
    std::vector<double> range,
    std::vector<std::unique_ptr<TvdPDFunction>> functions,
    std::vector<double> bounds,
    std::vector<double> encode)
    : FFunctions(std::move(functions)), FBounds(std::move(bounds)), FEncode(std::move(encode)) {
  Init(std::move(domain), std::move(range));
  const size_t k = FFunctions.size();
  FOk = FM == 1 && k > 0 && FBounds.size() == k - 1 && FEncode.size() == 2 * k;
  if (!FOk) {
    return;
  }
  for (size_t i = 0; i < k; ++i) {
    if (!FFunctions[i] || !FFunctions[i]->IsOk() ||
        (i > 0 && (FFunctions[i]->GetInputCount() != 1 ||
                   FFunctions[i]->GetOutputCount() != FFunctions[0]->GetOutputCount()))) {
      FOk = false;
      return;
    }
  }
  FN = FFunctions[0]->GetOutputCount();
}

TvdPDStitchingFunction::TvdPDStitchingFunction(const TvdPDStitchingFunction& other)
    : TvdPDFunction(other), FBounds(other.FBounds), FEncode(other.FEncode) {
  for (const auto& f : other.FFunctions) {
    FFunctions.push_back(f ? f->Copy() : nullptr);
  }
}

std::unique_ptr<TvdPDFunction> TvdPDStitchingFunction::Copy() const {
  return std::make_unique<TvdPDStitchingFunction>(*this);
}

void TvdPDStitchingFunction::Transform(const TvdFuncValues& aInput, TvdFuncValues& aOutput) const {
  if (!FOk) {
    return;
  }
  const size_t k = FFunctions.size();
  TvdFuncValues in{};
  TvdFuncValues out{};
  if (k == 1) {
    in[0] = aInput[0];
  } else {
    const double x = aInput[0];
    size_t i = 0;
    while (i < k - 1 && !(x <= FBounds[i])) {
      ++i;
    }
    // A value on a bound belongs to the lower subdomain.
    const double lo = i == 0 ? FDomain[0] : FBounds[i - 1];
    const double hi = i == k - 1 ? FDomain[1] : FBounds[i];
    in[0] = Interpolate(x, lo, hi, FEncode[2 * i], FEncode[2 * i + 1]);
    FFunctions[i]->Transform(in, out);
    for (int j = 0; j < FN; ++j) {
      aOutput[j] = ClampToRange(j, out[j]);
    }
    return;
  }
  FFunctions[0]->Transform(in, out);
  for (int j = 0; j < FN; ++j) {
    aOutput[j] = ClampToRange(j, out[j]);
  }
}

}  // namespace vandrel::pdf
