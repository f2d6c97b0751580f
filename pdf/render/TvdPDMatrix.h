// Affine transformation [a b c d e f] in PDF order with the row-vector
// convention of ISO 32000-1 8.3.4: x' = a x + c y + e, y' = b x + d y + f.
// M x N means "apply M first, then N". A plain value type; never throws.
#pragma once

#include <memory>

namespace vandrel::pdf {

class TvdPDArray;
class TvdPDBaseObject;

class TvdPDMatrix {
 public:
  double FM11 = 1.0;  // a
  double FM12 = 0.0;  // b
  double FM21 = 0.0;  // c
  double FM22 = 1.0;  // d
  double FDx = 0.0;   // e
  double FDy = 0.0;   // f

  constexpr TvdPDMatrix() = default;
  constexpr TvdPDMatrix(double aM11, double aM12, double aM21, double aM22, double aDx, double aDy)
      : FM11(aM11), FM12(aM12), FM21(aM21), FM22(aM22), FDx(aDx), FDy(aDy) {}

  // The first six numbers of a PDF array of at least six numbers; the identity
  // for any other object.
  static TvdPDMatrix FromArray(const TvdPDBaseObject* arrayObject);
  // A new PDF array of six reals, owned by the caller.
  std::unique_ptr<TvdPDArray> GetArray() const;

  void SetValues(double aM11, double aM12, double aM21, double aM22, double aDx, double aDy);
  void Assign(const TvdPDMatrix& value) { *this = value; }
  TvdPDMatrix Copy() const { return *this; }

  // AMatrix x self: AMatrix applied first.
  TvdPDMatrix PreMultiply(const TvdPDMatrix& aMatrix) const;

  // The inverse; the identity when the determinant is exactly 0.
  TvdPDMatrix GetInverse() const;
  // Inverts in place; a singular matrix is left unchanged.
  void Inverse();

  bool IsIdentity() const;

  void TransformPoint(double x, double y, double& outX, double& outY) const;
  // The linear part only (no translation), for distances and directions.
  void TransformDelta(double dx, double dy, double& outX, double& outY) const;

  friend bool operator==(const TvdPDMatrix&, const TvdPDMatrix&) = default;
};

// a x b: a applied first, then b.
TvdPDMatrix operator*(const TvdPDMatrix& a, const TvdPDMatrix& b);

}  // namespace vandrel::pdf
