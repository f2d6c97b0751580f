// Building functions from PDF objects (ISO 32000-1 7.10).
#include <optional>

#include "Factories.h"
#include "ObjectReading.h"
#include "TvdPDExponentialFunction.h"
#include "TvdPDFunction.h"
#include "TvdPDPostScriptFunction.h"
#include "TvdPDSampledFunction.h"
#include "TvdPDStitchingFunction.h"

namespace vandrel::pdf {

namespace {

using reading::integer;
using reading::number;
using reading::numbers;

// Largest calculator program read; real ones are a few hundred bytes.
constexpr size_t kMaxProgramBytes = size_t{1} << 20;

// /Domain and /Range: absent gives an empty list; present but not an array of
// numbers makes the function unusable (nullopt).
std::optional<std::vector<double>> optionalNumbers(const TvdPDDictionary& dict,
                                                   std::string_view key,
                                                   bool mustBeArray) {
  const TvdPDBaseObject* obj = dict.LookUp(key);
  if (obj == nullptr || (!mustBeArray && As<TvdPDArray>(obj) == nullptr)) {
    return std::vector<double>{};
  }
  return numbers(obj);
}

std::unique_ptr<TvdPDFunction> makeExponential(const TvdPDDictionary& dict,
                                               std::vector<double> domain,
                                               std::vector<double> range) {
  const bool hasRange = !range.empty();
  const size_t rangeN = range.size() / 2;
  // C0 and C1: an array gives the values; another object a single 0 (C0) or
  // 1 (C1); absent, the default of ISO 32000-1 Table 40 (a single 0 or 1, or
  // as many as the other array has).
  auto read = [&](std::string_view key, double fallback,
                  size_t otherSize) -> std::optional<std::vector<double>> {
    const TvdPDBaseObject* obj = dict.LookUp(key);
    if (obj == nullptr) {
      const size_t n = otherSize > 0 ? otherSize : (hasRange ? rangeN : 1);
      return std::vector<double>(n, fallback);
    }
    if (As<TvdPDArray>(obj) == nullptr) {
      if (hasRange && rangeN != 1) {
        return std::nullopt;
      }
      return std::vector<double>{fallback == 0.0 ? 0.0 : 1.0};
    }
    return numbers(obj);
  };
  const TvdPDBaseObject* c0Obj = dict.LookUp("C0");
  const TvdPDBaseObject* c1Obj = dict.LookUp("C1");
  const auto* c0Array = As<TvdPDArray>(c0Obj);
  const auto* c1Array = As<TvdPDArray>(c1Obj);
  auto c0 = read("C0", 0.0, c1Array ? c1Array->GetLength() : 0);
  auto c1 = read("C1", 1.0, c0Array ? c0Array->GetLength() : 0);
  const auto n = number(dict.LookUp("N"));
  if (!c0 || !c1 || !n) {
    return nullptr;
  }
  return std::make_unique<TvdPDExponentialFunction>(std::move(domain), std::move(range),
                                                    std::move(*c0), std::move(*c1), *n);
}

std::unique_ptr<TvdPDFunction> makeStitching(const TvdPDDictionary& dict,
                                             std::vector<double> domain,
                                             std::vector<double> range,
                                             int depth) {
  const auto* list = dict.LookUpAs<TvdPDArray>("Functions");
  if (list == nullptr || list->GetLength() == 0 || list->GetLength() > 256) {
    return nullptr;
  }
  std::vector<std::unique_ptr<TvdPDFunction>> parts;
  for (size_t i = 0; i < list->GetLength(); ++i) {
    auto part = factories::makeFunction(list->Get(i), depth + 1);
    if (!part) {
      return nullptr;
    }
    parts.push_back(std::move(part));
  }
  std::vector<double> bounds;
  if (dict.LookUp("Bounds") != nullptr) {
    auto b = numbers(dict.LookUp("Bounds"));
    if (!b) {
      return nullptr;
    }
    bounds = std::move(*b);
  }
  auto encode = numbers(dict.LookUp("Encode"));
  if (!encode) {
    return nullptr;
  }
  return std::make_unique<TvdPDStitchingFunction>(
      std::move(domain), std::move(range), std::move(parts), std::move(bounds), std::move(*encode));
}

std::unique_ptr<TvdPDFunction> makeSampled(const TvdPDBaseObject* obj,
                                           const TvdPDDictionary& dict,
                                           std::vector<double> domain,
                                           std::vector<double> range) {
  const auto* stream = As<TvdPDStream>(obj);
  const auto sizes = numbers(dict.LookUp("Size"));
  const auto bits = integer(dict.LookUp("BitsPerSample"));
  if (stream == nullptr || !sizes || !bits || *bits < 1 || *bits > 32 || range.size() < 2) {
    return nullptr;
  }
  std::vector<int> size;
  uint64_t count = range.size() / 2;
  for (double s : *sizes) {
    if (!(s >= 1 && s <= static_cast<double>(TvdPDSampledFunction::kMaxSamples)) ||
        s != static_cast<double>(static_cast<int>(s))) {
      return nullptr;
    }
    size.push_back(static_cast<int>(s));
    count *= static_cast<uint64_t>(s);
    if (count > TvdPDSampledFunction::kMaxSamples) {
      return nullptr;
    }
  }
  const size_t bytes = static_cast<size_t>((count * static_cast<uint64_t>(*bits) + 7) / 8);
  const std::vector<uint8_t> data = reading::streamBytes(stream, bytes);
  std::vector<double> encode = numbers(dict.LookUp("Encode")).value_or(std::vector<double>{});
  std::vector<double> decode = numbers(dict.LookUp("Decode")).value_or(std::vector<double>{});
  return std::make_unique<TvdPDSampledFunction>(std::move(domain), std::move(range),
                                                std::move(size), static_cast<int>(*bits),
                                                std::move(encode), std::move(decode), data);
}

std::unique_ptr<TvdPDFunction> makePostScript(const TvdPDBaseObject* obj,
                                              std::vector<double> domain,
                                              std::vector<double> range) {
  const auto* stream = As<TvdPDStream>(obj);
  if (stream == nullptr) {
    return nullptr;
  }
  const std::vector<uint8_t> program = reading::streamBytes(stream, kMaxProgramBytes);
  return std::make_unique<TvdPDPostScriptFunction>(std::move(domain), std::move(range), program);
}

}  // namespace

std::unique_ptr<TvdPDFunction> factories::makeFunction(const TvdPDBaseObject* obj, int depth) {
  if (obj == nullptr || depth > reading::kMaxNesting) {
    return nullptr;
  }
  if (obj->IsName("Identity")) {
    return std::make_unique<TvdPDIdentityFunction>();
  }
  const TvdPDDictionary* dict = reading::dictOf(obj);
  if (dict == nullptr) {
    return nullptr;
  }
  const auto type = integer(dict->LookUp("FunctionType"));
  if (!type) {
    return nullptr;
  }
  auto domain = optionalNumbers(*dict, "Domain", true);
  auto range = optionalNumbers(*dict, "Range", false);
  if (!domain || !range) {
    return nullptr;
  }
  std::unique_ptr<TvdPDFunction> f;
  switch (*type) {
    case 0:
      f = makeSampled(obj, *dict, std::move(*domain), std::move(*range));
      break;
    case 2:
      f = makeExponential(*dict, std::move(*domain), std::move(*range));
      break;
    case 3:
      f = makeStitching(*dict, std::move(*domain), std::move(*range), depth);
      break;
    case 4:
      f = makePostScript(obj, std::move(*domain), std::move(*range));
      break;
    default:
      return nullptr;
  }
  if (!f || !f->IsOk()) {
    return nullptr;
  }
  return f;
}

std::unique_ptr<TvdPDFunction> TvdPDFunction::MakeFunction(const TvdPDBaseObject* aFuncObj) {
  return factories::makeFunction(aFuncObj, 0);
}

}  // namespace vandrel::pdf
