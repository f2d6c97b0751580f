// The page tree (ISO 32000-1 7.7.3): walked once, on the first page access, numbering
// the pages in the order found. Loops and repeated kids are skipped by marking the
// object numbers already visited.
#pragma once

#include <memory>
#include <vector>

#include "TvdPDBaseDoc.h"
#include "TvdPDInheritedProperty.h"
#include "TvdPDPage.h"

namespace vandrel::pdf {

class TvdPDPageTree {
 public:
  // ARoot is the root Pages node (owned by the document), or nullptr when the catalog
  // has none. References inside the tree resolve through the document.
  explicit TvdPDPageTree(TvdPDDictionary* ARoot);

  // The root's Count; when it is missing, not an integer or negative, the number of
  // pages found.
  int64_t GetCount();
  // Page Index (1-based), or nullptr when Index is below 1 or above the count. When fewer
  // pages were found than asked for, the pages repeat cyclically.
  TvdPDPage* GetPage(int64_t Index);
  // The page whose reference has APageRef's object number, or nullptr.
  TvdPDPage* GetPageByIndRef(const TvdPDBaseObject& APageRef);
  TvdPDDictionary* GetPageBaseObject(int64_t PageNumber);
  // Pages actually found in the tree.
  size_t GetFoundCount();

 private:
  void Walk();

  TvdPDDictionary* FRoot;
  std::optional<int64_t> FCount;
  bool FWalked = false;
  std::vector<std::unique_ptr<TvdPDInheritedProperty>> FElements;
  std::vector<std::unique_ptr<TvdPDPage>> FPageList;
  std::vector<int32_t> FPageRefs;  // object number of each page (-1 for direct ones)
};

}  // namespace vandrel::pdf
