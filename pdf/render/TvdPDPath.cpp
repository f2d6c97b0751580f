#include "TvdPDPath.h"

namespace vandrel::pdf {

TvdPDPath::TvdPDPath(const TvdPDPath& other)
    : FJustMoved(other.FJustMoved), FFirstX(other.FFirstX), FFirstY(other.FFirstY) {
  FSubPathList.reserve(other.FSubPathList.size());
  for (const auto& sub : other.FSubPathList) {
    FSubPathList.push_back(std::make_unique<TvdPDSubPath>(*sub));
  }
}

void TvdPDPath::MoveTo(double x, double y) {
  FJustMoved = true;
  FFirstX = x;
  FFirstY = y;
}

bool TvdPDPath::startSegment() {
  if (FJustMoved) {
    FSubPathList.push_back(std::make_unique<TvdPDSubPath>(FFirstX, FFirstY));
    FJustMoved = false;
  }
  return !FSubPathList.empty();
}

void TvdPDPath::LineTo(double x, double y) {
  if (startSegment()) {
    FSubPathList.back()->AddLine(x, y);
  }
}

void TvdPDPath::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (startSegment()) {
    FSubPathList.back()->AddCurve(x1, y1, x2, y2, x3, y3);
  }
}

void TvdPDPath::ClosePath() {
  if (FJustMoved) {
    FSubPathList.push_back(std::make_unique<TvdPDSubPath>(FFirstX, FFirstY));
    FJustMoved = false;
  } else if (!FSubPathList.empty() && LastX() == FFirstX && LastY() == FFirstY) {
    // The path already came back to the move point: the close starts a fresh
    // one-point subpath there and the previous subpath stays open.
    FSubPathList.push_back(std::make_unique<TvdPDSubPath>(FFirstX, FFirstY));
  }
  if (!FSubPathList.empty()) {
    FSubPathList.back()->Close();
  }
}

const TvdPDSubPath* TvdPDPath::GetSubPath(int i) const {
  return i >= 0 && i < GetSubPathCount() ? FSubPathList[i].get() : nullptr;
}

double TvdPDPath::LastX() const {
  return FSubPathList.empty() ? FFirstX : FSubPathList.back()->LastX();
}

double TvdPDPath::LastY() const {
  return FSubPathList.empty() ? FFirstY : FSubPathList.back()->LastY();
}

}  // namespace vandrel::pdf
