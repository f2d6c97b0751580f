// Marked content (BMC, BDC, EMC): sections whose optional content is off are not drawn.
#include "OptionalContent.h"
#include "TvdPDContentStream.h"
#include "TvdPDDictionary.h"
#include "TvdPDRenderCache.h"
#include "TvdPDResource.h"

namespace vandrel::pdf {

namespace {

// Open sections tracked one by one; sections nested deeper only count, so that their
// EMC operators still pair up.
constexpr size_t kMaxMarkedDepth = 4096;

}  // namespace

bool TvdPDContentStream::hiddenBy(const TvdPDBaseObject* oc) {
  return oc != nullptr && !FCache.GetOptionalContent().IsVisible(oc);
}

void TvdPDContentStream::opBeginMarkedContent(Args a) {
  bool hides = false;
  // BDC /OC names its group or membership dictionary in the /Properties resources (or
  // gives the dictionary inline).
  if (a.size() == 2 && As<TvdPDName>(a[0].get())->GetValue() == "OC") {
    const TvdPDBaseObject* properties = a[1].get();
    if (const auto* name = As<TvdPDName>(properties)) {
      properties = FPageResource != nullptr
                       ? FPageResource->LookUp(TvdPDResourceCategory::Properties, name->GetValue())
                       : nullptr;
    }
    hides = hiddenBy(properties);
  }
  if (FMarkedHidden.size() >= kMaxMarkedDepth) {
    ++FMarkedOverflow;
    return;
  }
  FMarkedHidden.push_back(hides);
  FHiddenSections += hides ? 1 : 0;
}

void TvdPDContentStream::opEndMarkedContent(Args) {
  if (FMarkedOverflow > 0) {
    --FMarkedOverflow;
    return;
  }
  if (FMarkedHidden.empty()) {
    return;  // an EMC without its BMC or BDC
  }
  FHiddenSections -= FMarkedHidden.back() ? 1 : 0;
  FMarkedHidden.pop_back();
}

}  // namespace vandrel::pdf
