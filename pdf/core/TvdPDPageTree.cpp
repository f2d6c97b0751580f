#include "TvdPDPageTree.h"

#include <unordered_set>

#include "TvdPDArray.h"

namespace vandrel::pdf {

TvdPDPageTree::TvdPDPageTree(TvdPDDictionary* ARoot) : FRoot(ARoot) {}

int64_t TvdPDPageTree::GetCount() {
  if (!FCount) {
    auto* count = FRoot ? FRoot->LookUpAs<TvdPDInteger>("Count") : nullptr;
    if (count != nullptr && count->GetValue() >= 0) {
      FCount = count->GetValue();
    } else {
      FCount = static_cast<int64_t>(GetFoundCount());
    }
  }
  return *FCount;
}

size_t TvdPDPageTree::GetFoundCount() {
  Walk();
  return FPageList.size();
}

void TvdPDPageTree::Walk() {
  if (FWalked) {
    return;
  }
  FWalked = true;
  if (FRoot == nullptr) {
    return;
  }
  std::unordered_set<int32_t> visited;
  if (FRoot->GetObjNumber() >= 0) {
    visited.insert(FRoot->GetObjNumber());
  }
  struct Frame {
    TvdPDArray* Kids;
    TvdPDInheritedProperty* Element;
    size_t Next;
  };
  FElements.push_back(std::make_unique<TvdPDInheritedProperty>(FRoot, nullptr));
  auto* rootKids = FRoot->LookUpAs<TvdPDArray>("Kids");
  if (rootKids == nullptr) {
    return;
  }
  // An explicit stack: a deep (or hostile) tree cannot exhaust the call stack.
  std::vector<Frame> stack{{rootKids, FElements.back().get(), 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.Next >= f.Kids->GetLength()) {
      stack.pop_back();
      continue;
    }
    size_t i = f.Next++;
    TvdPDInheritedProperty* parent = f.Element;
    TvdPDBaseObject* ref = f.Kids->GetRefObj(i);
    int32_t refNum = -1;
    if (ref->IsIndirectRef()) {
      refNum = ref->GetObjNumber();
      if (!visited.insert(refNum).second) {
        continue;
      }
    }
    auto* kid = As<TvdPDDictionary>(f.Kids->Get(i));
    if (kid == nullptr) {
      continue;
    }
    if (kid->Isof("Page")) {
      FElements.push_back(std::make_unique<TvdPDInheritedProperty>(kid, parent));
      FPageList.push_back(std::make_unique<TvdPDPage>(
          kid, static_cast<int64_t>(FPageList.size()) + 1, FElements.back().get()));
      FPageRefs.push_back(refNum);
      continue;
    }
    if (kid->Isof("Pages") || kid->LookupRefObj("Kids") != nullptr) {
      FElements.push_back(std::make_unique<TvdPDInheritedProperty>(kid, parent));
      auto* kids = kid->LookUpAs<TvdPDArray>("Kids");
      if (kids == nullptr) {
        return;  // a node without a Kids array ends the walk; pages found so far stay
      }
      stack.push_back({kids, FElements.back().get(), 0});  // invalidates f
    }
  }
}

TvdPDPage* TvdPDPageTree::GetPage(int64_t Index) {
  if (Index < 1 || Index > GetCount()) {
    return nullptr;
  }
  Walk();
  auto found = static_cast<int64_t>(FPageList.size());
  if (found == 0) {
    return nullptr;
  }
  if (found < Index) {
    Index %= found;
    if (Index == 0) {
      Index = found;
    }
  }
  return FPageList[static_cast<size_t>(Index - 1)].get();
}

TvdPDPage* TvdPDPageTree::GetPageByIndRef(const TvdPDBaseObject& APageRef) {
  Walk();
  for (size_t i = 0; i < FPageRefs.size(); ++i) {
    if (FPageRefs[i] >= 0 && FPageRefs[i] == APageRef.GetObjNumber()) {
      return FPageList[i].get();
    }
  }
  return nullptr;
}

TvdPDDictionary* TvdPDPageTree::GetPageBaseObject(int64_t PageNumber) {
  TvdPDPage* page = GetPage(PageNumber);
  return page ? page->GetBaseObject() : nullptr;
}

}  // namespace vandrel::pdf
