// One page of the page tree: its dictionary, its number and its inherited attributes.
// The page's own entries come first; what it lacks its inherited-property element gives.
#pragma once

#include <optional>

#include "TvdPDDictionary.h"
#include "TvdPDInheritedProperty.h"
#include "TvdPDRect.h"

namespace vandrel::pdf {

class TvdPDPage {
 public:
  // APageDict is owned by the document, AInherited by the page tree.
  TvdPDPage(TvdPDDictionary* APageDict, int64_t APageNumber, TvdPDInheritedProperty* AInherited)
      : FPageDict(APageDict), FPageNumber(APageNumber), FInherited(AInherited) {}

  TvdPDDictionary* GetBaseObject() const { return FPageDict; }
  int64_t GetPageNumber() const { return FPageNumber; }
  TvdPDInheritedProperty* GetInheritedProperty() const { return FInherited; }
  std::optional<TvdPDRect> GetMediaBox() const { return FInherited->GetMediaBox(); }
  std::optional<TvdPDRect> GetCropBox() const { return FInherited->GetCropBox(); }
  int32_t GetRotate() const { return FInherited->GetRotate(); }
  TvdPDResource* GetResource() const { return FInherited->GetResource(); }

 private:
  TvdPDDictionary* FPageDict;
  int64_t FPageNumber;
  TvdPDInheritedProperty* FInherited;
};

}  // namespace vandrel::pdf
