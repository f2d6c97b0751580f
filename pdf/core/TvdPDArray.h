// PDF arrays. Clones share one element list (TvdArray), which lives as long as the
// last TvdPDArray holding it.
#pragma once

#include <memory>
#include <vector>

#include "TvdPDBaseObject.h"

namespace vandrel::pdf {

struct TvdArray {
  std::vector<std::unique_ptr<TvdPDBaseObject>> FElements;
  TvdPDObjectResolver* FParentDoc = nullptr;
};

class TvdPDArray final : public TvdPDBaseObject {
 public:
  TvdPDArray() : FArray(std::make_shared<TvdArray>()) {}
  TvdPDObjTypes GetType() const override { return TvdPDObjTypes::otArray; }
  // Shares the element list with this array.
  std::unique_ptr<TvdPDBaseObject> Clone() const override { return CloneAs(*this); }
  void SetParentDoc(TvdPDObjectResolver* ADoc) override;
  TvdPDObjectResolver* GetParentDoc() const { return FArray->FParentDoc; }

  void Add(std::unique_ptr<TvdPDBaseObject> AObject);
  void Insert(std::unique_ptr<TvdPDBaseObject> AObject, size_t Index);
  void Remove(size_t AIndex);
  void SetValue(std::unique_ptr<TvdPDBaseObject> AObject, size_t AIndex);
  size_t GetLength() const { return FArray->FElements.size(); }
  // The element with references resolved (owned by the array or the document), or
  // nullptr when Index is out of range or the reference cannot be resolved.
  TvdPDBaseObject* Get(size_t Index) const;
  // The element as stored (references unresolved), or nullptr.
  TvdPDBaseObject* GetRefObj(size_t Index) const;
  // Clones owned by the caller; a TvdPDNull instead of nothing.
  std::unique_ptr<TvdPDBaseObject> GetClone(size_t Index) const;
  std::unique_ptr<TvdPDBaseObject> GetRefObjClone(size_t Index) const;

  // Typed convenience: the resolved element as a number (integer or real), or Default.
  double GetNumber(size_t Index, double Default = 0) const;

 private:
  std::shared_ptr<TvdArray> FArray;
};

}  // namespace vandrel::pdf
