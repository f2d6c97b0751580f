#include "TvdPDResource.h"

namespace vandrel::pdf {

namespace {
constexpr std::string_view kKeys[] = {"Font",    "XObject", "ColorSpace", "ExtGState",
                                      "Pattern", "Shading", "Properties"};
}  // namespace

const std::vector<TvdPDResource::Entry>& TvdPDResource::GetEntries(
    TvdPDResourceCategory ACategory) {
  auto& list = FLists[static_cast<size_t>(ACategory)];
  if (!list) {
    list.emplace();
    auto* dict = FBaseObject ? FBaseObject->LookUpAs<TvdPDDictionary>(
                                   kKeys[static_cast<size_t>(ACategory)])
                             : nullptr;
    if (dict != nullptr) {
      for (size_t i = 0; i < dict->GetLength(); ++i) {
        if (TvdPDBaseObject* value = dict->GetValue(i)) {
          list->emplace_back(dict->GetKey(i), value);
        }
      }
    }
  }
  return *list;
}

TvdPDBaseObject* TvdPDResource::LookUp(TvdPDResourceCategory ACategory, std::string_view AName) {
  for (const auto& [name, obj] : GetEntries(ACategory)) {
    if (name == AName) {
      return obj;
    }
  }
  return nullptr;
}

TvdPDBaseObject* TvdPDResource::LookUpPattern(std::string_view AName) {
  if (TvdPDBaseObject* p = LookUp(TvdPDResourceCategory::Pattern, AName)) {
    return p;
  }
  return LookUp(TvdPDResourceCategory::Shading, AName);
}

}  // namespace vandrel::pdf
