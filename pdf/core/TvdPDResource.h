// The named resources of a page or form: fonts, XObjects, colour spaces, graphics
// states, patterns and shadings, and property lists.
//
// Each category is read on its first lookup, in the dictionary's enumeration order.
// This layer hands out the resource objects themselves; the typed objects (fonts,
// images, colour spaces, ...) are made from them by the layers that own those types.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TvdPDDictionary.h"

namespace vandrel::pdf {

enum class TvdPDResourceCategory : uint8_t {
  Font,
  XObject,
  ColorSpace,
  ExtGState,
  Pattern,
  Shading,
  Properties,
};

class TvdPDResource {
 public:
  // ABaseObject is the resource dictionary, owned by the document.
  explicit TvdPDResource(TvdPDDictionary* ABaseObject) : FBaseObject(ABaseObject) {}

  using Entry = std::pair<std::string, TvdPDBaseObject*>;
  // Every entry of the category, references resolved (entries that cannot be read are
  // left out). The objects belong to the document.
  const std::vector<Entry>& GetEntries(TvdPDResourceCategory ACategory);
  // The first entry of the category with exactly this name, or nullptr.
  TvdPDBaseObject* LookUp(TvdPDResourceCategory ACategory, std::string_view AName);
  // A pattern is looked up among the Pattern entries first, then among the Shading ones.
  TvdPDBaseObject* LookUpPattern(std::string_view AName);
  TvdPDDictionary* GetBaseObject() const { return FBaseObject; }

 private:
  static constexpr size_t kCategories = 7;
  TvdPDDictionary* FBaseObject;
  std::array<std::optional<std::vector<Entry>>, kCategories> FLists;
};

}  // namespace vandrel::pdf
