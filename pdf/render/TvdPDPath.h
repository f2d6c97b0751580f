// A path under construction: a list of subpaths plus a pending move that only
// becomes a subpath when a segment follows it (or the path is closed).
#pragma once

#include <memory>
#include <vector>

#include "TvdPDSubPath.h"

namespace vandrel::pdf {

class TvdPDPath {
 public:
  void MoveTo(double x, double y);
  // Line-to and curve-to need a subpath or a pending move; the interpreter
  // checks IsCurrentPoint first, and without one the call does nothing.
  void LineTo(double x, double y);
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void ClosePath();

  int GetSubPathCount() const { return static_cast<int>(FSubPathList.size()); }
  // The i-th subpath (borrowed), or nullptr past the end.
  const TvdPDSubPath* GetSubPath(int i) const;
  double LastX() const;
  double LastY() const;
  bool IsPath() const { return !FSubPathList.empty(); }
  bool IsCurrentPoint() const { return !FSubPathList.empty() || FJustMoved; }
  bool IsJustMoved() const { return FJustMoved; }
  double FirstX() const { return FFirstX; }
  double FirstY() const { return FFirstY; }

  std::unique_ptr<TvdPDPath> Copy() const { return std::make_unique<TvdPDPath>(*this); }

  TvdPDPath() = default;
  TvdPDPath(const TvdPDPath& other);
  TvdPDPath& operator=(const TvdPDPath&) = delete;

 private:
  // Turns a pending move into a subpath; false when there is nowhere to draw from.
  bool startSegment();

  bool FJustMoved = false;
  double FFirstX = 0.0;
  double FFirstY = 0.0;
  std::vector<std::unique_ptr<TvdPDSubPath>> FSubPathList;
};

}  // namespace vandrel::pdf
