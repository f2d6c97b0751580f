#include "TvdPDArray.h"

namespace vandrel::pdf {

void TvdPDArray::SetParentDoc(TvdPDObjectResolver* ADoc) {
  if (FArray->FParentDoc == ADoc) {
    return;
  }
  FArray->FParentDoc = ADoc;
  for (auto& e : FArray->FElements) {
    e->SetParentDoc(ADoc);
  }
}

void TvdPDArray::Add(std::unique_ptr<TvdPDBaseObject> AObject) {
  if (AObject) {
    FArray->FElements.push_back(std::move(AObject));
    FIsChanged = true;
  }
}

void TvdPDArray::Insert(std::unique_ptr<TvdPDBaseObject> AObject, size_t Index) {
  if (!AObject) {
    return;
  }
  auto& v = FArray->FElements;
  v.insert(v.begin() + static_cast<ptrdiff_t>(std::min(Index, v.size())), std::move(AObject));
  FIsChanged = true;
}

void TvdPDArray::Remove(size_t AIndex) {
  auto& v = FArray->FElements;
  if (AIndex < v.size()) {
    v.erase(v.begin() + static_cast<ptrdiff_t>(AIndex));
    FIsChanged = true;
  }
}

void TvdPDArray::SetValue(std::unique_ptr<TvdPDBaseObject> AObject, size_t AIndex) {
  auto& v = FArray->FElements;
  if (AObject && AIndex < v.size()) {
    v[AIndex] = std::move(AObject);
    FIsChanged = true;
  }
}

TvdPDBaseObject* TvdPDArray::GetRefObj(size_t Index) const {
  const auto& v = FArray->FElements;
  return Index < v.size() ? v[Index].get() : nullptr;
}

TvdPDBaseObject* TvdPDArray::Get(size_t Index) const {
  TvdPDBaseObject* obj = GetRefObj(Index);
  if (obj != nullptr && obj->IsIndirectRef()) {
    return FArray->FParentDoc ? FArray->FParentDoc->GetObject(obj->GetObjNumber()) : nullptr;
  }
  return obj;
}

std::unique_ptr<TvdPDBaseObject> TvdPDArray::GetClone(size_t Index) const {
  TvdPDBaseObject* obj = Get(Index);
  return obj ? obj->Clone() : std::make_unique<TvdPDNull>();
}

std::unique_ptr<TvdPDBaseObject> TvdPDArray::GetRefObjClone(size_t Index) const {
  TvdPDBaseObject* obj = GetRefObj(Index);
  return obj ? obj->Clone() : std::make_unique<TvdPDNull>();
}

double TvdPDArray::GetNumber(size_t Index, double Default) const {
  TvdPDBaseObject* obj = Get(Index);
  if (auto* i = As<TvdPDInteger>(obj)) {
    return static_cast<double>(i->GetValue());
  }
  if (auto* r = As<TvdPDReal>(obj)) {
    return r->GetValue();
  }
  return Default;
}

}  // namespace vandrel::pdf
