// Building colour spaces from PDF colour-space descriptions (ISO 32000-1 8.6).
#include <algorithm>
#include <array>
#include <string_view>

#include "Factories.h"
#include "ObjectReading.h"
#include "TvdPDColorSpace.h"
#include "TvdPDDeviceColorSpaces.h"
#include "TvdPDDeviceNColorSpace.h"
#include "TvdPDFunction.h"
#include "TvdPDICCBasedColorSpace.h"
#include "TvdPDIndexedColorSpace.h"
#include "TvdPDLabColorSpace.h"
#include "TvdPDLexer.h"
#include "TvdPDSeparationColorSpace.h"

namespace vandrel::pdf {

namespace {

using reading::integer;
using reading::number;
using reading::numbers;

std::unique_ptr<TvdPDColorSpace> deviceSpace(std::string_view name) {
  if (name == "DeviceGray" || name == "G") {
    return std::make_unique<TvdPDDeviceGrayColorSpace>();
  }
  if (name == "DeviceRGB" || name == "RGB") {
    return std::make_unique<TvdPDDeviceRGBColorSpace>();
  }
  if (name == "DeviceCMYK" || name == "CMYK") {
    return std::make_unique<TvdPDDeviceCMYKColorSpace>();
  }
  return nullptr;
}

// A fixed-size parameter: a missing entry keeps the default, an entry of the
// wrong shape leaves zeros, an array of exactly N numbers is taken.
template <size_t N>
void readFixed(const TvdPDDictionary& dict, std::string_view key, std::array<double, N>& out) {
  const TvdPDBaseObject* obj = dict.LookUp(key);
  if (obj == nullptr) {
    return;
  }
  const auto values = numbers(obj);
  if (!values || values->size() != N) {
    out.fill(0.0);
    return;
  }
  std::copy(values->begin(), values->end(), out.begin());
}

std::unique_ptr<TvdPDColorSpace> makeCal(const TvdPDArray& array, std::string_view kind) {
  const auto* dict = As<TvdPDDictionary>(array.Get(1));
  if (dict == nullptr) {
    return nullptr;
  }
  if (kind == "CalGray") {
    auto cs = std::make_unique<TvdPDCalGrayColorSpace>();
    readFixed(*dict, "WhitePoint", cs->FWhitePoint);
    readFixed(*dict, "BlackPoint", cs->FBlackPoint);
    if (const auto g = number(dict->LookUp("Gamma"))) {
      cs->FGamma = *g;
    }
    return cs;
  }
  if (kind == "CalRGB") {
    auto cs = std::make_unique<TvdPDCalRGBColorSpace>();
    readFixed(*dict, "WhitePoint", cs->FWhitePoint);
    readFixed(*dict, "BlackPoint", cs->FBlackPoint);
    readFixed(*dict, "Gamma", cs->FGamma);
    readFixed(*dict, "Matrix", cs->FMatrix);
    return cs;
  }
  std::array<double, 3> white{1, 1, 1};
  std::array<double, 3> black{0, 0, 0};
  std::array<double, 4> range{-100, 100, -100, 100};
  readFixed(*dict, "WhitePoint", white);
  readFixed(*dict, "BlackPoint", black);
  readFixed(*dict, "Range", range);
  return std::make_unique<TvdPDLabColorSpace>(white, black, range);
}

std::unique_ptr<TvdPDColorSpace> makeICCBased(const TvdPDArray& array) {
  const auto* stream = As<TvdPDStream>(array.Get(1));
  if (stream == nullptr) {
    return nullptr;
  }
  const TvdPDDictionary& dict = *stream->GetDict();
  std::unique_ptr<TvdPDColorSpace> alt;
  const TvdPDBaseObject* altObj = dict.LookUp("Alternate");
  if (As<TvdPDName>(altObj) != nullptr) {
    const std::string& name = As<TvdPDName>(altObj)->GetValue();
    if (name == "DeviceRGB" || name == "DeviceGray" || name == "DeviceCMYK") {
      alt = deviceSpace(name);
    }
  }
  int n = 0;
  if (const TvdPDBaseObject* nObj = dict.LookUp("N")) {
    const auto v = number(nObj);
    if (!v) {
      return std::make_unique<TvdPDICCBasedColorSpace>(0, nullptr);
    }
    n = *v > kMaxColorComps ? kMaxColorComps : (*v > 0 ? static_cast<int>(*v) : 0);
  } else if (alt) {
    // N is required; without it the named alternate tells the component count.
    n = alt->GetNoOfComps();
  }
  if (!alt && As<TvdPDName>(altObj) == nullptr) {
    if (n == 1 || n == 3 || n == 4) {
      alt = deviceSpace(n == 1 ? "DeviceGray" : n == 3 ? "DeviceRGB" : "DeviceCMYK");
    }
  }
  const std::vector<double> range = numbers(dict.LookUp("Range")).value_or(std::vector<double>{});
  return std::make_unique<TvdPDICCBasedColorSpace>(n, std::move(alt), range);
}

// Hex digits of a string, two per byte; a pair that is not hex gives 0.
uint8_t hexPair(char hi, char lo) {
  const int h = TvdPDLexer::HexValue(static_cast<uint8_t>(hi));
  const int l = TvdPDLexer::HexValue(static_cast<uint8_t>(lo));
  return h < 0 || l < 0 ? 0 : static_cast<uint8_t>(h * 16 + l);
}

std::unique_ptr<TvdPDColorSpace> makeIndexed(const TvdPDArray& array, int depth) {
  auto broken = [] {
    return std::make_unique<TvdPDIndexedColorSpace>(nullptr, 0, std::vector<uint8_t>{});
  };
  if (array.GetLength() != 4) {
    return broken();
  }
  auto base = factories::makeColorSpace(array.Get(1), depth + 1);
  const auto hival = integer(array.Get(2));
  if (!base || !hival || *hival < 0 || *hival > 255) {
    return broken();
  }
  const size_t need =
      static_cast<size_t>(*hival + 1) * static_cast<size_t>(std::max(base->GetNoOfComps(), 0));
  std::vector<uint8_t> table(need, 0);
  const TvdPDBaseObject* lookup = array.Get(3);
  if (const auto* stream = As<TvdPDStream>(lookup)) {
    const std::vector<uint8_t> bytes = reading::streamBytes(stream, need);
    std::copy(bytes.begin(), bytes.end(), table.begin());
  } else if (const auto* str = As<TvdPDString>(lookup)) {
    const std::string& text = str->GetString();
    if (!str->IsHexString()) {
      if (text.size() >= need) {
        std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(need), table.begin());
      }
    } else if (text.size() >= 2 * need) {
      for (size_t i = 0; i < need; ++i) {
        table[i] = hexPair(text[2 * i], text[2 * i + 1]);
      }
    }
  } else {
    return broken();
  }
  return std::make_unique<TvdPDIndexedColorSpace>(std::move(base), static_cast<int>(*hival),
                                                  std::move(table));
}

std::unique_ptr<TvdPDColorSpace> makeSeparation(const TvdPDArray& array, int depth) {
  const auto* name = As<TvdPDName>(array.Get(1));
  if (array.GetLength() != 4 || name == nullptr) {
    return std::make_unique<TvdPDSeparationColorSpace>("", nullptr, nullptr);
  }
  auto alt = factories::makeColorSpace(array.Get(2), depth + 1);
  std::unique_ptr<TvdPDFunction> fn;
  if (alt) {
    fn = factories::makeFunction(array.Get(3), depth + 1);
  }
  return std::make_unique<TvdPDSeparationColorSpace>(name->GetValue(), std::move(alt),
                                                     std::move(fn));
}

std::unique_ptr<TvdPDColorSpace> makeDeviceN(const TvdPDArray& array, int depth) {
  std::vector<std::string> names;
  if (const auto* list = As<TvdPDArray>(array.Get(1))) {
    for (size_t i = 0; i < list->GetLength() && names.size() < kMaxColorComps; ++i) {
      const auto* n = As<TvdPDName>(list->Get(i));
      if (n == nullptr) {
        break;
      }
      names.push_back(n->GetValue());
    }
  }
  auto alt = factories::makeColorSpace(array.Get(2), depth + 1);
  auto fn = factories::makeFunction(array.Get(3), depth + 1);
  return std::make_unique<TvdPDDeviceNColorSpace>(std::move(names), std::move(alt), std::move(fn));
}

}  // namespace

std::unique_ptr<TvdPDColorSpace> factories::makeColorSpace(const TvdPDBaseObject* obj, int depth) {
  if (obj == nullptr || depth > reading::kMaxNesting) {
    return nullptr;
  }
  if (const auto* name = As<TvdPDName>(obj)) {
    return deviceSpace(name->GetValue());
  }
  const auto* array = As<TvdPDArray>(obj);
  if (array == nullptr) {
    return nullptr;
  }
  const auto* first = As<TvdPDName>(array->Get(0));
  if (first == nullptr) {
    return nullptr;
  }
  const std::string& kind = first->GetValue();
  if (auto device = deviceSpace(kind)) {
    return device;
  }
  if (kind == "CalRGB" || kind == "CalGray" || kind == "Lab") {
    return makeCal(*array, kind);
  }
  if (kind == "ICCBased") {
    return makeICCBased(*array);
  }
  if (kind == "Indexed" || kind == "I") {
    return makeIndexed(*array, depth);
  }
  if (kind == "Separation") {
    return makeSeparation(*array, depth);
  }
  if (kind == "DeviceN") {
    return makeDeviceN(*array, depth);
  }
  if (kind == "Pattern") {
    return std::make_unique<TvdPDPatternColorSpace>();
  }
  return nullptr;
}

std::unique_ptr<TvdPDColorSpace> TvdPDColorSpace::MakeColorSpace(const TvdPDBaseObject* aBaseObject,
                                                                 const std::string& aTagName) {
  auto cs = factories::makeColorSpace(aBaseObject, 0);
  if (cs) {
    cs->SetTagName(aTagName);
  }
  return cs;
}

}  // namespace vandrel::pdf
