#include "TvdPDShading.h"

#include <algorithm>
#include <cmath>

#include "ObjectReading.h"
#include "TvdPDAxialShading.h"
#include "TvdPDColorSpace.h"
#include "TvdPDFunction.h"
#include "TvdPDFunctionShading.h"
#include "TvdPDPatchMeshShading.h"
#include "TvdPDRadialShading.h"
#include "TvdPDTriangleMeshShading.h"

namespace vandrel::pdf {

namespace {

double clamp01(double v) {
  return v > 0 ? (v < 1 ? v : 1) : 0;  // NaN gives 0
}

// Cairo stays usable only with an invertible, finite transform.
bool usableMatrix(const cairo_matrix_t& m) {
  const double det = m.xx * m.yy - m.xy * m.yx;
  return std::isfinite(m.xx) && std::isfinite(m.xy) && std::isfinite(m.yx) && std::isfinite(m.yy) &&
         std::isfinite(m.x0) && std::isfinite(m.y0) && std::isfinite(det) && std::fabs(det) > 1e-12;
}

bool isLinearSpace(TvdColorSpaceMode mode) {
  return mode == TvdColorSpaceMode::csDeviceGray || mode == TvdColorSpaceMode::csCalGray ||
         mode == TvdColorSpaceMode::csDeviceRGB || mode == TvdColorSpaceMode::csCalRGB;
}

}  // namespace

TvdPDShading::TvdPDShading() = default;
TvdPDShading::~TvdPDShading() = default;

std::unique_ptr<TvdPDShading> TvdPDShading::MakeShading(const TvdPDBaseObject* aObject) {
  const TvdPDDictionary* dict = reading::dictOf(aObject);
  if (dict == nullptr) {
    return nullptr;
  }
  const auto* stream = As<TvdPDStream>(aObject);
  switch (dict->LookUpInt("ShadingType", 0)) {
    case 1:
      return TvdPDFunctionShading::Make(*dict);
    case 2:
      return TvdPDAxialShading::Make(*dict);
    case 3:
      return TvdPDRadialShading::Make(*dict);
    case 4:
    case 5:
      return stream ? TvdPDTriangleMeshShading::Make(*stream) : nullptr;
    case 6:
    case 7:
      return stream ? TvdPDPatchMeshShading::Make(*stream) : nullptr;
    default:
      return nullptr;
  }
}

bool TvdPDShading::ReadCommon(const TvdPDDictionary& aDict,
                              bool aFunctionRequired,
                              int aFunctionInputs) {
  FShadingType = static_cast<int>(aDict.LookUpInt("ShadingType", 0));
  FColorSpace = TvdPDColorSpace::MakeColorSpace(aDict.LookUp("ColorSpace"));
  if (!FColorSpace || FColorSpace->GetMode() == TvdColorSpaceMode::csPattern) {
    return false;
  }
  FNoOfComps = std::clamp(FColorSpace->GetNoOfComps(), 1, kMaxColorComps);

  // One function with an output per component, or one single-output function
  // per component. A function that does not fit makes the shading unusable.
  const auto fits = [&](const TvdPDFunction* f, int outputs) {
    return f != nullptr && f->GetInputCount() >= 1 && f->GetInputCount() <= aFunctionInputs &&
           f->GetOutputCount() >= outputs;
  };
  if (const TvdPDBaseObject* fn = aDict.LookUp("Function")) {
    if (const auto* list = As<TvdPDArray>(fn)) {
      if (list->GetLength() != static_cast<size_t>(FNoOfComps)) {
        return false;
      }
      for (size_t i = 0; i < list->GetLength(); ++i) {
        auto f = TvdPDFunction::MakeFunction(list->Get(i));
        if (!fits(f.get(), 1)) {
          return false;
        }
        FFunctions.push_back(std::move(f));
      }
    } else {
      auto f = TvdPDFunction::MakeFunction(fn);
      if (!fits(f.get(), FNoOfComps)) {
        return false;
      }
      FFunctions.push_back(std::move(f));
    }
  } else if (aFunctionRequired) {
    return false;
  }
  FNonLinear = HasFunction() || !isLinearSpace(FColorSpace->GetMode());

  if (const auto bg = reading::numbers(aDict.LookUp("Background"));
      bg && bg->size() == static_cast<size_t>(FNoOfComps)) {
    TvdColor color;
    for (int i = 0; i < FNoOfComps; ++i) {
      color.Comps[static_cast<size_t>(i)] = toFixed((*bg)[static_cast<size_t>(i)]);
    }
    FBackground = color;
  }
  if (const auto box = reading::numbers(aDict.LookUp("BBox")); box && box->size() == 4) {
    const auto& b = *box;
    FBBox = std::array<double, 4>{std::min(b[0], b[2]), std::min(b[1], b[3]), std::max(b[0], b[2]),
                                  std::max(b[1], b[3])};
  }
  return true;
}

TvdShadingRGB TvdPDShading::ColorOf(std::span<const double> aValues) const {
  TvdFuncValues in{};
  TvdFuncValues comps{};
  const size_t n = std::min(aValues.size(), in.size());
  std::copy_n(aValues.begin(), n, in.begin());
  if (FFunctions.size() == 1) {
    FFunctions[0]->Transform(in, comps);
  } else if (!FFunctions.empty()) {
    TvdFuncValues out{};
    for (size_t i = 0; i < FFunctions.size(); ++i) {
      FFunctions[i]->Transform(in, out);
      comps[i] = out[0];
    }
  } else {
    comps = in;
  }
  TvdColor color;
  for (int i = 0; i < FNoOfComps; ++i) {
    color.Comps[static_cast<size_t>(i)] = toFixed(comps[static_cast<size_t>(i)]);
  }
  TvdRGB rgb;
  FColorSpace->GetRGB(color, rgb);
  return {clamp01(fromFixed(rgb.R)), clamp01(fromFixed(rgb.G)), clamp01(fromFixed(rgb.B))};
}

void TvdPDShading::PaintPattern(cairo_t* cr, cairo_pattern_t* aPattern) {
  if (cairo_pattern_status(aPattern) != CAIRO_STATUS_SUCCESS) {
    return;
  }
  // Cairo converts the pattern for the area it composites, so the pattern is
  // tried first on one scratch pixel at the centre of that area.
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  double cx = (x0 + x1) / 2;
  double cy = (y0 + y1) / 2;
  cairo_user_to_device(cr, &cx, &cy);
  cairo_surface_t* pixel = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_surface_set_device_offset(pixel, -std::floor(cx), -std::floor(cy));
  cairo_t* trial = cairo_create(pixel);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_set_matrix(trial, &m);
  cairo_set_source(trial, aPattern);
  cairo_paint(trial);
  const bool drawable = cairo_status(trial) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(trial);
  cairo_surface_destroy(pixel);
  if (drawable) {
    cairo_set_source(cr, aPattern);
    cairo_paint(cr);
  }
}

void TvdPDShading::Paint(cairo_t* cr, double aTolerance, bool aUseBackground) const {
  if (cr == nullptr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    return;
  }
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (!usableMatrix(m)) {
    return;
  }
  const double tolerance = std::isfinite(aTolerance) ? std::clamp(aTolerance, 0.05, 4.0) : 0.5;
  cairo_save(cr);
  if (FBBox) {
    const auto& b = *FBBox;
    if (std::isfinite(b[0]) && std::isfinite(b[1]) && std::isfinite(b[2]) && std::isfinite(b[3])) {
      cairo_rectangle(cr, b[0], b[1], b[2] - b[0], b[3] - b[1]);
      cairo_clip(cr);
    }
  }
  if (aUseBackground && FBackground) {
    TvdRGB rgb;
    FColorSpace->GetRGB(*FBackground, rgb);
    cairo_set_source_rgb(cr, clamp01(fromFixed(rgb.R)), clamp01(fromFixed(rgb.G)),
                         clamp01(fromFixed(rgb.B)));
    cairo_paint(cr);
  }
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  if (x1 > x0 && y1 > y0) {
    PaintShading(cr, tolerance);
  }
  cairo_restore(cr);
}

}  // namespace vandrel::pdf
