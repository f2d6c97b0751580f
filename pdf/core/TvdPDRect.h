// A rectangle as four doubles in the order of its PDF array: FLeft, FTop,
// FRight, FBottom hold the first to fourth numbers (so FTop is the lower y of
// a normal PDF rectangle). A rectangle read from an array writes every value
// set through a setter back into that array.
#pragma once

namespace vandrel::pdf {

class TvdPDArray;
class TvdPDBaseObject;

class TvdPDRect {
 public:
  // All four values -1 and not valid.
  TvdPDRect() = default;
  TvdPDRect(double aLeft, double aTop, double aRight, double aBottom);
  // Reads the first four numbers of a PDF array (elements that are not numbers
  // leave their field at -1). The array is borrowed and must outlive the
  // rectangle if a setter is used. The result stays invalid until a setter runs.
  explicit TvdPDRect(TvdPDArray* aArray);

  double Left() const { return FLeft; }
  double Top() const { return FTop; }
  double Right() const { return FRight; }
  double Bottom() const { return FBottom; }
  void Left(double v);
  void Top(double v);
  void Right(double v);
  void Bottom(double v);
  void SetValues(double aLeft, double aTop, double aRight, double aBottom);
  bool IsValid() const { return FIsValid; }
  // The four values without the array; valid.
  TvdPDRect Clone() const;
  TvdPDArray* GetBaseObject() const { return FBaseObject; }

 private:
  void writeBack(int index, double value);

  TvdPDArray* FBaseObject = nullptr;
  double FLeft = -1.0;
  double FTop = -1.0;
  double FRight = -1.0;
  double FBottom = -1.0;
  bool FIsValid = false;
};

}  // namespace vandrel::pdf
