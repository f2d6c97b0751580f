#include "TvdPDPageView.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <set>

#include "ObjectReading.h"
#include "OptionalContent.h"
#include "TvdPDArray.h"
#include "TvdPDContents.h"
#include "TvdPDDictionary.h"
#include "TvdPDExportDevice.h"
#include "TvdPDForm.h"
#include "TvdPDPage.h"
#include "TvdPDRenderCache.h"
#include "TvdPDState.h"

namespace vandrel::pdf {

namespace {

// A box entry read from the page, then from the nodes above it: the first that is
// an array of four finite numbers enclosing some area. Normalised.
std::optional<TvdPDRect> readBox(const TvdPDInheritedProperty* element, std::string_view key) {
  for (const TvdPDInheritedProperty* e = element; e != nullptr; e = e->GetParentElement()) {
    const auto values = reading::numbers(e->GetBaseObject()->LookUp(key));
    if (!values || values->size() != 4 ||
        !std::all_of(values->begin(), values->end(), [](double v) { return std::isfinite(v); })) {
      continue;
    }
    const auto& v = *values;
    const TvdPDRect box(std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]),
                        std::max(v[1], v[3]));
    if (box.Right() > box.Left() && box.Bottom() > box.Top()) {
      return box;
    }
  }
  return std::nullopt;
}

// The matrix that maps the appearance's box (its /BBox through its /Matrix) onto
// the annotation's /Rect (ISO 32000-1 12.5.5).
TvdPDMatrix appearancePlacement(const TvdPDForm& form, const std::vector<double>& rect) {
  const double rx0 = std::min(rect[0], rect[2]);
  const double ry0 = std::min(rect[1], rect[3]);
  const double rw = std::abs(rect[2] - rect[0]);
  const double rh = std::abs(rect[3] - rect[1]);
  const TvdPDRect& bbox = form.GetBBox();
  if (!bbox.IsValid()) {
    return TvdPDMatrix(1, 0, 0, 1, rx0, ry0);
  }
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  for (const auto& [x, y] : {std::pair{bbox.Left(), bbox.Top()},
                             {bbox.Right(), bbox.Top()},
                             {bbox.Left(), bbox.Bottom()},
                             {bbox.Right(), bbox.Bottom()}}) {
    double tx = 0;
    double ty = 0;
    form.GetMatrix().TransformPoint(x, y, tx, ty);
    minX = std::min(minX, tx);
    minY = std::min(minY, ty);
    maxX = std::max(maxX, tx);
    maxY = std::max(maxY, ty);
  }
  const double bw = maxX - minX;
  const double bh = maxY - minY;
  // A box without area is placed unscaled.
  const double sx = bw > 1e-9 ? rw / bw : 1;
  const double sy = bh > 1e-9 ? rh / bh : 1;
  return TvdPDMatrix(sx, 0, 0, sy, rx0 - minX * sx, ry0 - minY * sy);
}

// The appearance to draw: /AP /N itself when it is a stream, else its entry for
// the state (the field value, else /AS), else its "Off" entry.
TvdPDBaseObject* chooseAppearance(const TvdPDDictionary& annot, const std::string& value) {
  const auto* ap = annot.LookUpAs<TvdPDDictionary>("AP");
  TvdPDBaseObject* normal = ap != nullptr ? ap->LookUp("N") : nullptr;
  if (normal == nullptr || normal->IsStream()) {
    return normal;
  }
  const auto* states = As<TvdPDDictionary>(normal);
  if (states == nullptr) {
    return nullptr;
  }
  std::string state = value.empty() ? annot.LookUpName("AS") : value;
  if (TvdPDBaseObject* chosen = states->LookUp(state); chosen != nullptr && chosen->IsStream()) {
    return chosen;
  }
  TvdPDBaseObject* off = states->LookUp("Off");
  return off != nullptr && off->IsStream() ? off : nullptr;
}

}  // namespace

TvdPDPageView::TvdPDPageView(TvdPDRenderCache& cache,
                             const TvdPDDictionary* catalog,
                             TvdPDPage& page)
    : FCache(cache), FCatalog(catalog), FPage(page) {}

std::optional<TvdPDRect> TvdPDPageView::GetMediabox() const {
  return readBox(FPage.GetInheritedProperty(), "MediaBox");
}

std::optional<TvdPDRect> TvdPDPageView::GetCropbox() const {
  return readBox(FPage.GetInheritedProperty(), "CropBox");
}

TvdPDRect TvdPDPageView::GetPageBox() const {
  const TvdPDRect media = GetMediabox().value_or(TvdPDRect(0, 0, 612, 792));
  if (const auto crop = GetCropbox()) {
    const TvdPDRect clipped(
        std::max(crop->Left(), media.Left()), std::max(crop->Top(), media.Top()),
        std::min(crop->Right(), media.Right()), std::min(crop->Bottom(), media.Bottom()));
    if (clipped.Right() > clipped.Left() && clipped.Bottom() > clipped.Top()) {
      return clipped;
    }
  }
  return media;
}

int TvdPDPageView::GetRotate() const {
  const int r = ((FPage.GetRotate() % 360) + 360) % 360;
  return r % 90 == 0 ? r : 0;
}

void TvdPDPageView::GetPageSize(double& width, double& height) const {
  const TvdPDRect box = GetPageBox();
  width = box.Right() - box.Left();
  height = box.Bottom() - box.Top();
}

void TvdPDPageView::Display(TvdPDExportDevice* dev,
                            double hDPI,
                            double vDPI,
                            int rotate,
                            bool renderAnnots) {
  int r = ((rotate % 360) + 360) % 360;
  r = r % 90 == 0 ? (r + GetRotate()) % 360 : GetRotate();
  const TvdPDRect pageBox = GetPageBox();
  TvdPDContents contents(FCache, FPage.GetBaseObject()->LookUp("Contents"));
  TvdPDContents::AnnotsDrawer annots;
  if (renderAnnots) {
    annots = [&](TvdPDExportDevice& d, int startDepth) {
      this->renderAnnots(d, startDepth, pageBox, r, hDPI, vDPI);
    };
  }
  dev->SetRenderCache(&FCache);
  FCache.GetBudget().Start();
  contents.Display(dev, static_cast<int>(FPage.GetPageNumber()), &pageBox, r, vDPI, hDPI,
                   FPage.GetResource(), annots);
}

std::string TvdPDPageView::FindAnnotFieldValue(int32_t objNum) const {
  if (FCatalog == nullptr || FCatalog->LookUpAs<TvdPDDictionary>("AcroForm") == nullptr) {
    return {};
  }
  const auto* annots = FPage.GetBaseObject()->LookUpAs<TvdPDArray>("Annots");
  if (annots == nullptr) {
    return {};
  }
  for (size_t i = 0; i < annots->GetLength() && i < kMaxAnnots; ++i) {
    const TvdPDBaseObject* ref = annots->GetRefObj(i);
    const auto* entry = As<TvdPDDictionary>(annots->Get(i));
    if (entry == nullptr) {
      continue;
    }
    bool match = ref != nullptr && ref->GetObjNumber() == objNum;
    if (const auto* kids = entry->LookUpAs<TvdPDArray>("Kids"); kids != nullptr && !match) {
      for (size_t k = 0; k < kids->GetLength() && !match; ++k) {
        const TvdPDBaseObject* kid = kids->GetRefObj(k);
        match = kid != nullptr && kid->GetObjNumber() == objNum;
      }
    }
    if (!match) {
      continue;
    }
    const TvdPDBaseObject* v = entry->LookUp("V");
    if (const auto* s = As<TvdPDString>(v)) {
      return s->GetHexToString();
    }
    if (const auto* n = As<TvdPDName>(v)) {
      return n->GetValue();
    }
    return {};
  }
  return {};
}

void TvdPDPageView::renderAnnots(TvdPDExportDevice& dev,
                                 int startDepth,
                                 const TvdPDRect& pageBox,
                                 int rotate,
                                 double hDPI,
                                 double vDPI) {
  const auto* annots = FPage.GetBaseObject()->LookUpAs<TvdPDArray>("Annots");
  if (annots == nullptr) {
    return;
  }
  size_t drawn = 0;
  for (size_t i = 0; i < annots->GetLength() && drawn < kMaxAnnots; ++i) {
    TvdPDBaseObject* annot = annots->Get(i);
    if (annot == nullptr || !annot->IsDict()) {
      continue;
    }
    const TvdPDBaseObject* ref = annots->GetRefObj(i);
    const std::string value = ref != nullptr && ref->IsIndirectRef()
                                  ? FindAnnotFieldValue(ref->GetObjNumber())
                                  : std::string();
    // Whatever the page's content left saved (an unbalanced q) is undone first.
    dev.RestoreToDepth(startDepth);
    try {
      drawAnnotAppearance(dev, annot, value, 0, pageBox, rotate, hDPI, vDPI, drawn);
    } catch (const std::exception&) {
      // A failing annotation is skipped; the others are still drawn.
    }
    dev.RestoreToDepth(startDepth);
  }
}

void TvdPDPageView::drawAnnotAppearance(TvdPDExportDevice& dev,
                                        TvdPDBaseObject* annotObj,
                                        const std::string& value,
                                        int depth,
                                        const TvdPDRect& pageBox,
                                        int rotate,
                                        double hDPI,
                                        double vDPI,
                                        size_t& drawn) {
  const auto* annot = As<TvdPDDictionary>(annotObj);
  if (annot == nullptr || depth > kMaxAnnotDepth || ++drawn > kMaxAnnots) {
    return;
  }
  if (const auto* kids = annot->LookUpAs<TvdPDArray>("Kids")) {
    const std::string kidValue = annot->LookUpName("V");
    for (size_t k = 0; k < kids->GetLength(); ++k) {
      drawAnnotAppearance(dev, kids->Get(k), kidValue, depth + 1, pageBox, rotate, hDPI, vDPI,
                          drawn);
    }
    return;
  }
  // Invisible (1), Hidden (2) and NoView (32) annotations are not shown.
  if (annot->LookUpInt("F", 0) & (1 | 2 | 32)) {
    return;
  }
  // So are annotations of optional content that is off.
  if (const TvdPDBaseObject* oc = annot->LookUp("OC");
      oc != nullptr && !FCache.GetOptionalContent().IsVisible(oc)) {
    return;
  }
  TvdPDBaseObject* chosen = chooseAppearance(*annot, value);
  TvdPDXObject* xobject = chosen != nullptr ? FCache.GetAppearance(chosen) : nullptr;
  const auto rect = reading::numbers(annot->LookUp("Rect"));
  if (xobject == nullptr || !xobject->IsForm() || !rect || rect->size() != 4) {
    return;
  }
  auto* form = static_cast<TvdPDForm*>(xobject);
  const TvdPDMatrix placement = appearancePlacement(*form, *rect);
  TvdPDState state(hDPI, vDPI, rotate, &pageBox);
  state.SetPageNumber(static_cast<int>(FPage.GetPageNumber()));
  state.ConcatCTM(placement);
  dev.SaveState(state);
  dev.UpdateCTM(state, placement);
  dev.DrawFormXObject(state, form);
  dev.RestoreState(state);
}

}  // namespace vandrel::pdf
