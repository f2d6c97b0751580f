// XObjects (Do), soft masks of ExtGStates and inline images: the operators that
// hand images and forms to the device.
#include "ObjectReading.h"
#include "TvdMemoryStream.h"
#include "TvdPDContentStream.h"
#include "TvdPDDictionary.h"
#include "TvdPDExportDevice.h"
#include "TvdPDFilterManager.h"
#include "TvdPDForm.h"
#include "TvdPDImage.h"
#include "TvdPDRenderCache.h"
#include "TvdPDResource.h"
#include "TvdPDState.h"

namespace vandrel::pdf {

namespace {

void drawImage(TvdPDExportDevice& dev, TvdPDState& state, TvdPDImage& image) {
  // The image reads the fill colour of a stencil from the state while it is
  // drawn, and no longer.
  image.SetState(&state);
  dev.DrawImage(state, &image);
  image.SetState(nullptr);
}

}  // namespace

void TvdPDContentStream::opXObject(Args a) {
  if (FPageResource == nullptr || hidden()) {
    return;
  }
  const std::string& name = As<TvdPDName>(a[0].get())->GetValue();
  TvdPDBaseObject* obj = FPageResource->LookUp(TvdPDResourceCategory::XObject, name);
  // An XObject belonging to optional content that is off is not drawn (ISO 32000-1 8.11.3.3).
  if (const TvdPDDictionary* dict = reading::dictOf(obj);
      dict != nullptr && hiddenBy(dict->LookUp("OC"))) {
    return;
  }
  TvdPDXObject* xobject = obj != nullptr ? FCache.GetXObject(obj, FPageResource, name) : nullptr;
  if (xobject == nullptr) {
    return;
  }
  if (xobject->IsImage()) {
    drawImage(*FExportDev, *FState, static_cast<TvdPDImage&>(*xobject));
  } else if (xobject->IsForm()) {
    FExportDev->DrawFormXObject(*FState, static_cast<TvdPDForm*>(xobject));
  }
}

void TvdPDContentStream::applySoftMask(const TvdPDDictionary* smask) {
  // The group (/G) is drawn as the mask by the device, which the state's
  // soft-mask flag tells; the dictionary stays in the state for q/Q.
  auto* group = smask->LookUp("G");
  TvdPDXObject* xobject = group != nullptr ? FCache.GetXObject(group, nullptr, {}) : nullptr;
  if (xobject == nullptr || !xobject->IsForm()) {
    return;
  }
  FState->SetSoftMask(smask);
  FState->SetGSSMaskOwned(true);
  FExportDev->DrawFormXObject(*FState, static_cast<TvdPDForm*>(xobject));
  FState->SetGSSMaskOwned(false);
}

void TvdPDContentStream::drawInlineImage(std::unique_ptr<TvdPDDictionary> dict,
                                         size_t start,
                                         size_t end) {
  if (hidden()) {
    return;
  }
  auto source = std::make_unique<TvdMemoryStream>(FBytes, start, end - start, true);
  std::shared_ptr<TvdPDDictionary> shared(std::move(dict));
  std::unique_ptr<TvdPDStream> decoded = TvdPDFilterManager::GetFilter(shared, std::move(source));
  if (!decoded) {
    return;
  }
  TvdPDImage image(FCache.GetDocument(), FPageResource, std::move(decoded));
  drawImage(*FExportDev, *FState, image);
}

}  // namespace vandrel::pdf
