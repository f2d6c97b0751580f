#include "TvdPDMatrix.h"

#include "ObjectReading.h"
#include "TvdPDArray.h"

namespace vandrel::pdf {

TvdPDMatrix TvdPDMatrix::FromArray(const TvdPDBaseObject* arrayObject) {
  const auto* array = As<TvdPDArray>(arrayObject);
  if (array == nullptr || array->GetLength() < 6) {
    return TvdPDMatrix();
  }
  double v[6];
  for (size_t i = 0; i < 6; ++i) {
    const auto n = reading::number(array->Get(i));
    if (!n) {
      return TvdPDMatrix();
    }
    v[i] = *n;
  }
  return TvdPDMatrix(v[0], v[1], v[2], v[3], v[4], v[5]);
}

std::unique_ptr<TvdPDArray> TvdPDMatrix::GetArray() const {
  auto array = std::make_unique<TvdPDArray>();
  for (double v : {FM11, FM12, FM21, FM22, FDx, FDy}) {
    array->Add(std::make_unique<TvdPDReal>(v));
  }
  return array;
}

void TvdPDMatrix::SetValues(double aM11,
                            double aM12,
                            double aM21,
                            double aM22,
                            double aDx,
                            double aDy) {
  *this = TvdPDMatrix(aM11, aM12, aM21, aM22, aDx, aDy);
}

TvdPDMatrix operator*(const TvdPDMatrix& m, const TvdPDMatrix& c) {
  return TvdPDMatrix(m.FM11 * c.FM11 + m.FM12 * c.FM21, m.FM11 * c.FM12 + m.FM12 * c.FM22,
                     m.FM21 * c.FM11 + m.FM22 * c.FM21, m.FM21 * c.FM12 + m.FM22 * c.FM22,
                     m.FDx * c.FM11 + m.FDy * c.FM21 + c.FDx,
                     m.FDx * c.FM12 + m.FDy * c.FM22 + c.FDy);
}

TvdPDMatrix TvdPDMatrix::PreMultiply(const TvdPDMatrix& aMatrix) const {
  return aMatrix * *this;
}

TvdPDMatrix TvdPDMatrix::GetInverse() const {
  const double det = FM11 * FM22 - FM12 * FM21;
  if (det == 0.0) {
    return TvdPDMatrix();
  }
  const double a = FM22 / det;
  const double b = -FM12 / det;
  const double c = -FM21 / det;
  const double d = FM11 / det;
  return TvdPDMatrix(a, b, c, d, -(FDx * a + FDy * c), -(FDx * b + FDy * d));
}

void TvdPDMatrix::Inverse() {
  if (FM11 * FM22 - FM12 * FM21 != 0.0) {
    *this = GetInverse();
  }
}

bool TvdPDMatrix::IsIdentity() const {
  return FM11 == 1.0 && FM12 == 0.0 && FM21 == 0.0 && FM22 == 1.0 && FDx == 0.0 && FDy == 0.0;
}

void TvdPDMatrix::TransformPoint(double x, double y, double& outX, double& outY) const {
  outX = FM11 * x + FM21 * y + FDx;
  outY = FM12 * x + FM22 * y + FDy;
}

void TvdPDMatrix::TransformDelta(double dx, double dy, double& outX, double& outY) const {
  outX = FM11 * dx + FM21 * dy;
  outY = FM12 * dx + FM22 * dy;
}

}  // namespace vandrel::pdf
