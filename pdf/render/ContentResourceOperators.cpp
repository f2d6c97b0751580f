// Operators that draw on named resources: graphics-state parameter dictionaries
// (gs), shadings (sh), and the reading of inline images (BI ... ID ... EI).
#include <algorithm>
#include <cmath>
#include <optional>

#include "ContentInlineImage.h"
#include "ContentOperands.h"
#include "TvdPDArray.h"
#include "TvdPDContentStream.h"
#include "TvdPDExportDevice.h"
#include "TvdPDGState.h"
#include "TvdPDParser.h"
#include "TvdPDRenderCache.h"
#include "TvdPDResource.h"
#include "TvdPDState.h"

namespace vandrel::pdf {

void TvdPDContentStream::opGState(Args a) {
  if (FPageResource == nullptr) {
    return;
  }
  const TvdPDBaseObject* obj = FPageResource->LookUp(TvdPDResourceCategory::ExtGState,
                                                     As<TvdPDName>(a[0].get())->GetValue());
  TvdPDGState* gs = obj != nullptr ? FCache.GetGState(obj) : nullptr;
  if (gs == nullptr || gs->GetBaseObject() == nullptr) {
    return;
  }
  const TvdPDDictionary& dict = *gs->GetBaseObject();
  if (const TvdPDBaseObject* v = dict.LookUp("LW"); v != nullptr && v->IsNumber()) {
    FState->SetLineWidth(std::abs(operands::number(*v)));
    FExportDev->UpdateLineWidth(*FState);
  }
  if (const TvdPDBaseObject* v = dict.LookUp("LC"); v != nullptr && v->IsNumber()) {
    FState->SetLineCap(static_cast<int>(std::clamp(operands::number(*v), 0.0, 2.0)));
    FExportDev->UpdateLineCap(*FState);
  }
  if (const TvdPDBaseObject* v = dict.LookUp("LJ"); v != nullptr && v->IsNumber()) {
    FState->SetLineJoin(static_cast<int>(std::clamp(operands::number(*v), 0.0, 2.0)));
    FExportDev->UpdateLineJoin(*FState);
  }
  if (const TvdPDBaseObject* v = dict.LookUp("ML"); v != nullptr && v->IsNumber()) {
    FState->SetMiterLimit(operands::number(*v));
    FExportDev->UpdateMiterLimit(*FState);
  }
  if (const auto* d = dict.LookUpAs<TvdPDArray>("D"); d != nullptr && d->GetLength() == 2) {
    if (const TvdPDBaseObject* dashes = d->Get(0); dashes != nullptr && dashes->IsArray()) {
      const TvdPDBaseObject* phase = d->Get(1);
      setDash(*dashes, phase != nullptr ? operands::number(*phase) : 0);
    }
  }
  if (auto mode = gs->GetBlendMode()) {
    FState->SetBlendMode(*mode);
    FExportDev->UpdateBlendMode(*FState);
  }
  // Alphas are clamped to [0, 1]; an absent entry keeps the current value.
  if (const double ca = gs->GetStrokeAlpha(); ca != -1.0) {
    FState->SetStrokeOpacity(std::clamp(ca, 0.0, 1.0));
  }
  if (const double ca = gs->GetNonStrokeAlpha(); ca != -1.0) {
    FState->SetFillOpacity(std::clamp(ca, 0.0, 1.0));
  }
  FExportDev->UpdateStrokeOpacity(*FState);
  FExportDev->UpdateFillOpacity(*FState);
  if (const TvdPDDictionary* smask = gs->GetSMask()) {
    applySoftMask(smask);
  } else if (const TvdPDBaseObject* v = dict.LookUp("SMask"); v != nullptr && v->IsName("None")) {
    FState->SetSoftMask(nullptr);
    FExportDev->ClearSoftMask(*FState);
  }
}

void TvdPDContentStream::opShade(Args a) {
  if (FPageResource == nullptr || hidden()) {
    return;
  }
  const TvdPDBaseObject* obj =
      FPageResource->LookUp(TvdPDResourceCategory::Shading, As<TvdPDName>(a[0].get())->GetValue());
  TvdPDPattern* shading = obj != nullptr ? FCache.GetShadingPattern(obj) : nullptr;
  if (shading == nullptr) {
    return;
  }
  // sh paints the shading with the fill pattern set for the occasion; the fill
  // pattern in force before it (if any) is back afterwards.
  TvdPDPattern* previous = FState->GetFillPattern();
  FState->SetFillPattern(shading);
  FExportDev->ProcessShadingPattern(*FState, shading, FState->GetCTM(), false);
  FExportDev->DoPathShade(*FState);
  FState->SetFillPattern(previous);
}

void TvdPDContentStream::opBeginImage(Args) {
  // The dictionary runs to "ID": a name is a key and the next object its value;
  // other objects in key position are dropped; a key followed by an operator
  // ends the dictionary without it.
  auto dict = std::make_unique<TvdPDDictionary>();
  for (;;) {
    std::unique_ptr<TvdPDBaseObject> key = FParser->GetObject();
    if (key->IsEOF()) {
      return;
    }
    if (key->IsCommand("ID")) {
      break;
    }
    if (key->IsCommand()) {
      // The image has no data; the operator is handled as usual.
      FArgs.clear();
      dispatch(As<TvdPDCommand>(key.get())->Value());
      return;
    }
    const auto* name = As<TvdPDName>(key.get());
    if (name == nullptr) {
      continue;
    }
    std::unique_ptr<TvdPDBaseObject> value = FParser->GetObject();
    if (value->IsEOF()) {
      return;
    }
    if (value->IsCommand("ID")) {
      break;
    }
    if (value->IsCommand()) {
      FArgs.clear();
      dispatch(As<TvdPDCommand>(value.get())->Value());
      return;
    }
    dict->Add(name->GetValue(), std::move(value));
  }
  // The data start after "ID" and its white-space byte; the image ends before
  // "EI", and the main loop resumes after it.
  TvdStream* source = FParser->GetStream();
  const auto start = static_cast<size_t>(source->GetPosition());
  std::unique_ptr<TvdPDDictionary> full = inline_image::expand(*dict);
  const inline_image::Extent extent =
      inline_image::findExtent(*FBytes, start, *full, FPageResource, FCache);
  drawInlineImage(std::move(full), start, extent.dataEnd);
  source->SetPosition(static_cast<int64_t>(extent.resume));
}

}  // namespace vandrel::pdf
