#include "TvdPDInheritedProperty.h"

#include "TvdPDArray.h"

namespace vandrel::pdf {

// Parent chains are bounded by the page tree walk, which visits each node once.
std::optional<TvdPDRect> TvdPDInheritedProperty::GetBox(std::string_view Key) const {
  for (const TvdPDInheritedProperty* e = this; e != nullptr; e = e->FParentElement) {
    if (auto* arr = e->FBaseObject->LookUpAs<TvdPDArray>(Key)) {
      return TvdPDRect(arr);
    }
  }
  return std::nullopt;
}

std::optional<TvdPDRect> TvdPDInheritedProperty::GetMediaBox() const {
  return GetBox("MediaBox");
}

std::optional<TvdPDRect> TvdPDInheritedProperty::GetCropBox() const {
  return GetBox("CropBox");
}

int32_t TvdPDInheritedProperty::GetRotate() const {
  for (const TvdPDInheritedProperty* e = this; e != nullptr; e = e->FParentElement) {
    if (auto* r = e->FBaseObject->LookUpAs<TvdPDInteger>("Rotate")) {
      return static_cast<int32_t>(r->GetValue());
    }
  }
  return 0;
}

TvdPDResource* TvdPDInheritedProperty::GetResource() {
  for (TvdPDInheritedProperty* e = this; e != nullptr; e = e->FParentElement) {
    if (e->FResource) {
      return e->FResource.get();
    }
    if (auto* dict = e->FBaseObject->LookUpAs<TvdPDDictionary>("Resources")) {
      e->FResource = std::make_unique<TvdPDResource>(dict);
      return e->FResource.get();
    }
  }
  return nullptr;
}

}  // namespace vandrel::pdf
