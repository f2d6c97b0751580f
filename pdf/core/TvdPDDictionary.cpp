#include "TvdPDDictionary.h"

#include <algorithm>

namespace vandrel::pdf {

TvdPDDictionary::TvdPDDictionary(const TvdPDDictionary& Other)
    : TvdPDBaseObject(Other), FSorted(Other.FSorted), FParentDoc(Other.FParentDoc) {
  FEntries.reserve(Other.FEntries.size());
  for (const auto& [key, value] : Other.FEntries) {
    FEntries.emplace_back(key, value->Clone());
  }
}

std::unique_ptr<TvdPDBaseObject> TvdPDDictionary::Clone() const {
  return std::make_unique<TvdPDDictionary>(*this);
}

void TvdPDDictionary::SetParentDoc(TvdPDObjectResolver* ADoc) {
  FParentDoc = ADoc;
  for (auto& e : FEntries) {
    e.second->SetParentDoc(ADoc);
  }
}

void TvdPDDictionary::Add(std::string Key, std::unique_ptr<TvdPDBaseObject> Value) {
  if (!Value) {
    return;
  }
  if (FSorted && !FEntries.empty() && FEntries.back().first > Key) {
    FSorted = false;
  }
  FEntries.emplace_back(std::move(Key), std::move(Value));
  FIsChanged = true;
}

void TvdPDDictionary::Sort() const {
  if (!FSorted) {
    std::stable_sort(FEntries.begin(), FEntries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    FSorted = true;
  }
}

TvdPDBaseObject* TvdPDDictionary::LookupRefObj(std::string_view Key) const {
  Sort();
  // The last of the adjacent equal keys: the one added last.
  auto it = std::upper_bound(FEntries.begin(), FEntries.end(), Key,
                             [](std::string_view k, const auto& e) { return k < e.first; });
  if (it == FEntries.begin() || std::prev(it)->first != Key) {
    return nullptr;
  }
  return std::prev(it)->second.get();
}

TvdPDBaseObject* TvdPDDictionary::Resolve(TvdPDBaseObject* Obj) const {
  if (Obj != nullptr && Obj->IsIndirectRef()) {
    return FParentDoc ? FParentDoc->GetObject(Obj->GetObjNumber()) : nullptr;
  }
  return Obj;
}

TvdPDBaseObject* TvdPDDictionary::LookUp(std::string_view Key) const {
  return Resolve(LookupRefObj(Key));
}

std::unique_ptr<TvdPDBaseObject> TvdPDDictionary::LookUpClone(std::string_view Key) const {
  TvdPDBaseObject* obj = LookUp(Key);
  return obj ? obj->Clone() : std::make_unique<TvdPDNull>();
}

std::unique_ptr<TvdPDBaseObject> TvdPDDictionary::LookupRefObjClone(std::string_view Key) const {
  TvdPDBaseObject* obj = LookupRefObj(Key);
  return obj ? obj->Clone() : std::make_unique<TvdPDNull>();
}

void TvdPDDictionary::SetKeyValue(std::string_view Key, std::unique_ptr<TvdPDBaseObject> AValue) {
  if (!AValue) {
    return;
  }
  Remove(Key);
  Add(std::string(Key), std::move(AValue));
}

void TvdPDDictionary::Remove(std::string_view Key) {
  auto before = FEntries.size();
  std::erase_if(FEntries, [&](const auto& e) { return e.first == Key; });
  if (FEntries.size() != before) {
    FIsChanged = true;
  }
}

const std::string& TvdPDDictionary::GetKey(size_t AIndex) const {
  static const std::string empty;
  return AIndex < FEntries.size() ? FEntries[AIndex].first : empty;
}

TvdPDBaseObject* TvdPDDictionary::GetValueRefObj(size_t AIndex) const {
  return AIndex < FEntries.size() ? FEntries[AIndex].second.get() : nullptr;
}

TvdPDBaseObject* TvdPDDictionary::GetValue(size_t AIndex) const {
  return Resolve(GetValueRefObj(AIndex));
}

bool TvdPDDictionary::Isof(std::string_view AType) const {
  if (TvdPDBaseObject* type = LookUp("Type")) {
    return type->IsName(AType);
  }
  TvdPDBaseObject* types = LookUp("Types");
  return types != nullptr && types->IsName(AType);
}

int64_t TvdPDDictionary::LookUpInt(std::string_view Key, int64_t Default) const {
  auto* i = As<TvdPDInteger>(LookUp(Key));
  return i ? i->GetValue() : Default;
}

std::string TvdPDDictionary::LookUpName(std::string_view Key) const {
  auto* n = As<TvdPDName>(LookUp(Key));
  return n ? n->GetValue() : std::string();
}

}  // namespace vandrel::pdf
