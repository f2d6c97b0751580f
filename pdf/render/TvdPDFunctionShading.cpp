#include "TvdPDFunctionShading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ObjectReading.h"

namespace vandrel::pdf {

namespace {

// Samples per paint: the raster is scaled down to this many pixels and drawn
// scaled up (smooth functions lose nothing visible at that size).
constexpr double kMaxSamples = 1 << 17;
// Device coordinates beyond this are not rasterised.
constexpr double kDeviceLimit = 1 << 20;

uint32_t toPixel(const TvdShadingRGB& c) {
  const auto byte = [](double v) { return static_cast<uint32_t>(std::lround(v * 255)); };
  return 0xFF000000u | byte(c.R) << 16 | byte(c.G) << 8 | byte(c.B);
}

}  // namespace

std::unique_ptr<TvdPDShading> TvdPDFunctionShading::Make(const TvdPDDictionary& aDict) {
  std::unique_ptr<TvdPDFunctionShading> shading(new TvdPDFunctionShading());
  if (!shading->ReadCommon(aDict, true, 2)) {
    return nullptr;
  }
  if (const auto domain = reading::numbers(aDict.LookUp("Domain")); domain) {
    if (domain->size() != 4 ||
        !std::all_of(domain->begin(), domain->end(), [](double v) { return std::isfinite(v); })) {
      return nullptr;
    }
    std::copy(domain->begin(), domain->end(), shading->FDomain.begin());
  }
  shading->FMatrix = TvdPDMatrix::FromArray(aDict.LookUp("Matrix"));
  return shading;
}

void TvdPDFunctionShading::PaintShading(cairo_t* cr, double /*aTolerance*/) const {
  // Domain space to device pixels: the shading's matrix, then cr's.
  cairo_matrix_t toUser;
  cairo_matrix_init(&toUser, FMatrix.FM11, FMatrix.FM12, FMatrix.FM21, FMatrix.FM22, FMatrix.FDx,
                    FMatrix.FDy);
  cairo_matrix_t toDevice;
  cairo_get_matrix(cr, &toDevice);
  cairo_matrix_t full;
  cairo_matrix_multiply(&full, &toUser, &toDevice);
  cairo_matrix_t inverse = full;
  if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) {
    return;
  }
  const auto [u0, u1, v0, v1] = FDomain;
  double bx0 = kDeviceLimit;
  double by0 = kDeviceLimit;
  double bx1 = -kDeviceLimit;
  double by1 = -kDeviceLimit;
  for (const auto& [u, v] : {std::pair{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}}) {
    double x = u;
    double y = v;
    cairo_matrix_transform_point(&full, &x, &y);
    bx0 = std::min(bx0, x);
    by0 = std::min(by0, y);
    bx1 = std::max(bx1, x);
    by1 = std::max(by1, y);
  }
  cairo_identity_matrix(cr);
  double cx0 = 0;
  double cy0 = 0;
  double cx1 = 0;
  double cy1 = 0;
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  const double x0 = std::floor(std::max({bx0, cx0, -kDeviceLimit}));
  const double y0 = std::floor(std::max({by0, cy0, -kDeviceLimit}));
  const double x1 = std::ceil(std::min({bx1, cx1, kDeviceLimit}));
  const double y1 = std::ceil(std::min({by1, cy1, kDeviceLimit}));
  if (!(x1 > x0) || !(y1 > y0)) {
    return;
  }
  const double width = x1 - x0;
  const double height = y1 - y0;
  const double scale = std::min(1.0, std::sqrt(kMaxSamples / (width * height)));
  const int columns = std::max(1, static_cast<int>(std::ceil(width * scale)));
  const int rows = std::max(1, static_cast<int>(std::ceil(height * scale)));

  cairo_surface_t* raster = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, columns, rows);
  if (cairo_surface_status(raster) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(raster);
    return;
  }
  cairo_surface_flush(raster);
  unsigned char* data = cairo_image_surface_get_data(raster);
  const int stride = cairo_image_surface_get_stride(raster);
  const double eps = 1e-9 * (std::fabs(u1 - u0) + std::fabs(v1 - v0));
  const double uMin = std::min(u0, u1) - eps;
  const double uMax = std::max(u0, u1) + eps;
  const double vMin = std::min(v0, v1) - eps;
  const double vMax = std::max(v0, v1) + eps;
  for (int row = 0; row < rows; ++row) {
    auto* line = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(row) * stride);
    for (int column = 0; column < columns; ++column) {
      double p[2] = {x0 + (column + 0.5) * width / columns, y0 + (row + 0.5) * height / rows};
      cairo_matrix_transform_point(&inverse, &p[0], &p[1]);
      const bool inside = p[0] >= uMin && p[0] <= uMax && p[1] >= vMin && p[1] <= vMax;
      line[column] = inside ? toPixel(ColorOf(p)) : 0;
    }
  }
  cairo_surface_mark_dirty(raster);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(raster);
  cairo_matrix_t placement;
  cairo_matrix_init_scale(&placement, columns / width, rows / height);
  cairo_matrix_translate(&placement, -x0, -y0);
  cairo_pattern_set_matrix(pattern, &placement);
  cairo_pattern_set_filter(pattern, scale < 1 ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
  PaintPattern(cr, pattern);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(raster);
}

}  // namespace vandrel::pdf
