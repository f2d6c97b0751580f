// One subpath of a path: its points in order (start point first) with a flag
// per point marking Bezier control points.
#pragma once

#include <vector>

namespace vandrel::pdf {

class TvdPDSubPath {
 public:
  TvdPDSubPath(double x, double y);

  void AddLine(double x, double y);
  void AddCurve(double x1, double y1, double x2, double y2, double x3, double y3);
  // Appends a line back to the start when the last point differs from it, then
  // marks the subpath closed.
  void Close();

  // Point i; an index past the end (or negative) yields the last point.
  double X(int i) const;
  double Y(int i) const;
  // True for a Bezier control point; false past the end.
  bool Curve(int i) const;
  double LastX() const { return FX.back(); }
  double LastY() const { return FY.back(); }
  // The number of segments (a lone start point counts as one).
  int GetNumPoints() const { return FCount; }
  // The number of stored points.
  int GetPointCount() const { return static_cast<int>(FX.size()); }
  bool IsClosed() const { return FClosed; }

 private:
  void addSegment();

  std::vector<double> FX;
  std::vector<double> FY;
  std::vector<bool> FCurve;
  bool FClosed = false;
  int FCount = 1;
  bool FIsIncreased = false;
};

}  // namespace vandrel::pdf
