#include "TvdPDRect.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "TvdPDArray.h"

namespace vandrel::pdf {

TvdPDRect::TvdPDRect(double aLeft, double aTop, double aRight, double aBottom)
    : FLeft(aLeft), FTop(aTop), FRight(aRight), FBottom(aBottom), FIsValid(true) {}

void TvdPDRect::Left(double v) {
  FLeft = v;
  FIsValid = true;
  writeBack(0, v);
}

void TvdPDRect::Top(double v) {
  FTop = v;
  FIsValid = true;
  writeBack(1, v);
}

void TvdPDRect::Right(double v) {
  FRight = v;
  FIsValid = true;
  writeBack(2, v);
}

void TvdPDRect::Bottom(double v) {
  FBottom = v;
  FIsValid = true;
  writeBack(3, v);
}

void TvdPDRect::SetValues(double aLeft, double aTop, double aRight, double aBottom) {
  Left(aLeft);
  Top(aTop);
  Right(aRight);
  Bottom(aBottom);
}

TvdPDRect::TvdPDRect(TvdPDArray* aArray) : FBaseObject(aArray) {
  if (aArray == nullptr) {
    return;
  }
  double* fields[4] = {&FLeft, &FTop, &FRight, &FBottom};
  for (size_t i = 0; i < 4 && i < aArray->GetLength(); ++i) {
    const TvdPDBaseObject* element = aArray->Get(i);
    if (element != nullptr && element->IsNumber()) {
      *fields[i] = aArray->GetNumber(i);
    }
  }
}

void TvdPDRect::writeBack(int index, double value) {
  if (FBaseObject == nullptr || static_cast<size_t>(index) >= FBaseObject->GetLength()) {
    return;
  }
  if (As<TvdPDReal>(FBaseObject->Get(index)) != nullptr) {
    FBaseObject->SetValue(std::make_unique<TvdPDReal>(value), index);
    return;
  }
  double rounded = std::nearbyint(value);
  if (!(rounded >= INT32_MIN)) {
    rounded = INT32_MIN;
  } else if (rounded > INT32_MAX) {
    rounded = INT32_MAX;
  }
  FBaseObject->SetValue(std::make_unique<TvdPDInteger>(static_cast<int32_t>(rounded)), index);
}

TvdPDRect TvdPDRect::Clone() const {
  return TvdPDRect(FLeft, FTop, FRight, FBottom);
}

}  // namespace vandrel::pdf
