// The document catalog (ISO 32000-1 7.7.2); owns the page tree, made on first use.
#pragma once

#include <memory>

#include "TvdPDBaseDoc.h"
#include "TvdPDPageTree.h"

namespace vandrel::pdf {

class TvdPDCatalog {
 public:
  explicit TvdPDCatalog(TvdPDDictionary* ABaseObject) : FBaseObject(ABaseObject) {}
  TvdPDPageTree* GetPageTree() {
    if (!FPageTree) {
      FPageTree = std::make_unique<TvdPDPageTree>(FBaseObject->LookUpAs<TvdPDDictionary>("Pages"));
    }
    return FPageTree.get();
  }
  TvdPDDictionary* GetBaseObject() const { return FBaseObject; }

 private:
  TvdPDDictionary* FBaseObject;
  std::unique_ptr<TvdPDPageTree> FPageTree;
};

}  // namespace vandrel::pdf
