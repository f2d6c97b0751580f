#include "ObjectReading.h"

#include <exception>

namespace vandrel::pdf::reading {

std::optional<double> number(const TvdPDBaseObject* obj) {
  if (const auto* i = As<TvdPDInteger>(obj)) {
    return static_cast<double>(i->GetValue());
  }
  if (const auto* r = As<TvdPDReal>(obj)) {
    return r->GetValue();
  }
  return std::nullopt;
}

std::optional<int64_t> integer(const TvdPDBaseObject* obj) {
  if (const auto* i = As<TvdPDInteger>(obj)) {
    return i->GetValue();
  }
  return std::nullopt;
}

std::optional<std::vector<double>> numbers(const TvdPDBaseObject* obj) {
  const auto* array = As<TvdPDArray>(obj);
  if (array == nullptr) {
    return std::nullopt;
  }
  std::vector<double> out;
  out.reserve(array->GetLength());
  for (size_t i = 0; i < array->GetLength(); ++i) {
    const auto v = number(array->Get(i));
    if (!v) {
      return std::nullopt;
    }
    out.push_back(*v);
  }
  return out;
}

const TvdPDDictionary* dictOf(const TvdPDBaseObject* obj) {
  if (const auto* d = As<TvdPDDictionary>(obj)) {
    return d;
  }
  if (const auto* s = As<TvdPDStream>(obj)) {
    return s->GetDict();
  }
  return nullptr;
}

std::vector<uint8_t> streamBytes(const TvdPDStream* stream, size_t limit) {
  try {
    // Reading rewinds the shared decoding chain; the object itself is unchanged.
    return const_cast<TvdPDStream*>(stream)->GetDecodedData(limit);
  } catch (const std::exception&) {
    // A stream that cannot be decoded gives no data; the caller treats that as
    // a damaged description.
    return {};
  }
}

}  // namespace vandrel::pdf::reading
