// The value of a number object in a font dictionary (integer or finite real), shared
// by the simple and composite font readers.
#pragma once

#include <cmath>
#include <optional>

#include "TvdPDBaseObject.h"

namespace vandrel::pdf {

inline std::optional<double> numberOf(const TvdPDBaseObject* AObj) {
  if (auto* i = As<TvdPDInteger>(AObj)) {
    return static_cast<double>(i->GetValue());
  }
  if (auto* r = As<TvdPDReal>(AObj); r && std::isfinite(r->GetValue())) {
    return r->GetValue();
  }
  return std::nullopt;
}

}  // namespace vandrel::pdf
