#include "TvdPDSubPath.h"

namespace vandrel::pdf {

TvdPDSubPath::TvdPDSubPath(double x, double y) : FX{x}, FY{y}, FCurve{false} {}

void TvdPDSubPath::addSegment() {
  // The fresh subpath already counts its first segment.
  if (FIsIncreased) {
    ++FCount;
  } else {
    FIsIncreased = true;
  }
}

void TvdPDSubPath::AddLine(double x, double y) {
  FX.push_back(x);
  FY.push_back(y);
  FCurve.push_back(false);
  addSegment();
}

void TvdPDSubPath::AddCurve(double x1, double y1, double x2, double y2, double x3, double y3) {
  FX.insert(FX.end(), {x1, x2, x3});
  FY.insert(FY.end(), {y1, y2, y3});
  FCurve.insert(FCurve.end(), {true, true, false});
  addSegment();
}

void TvdPDSubPath::Close() {
  if (FX.back() != FX.front() || FY.back() != FY.front()) {
    AddLine(FX.front(), FY.front());
  }
  FClosed = true;
}

double TvdPDSubPath::X(int i) const {
  return i >= 0 && i < static_cast<int>(FX.size()) ? FX[i] : FX.back();
}

double TvdPDSubPath::Y(int i) const {
  return i >= 0 && i < static_cast<int>(FY.size()) ? FY[i] : FY.back();
}

bool TvdPDSubPath::Curve(int i) const {
  return i >= 0 && i < static_cast<int>(FCurve.size()) && FCurve[i];
}

}  // namespace vandrel::pdf
