#include "TvdPDSampledFunction.h"

#include <cmath>

namespace vandrel::pdf {

namespace {

constexpr int kMaxSampledInputs = 16;

}  // namespace

TvdPDSampledFunction::TvdPDSampledFunction(std::vector<double> domain,
                                           std::vector<double> range,
                                           std::vector<int> size,
                                           int bitsPerSample,
                                           std::vector<double> encode,
                                           std::vector<double> decode,
                                           std::span<const uint8_t> data)
    : FSize(std::move(size)), FEncode(std::move(encode)), FDecode(std::move(decode)) {
  Init(std::move(domain), std::move(range));
  if (!FHasRange || FM < 1 || FM > kMaxSampledInputs || FN < 1 ||
      FSize.size() != static_cast<size_t>(FM) || bitsPerSample < 1 || bitsPerSample > 32) {
    return;
  }
  uint64_t count = static_cast<uint64_t>(FN);
  for (int s : FSize) {
    if (s < 1) {
      return;
    }
    count *= static_cast<uint64_t>(s);
    if (count > kMaxSamples) {
      return;
    }
  }
  if (count * static_cast<uint64_t>(bitsPerSample) > static_cast<uint64_t>(data.size()) * 8) {
    return;
  }
  if (FEncode.size() != 2 * static_cast<size_t>(FM)) {
    FEncode.clear();
    for (int s : FSize) {
      FEncode.push_back(0.0);
      FEncode.push_back(static_cast<double>(s - 1));
    }
  }
  if (FDecode.size() != 2 * static_cast<size_t>(FN)) {
    FDecode = FRange;
  }
  const double maxValue = std::ldexp(1.0, bitsPerSample) - 1.0;
  FSamples.resize(count);
  uint64_t bitPos = 0;
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t value = 0;
    for (int b = 0; b < bitsPerSample; ++b, ++bitPos) {
      const uint8_t byte = data[bitPos >> 3];
      value = (value << 1) | ((byte >> (7 - (bitPos & 7))) & 1u);
    }
    FSamples[i] = static_cast<double>(value) / maxValue;
  }
  FOk = true;
}

std::unique_ptr<TvdPDFunction> TvdPDSampledFunction::Copy() const {
  return std::make_unique<TvdPDSampledFunction>(*this);
}

void TvdPDSampledFunction::Transform(const TvdFuncValues& aInput, TvdFuncValues& aOutput) const {
  if (!FOk) {
    return;
  }
  // Per input: the lower grid index, the fraction towards the next one, and the
  // stride of that dimension in the table.
  int64_t floorIndex[kMaxSampledInputs];
  double frac[kMaxSampledInputs];
  int64_t stride[kMaxSampledInputs];
  int active[kMaxSampledInputs];
  int activeCount = 0;
  int64_t base = 0;
  int64_t step = FN;
  for (int i = 0; i < FM; ++i) {
    const double x = ClampToDomain(i, aInput[i]);
    double e =
        Interpolate(x, FDomain[2 * i], FDomain[2 * i + 1], FEncode[2 * i], FEncode[2 * i + 1]);
    const double top = static_cast<double>(FSize[i] - 1);
    if (!(e >= 0.0)) {
      e = 0.0;
    } else if (e > top) {
      e = top;
    }
    const double f = std::floor(e);
    floorIndex[i] = static_cast<int64_t>(f);
    frac[i] = e - f;
    stride[i] = step;
    base += floorIndex[i] * step;
    if (frac[i] > 0.0) {
      active[activeCount++] = i;
    }
    step *= FSize[i];
  }
  for (int j = 0; j < FN; ++j) {
    double acc = 0.0;
    // Only the dimensions with a fractional position need two neighbours.
    const uint32_t corners = uint32_t{1} << activeCount;
    for (uint32_t corner = 0; corner < corners; ++corner) {
      double w = 1.0;
      int64_t index = base + j;
      for (int a = 0; a < activeCount; ++a) {
        const int i = active[a];
        if ((corner >> a) & 1u) {
          w *= frac[i];
          index += stride[i];
        } else {
          w *= 1.0 - frac[i];
        }
      }
      acc += w * FSamples[static_cast<size_t>(index)];
    }
    const double v = Interpolate(acc, 0.0, 1.0, FDecode[2 * j], FDecode[2 * j + 1]);
    aOutput[j] = ClampToRange(j, v);
  }
}

}  // namespace vandrel::pdf
