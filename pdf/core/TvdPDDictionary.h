// PDF dictionaries. Keys are byte strings compared exactly (case-sensitive). Before a
// lookup the entries are sorted by key; for a key that occurs more than once, the entry
// added last wins.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TvdPDBaseObject.h"

namespace vandrel::pdf {

class TvdPDDictionary final : public TvdPDBaseObject {
 public:
  TvdPDDictionary() = default;
  TvdPDDictionary(const TvdPDDictionary& Other);
  TvdPDObjTypes GetType() const override { return TvdPDObjTypes::otDict; }
  // A new dictionary whose entries are clones of these entries.
  std::unique_ptr<TvdPDBaseObject> Clone() const override;
  void SetParentDoc(TvdPDObjectResolver* ADoc) override;
  TvdPDObjectResolver* GetParentDoc() const { return FParentDoc; }
  using TvdPDBaseObject::IsDict;
  bool IsDict(std::string_view ADictType) const override { return Isof(ADictType); }

  void Add(std::string Key, std::unique_ptr<TvdPDBaseObject> Value);
  // Replaces the value of Key, or adds it.
  void SetKeyValue(std::string_view Key, std::unique_ptr<TvdPDBaseObject> AValue);
  void Remove(std::string_view Key);
  size_t GetLength() const { return FEntries.size(); }

  // The value with references resolved, or nullptr when absent or unresolvable. The
  // object belongs to this dictionary or to the document.
  TvdPDBaseObject* LookUp(std::string_view Key) const;
  // The value as stored, or nullptr.
  TvdPDBaseObject* LookupRefObj(std::string_view Key) const;
  // Clones owned by the caller; a TvdPDNull when the key is absent.
  std::unique_ptr<TvdPDBaseObject> LookUpClone(std::string_view Key) const;
  std::unique_ptr<TvdPDBaseObject> LookupRefObjClone(std::string_view Key) const;
  // Enumeration in the current order (insertion order until the first lookup).
  const std::string& GetKey(size_t AIndex) const;
  TvdPDBaseObject* GetValue(size_t AIndex) const;
  TvdPDBaseObject* GetValueRefObj(size_t AIndex) const;
  // True when Type is the name AType or, without a Type entry, Types is.
  bool Isof(std::string_view AType) const;

  // Typed convenience over LookUp.
  template <class T>
  T* LookUpAs(std::string_view Key) const {
    return As<T>(LookUp(Key));
  }
  // The integer value of Key when it is an integer, else Default.
  int64_t LookUpInt(std::string_view Key, int64_t Default) const;
  // The name value of Key, or an empty string.
  std::string LookUpName(std::string_view Key) const;

 private:
  TvdPDBaseObject* Resolve(TvdPDBaseObject* Obj) const;
  void Sort() const;
  mutable std::vector<std::pair<std::string, std::unique_ptr<TvdPDBaseObject>>> FEntries;
  mutable bool FSorted = true;
  TvdPDObjectResolver* FParentDoc = nullptr;
};

}  // namespace vandrel::pdf
