#include "TvdPDRect.h"

#include <algorithm>

#include "TvdPDArray.h"

namespace vandrel::pdf {

std::optional<TvdPDRect> TvdPDRect::FromArray(const TvdPDArray* Array) {
  if (Array == nullptr || Array->GetLength() < 4) {
    return std::nullopt;
  }
  double v[4];
  for (size_t i = 0; i < 4; ++i) {
    TvdPDBaseObject* o = Array->Get(i);
    if (o == nullptr || !o->IsNumber()) {
      return std::nullopt;
    }
    v[i] = Array->GetNumber(i);
  }
  return TvdPDRect{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]),
                   std::max(v[1], v[3])};
}

}  // namespace vandrel::pdf
