#include "TvdPDRect.h"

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

TvdPDRect TvdPDRect::Clone() const {
  return TvdPDRect(FLeft, FTop, FRight, FBottom);
}

}  // namespace vandrel::pdf

namespace vandrel::pdf {
void TvdPDRect::writeBack(int, double) {}
}  // namespace vandrel::pdf
