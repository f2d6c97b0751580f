#include "GlyphMaskCache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "CairoPath.h"

namespace vandrel::pdf {

namespace {

// Glyph origins beyond this many pixels from the target's corner take the path
// route, whose coordinate clamping handles them.
constexpr double kMaxOrigin = 1.0e6;

float keyPart(double v) {
  // Adding zero turns -0 into +0, so that equal values have equal bits.
  return static_cast<float>(v) + 0.0f;
}

}  // namespace

bool GlyphMaskCache::Key::operator==(const Key& other) const {
  return Outline == other.Outline && std::memcmp(Linear, other.Linear, sizeof Linear) == 0 &&
         SubX == other.SubX && SubY == other.SubY && Antialias == other.Antialias;
}

size_t GlyphMaskCache::KeyHash::operator()(const Key& key) const {
  uint64_t h = reinterpret_cast<uintptr_t>(key.Outline);
  for (const float f : key.Linear) {
    h = (h ^ std::bit_cast<uint32_t>(f)) * 0x100000001B3ULL;
  }
  h ^= (uint64_t{key.SubX} << 16) | (uint64_t{key.SubY} << 8) | key.Antialias;
  return static_cast<size_t>(h ^ (h >> 29));
}

GlyphMaskCache::GlyphMaskCache(size_t byteBudget) : FBudget(byteBudget) {}

GlyphMaskCache::~GlyphMaskCache() {
  for (Entry& entry : FEntries) {
    if (entry.Mask != nullptr) {
      cairo_surface_destroy(entry.Mask);
    }
  }
}

std::optional<GlyphMaskCache::PlacedMask> GlyphMaskCache::Find(
    const fonts::TvdGlyphDrawingData& outline,
    const cairo_matrix_t& glyphToPixels,
    cairo_antialias_t antialias) {
  if (!cairopath::isUsable(glyphToPixels) || std::fabs(glyphToPixels.x0) > kMaxOrigin ||
      std::fabs(glyphToPixels.y0) > kMaxOrigin) {
    return std::nullopt;
  }
  // The origin's pixel and its position inside it in steps of 1/kSubpixels.
  auto split = [](double v, int& pixel) {
    const double whole = std::floor(v);
    int sub = static_cast<int>(std::lround((v - whole) * kSubpixels));
    pixel = static_cast<int>(whole);
    if (sub == kSubpixels) {
      sub = 0;
      ++pixel;
    }
    return static_cast<uint8_t>(sub);
  };
  int x = 0;
  int y = 0;
  const Key key{&outline,
                {keyPart(glyphToPixels.xx), keyPart(glyphToPixels.yx), keyPart(glyphToPixels.xy),
                 keyPart(glyphToPixels.yy)},
                split(glyphToPixels.x0, x),
                split(glyphToPixels.y0, y),
                static_cast<uint8_t>(antialias)};

  auto found = FIndex.find(key);
  if (found != FIndex.end()) {
    FEntries.splice(FEntries.begin(), FEntries, found->second);
  } else {
    Entry entry{key};
    cairo_matrix_t linear = glyphToPixels;
    linear.x0 = 0;
    linear.y0 = 0;
    rasterise(outline, linear, entry);
    FEntries.push_front(entry);
    FIndex.emplace(key, FEntries.begin());
    FBytes += entry.Bytes;
    evict();
  }
  const Entry& entry = FEntries.front();
  if (entry.Mask == nullptr) {
    return std::nullopt;
  }
  return PlacedMask{entry.Mask, x + entry.Left, y + entry.Top};
}

void GlyphMaskCache::rasterise(const fonts::TvdGlyphDrawingData& outline,
                               const cairo_matrix_t& linear,
                               Entry& entry) {
  const double subX = static_cast<double>(entry.EntryKey.SubX) / kSubpixels;
  const double subY = static_cast<double>(entry.EntryKey.SubY) / kSubpixels;
  // The curves lie inside the hull of their control points. A point that is not
  // finite leaves the glyph to the path route, which drops such contours.
  double minX = HUGE_VAL;
  double minY = HUGE_VAL;
  double maxX = -HUGE_VAL;
  double maxY = -HUGE_VAL;
  for (const fonts::TvdGlyphPoint p : outline.Points()) {
    double px = p.x;
    double py = p.y;
    cairo_matrix_transform_point(&linear, &px, &py);
    if (!std::isfinite(px) || !std::isfinite(py)) {
      return;
    }
    minX = std::min(minX, px + subX);
    maxX = std::max(maxX, px + subX);
    minY = std::min(minY, py + subY);
    maxY = std::max(maxY, py + subY);
  }
  if (!(maxX - minX <= kMaxMaskSide && maxY - minY <= kMaxMaskSide)) {
    return;
  }
  entry.Left = static_cast<int>(std::floor(minX));
  entry.Top = static_cast<int>(std::floor(minY));
  const int width = std::max(1, static_cast<int>(std::ceil(maxX)) - entry.Left);
  const int height = std::max(1, static_cast<int>(std::ceil(maxY)) - entry.Top);

  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_t* c = cairo_create(mask);
  cairo_set_antialias(c, static_cast<cairo_antialias_t>(entry.EntryKey.Antialias));
  cairo_matrix_t place = linear;
  place.x0 = subX - entry.Left;
  place.y0 = subY - entry.Top;
  const auto points = outline.Points();
  size_t p = 0;
  double u[6];
  for (const fonts::TvdGlyphDrawingCommand command : outline.Commands()) {
    const int count = fonts::TvdGlyphDrawingData::PointCount(command);
    if (p + count > points.size()) {
      break;
    }
    for (int i = 0; i < count; ++i) {
      u[2 * i] = points[p + i].x;
      u[2 * i + 1] = points[p + i].y;
      cairo_matrix_transform_point(&place, &u[2 * i], &u[2 * i + 1]);
    }
    p += count;
    switch (command) {
      case fonts::TvdGlyphDrawingCommand::otMoveTo:
        cairo_move_to(c, u[0], u[1]);
        break;
      case fonts::TvdGlyphDrawingCommand::otLineTo:
        cairo_line_to(c, u[0], u[1]);
        break;
      case fonts::TvdGlyphDrawingCommand::otCurveTo:
        cairo_curve_to(c, u[0], u[1], u[2], u[3], u[4], u[5]);
        break;
      case fonts::TvdGlyphDrawingCommand::otClosePath:
        cairo_close_path(c);
        break;
    }
  }
  cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
  cairo_fill(c);
  cairo_destroy(c);
  cairo_surface_flush(mask);
  entry.Mask = mask;
  entry.Bytes += static_cast<size_t>(cairo_image_surface_get_stride(mask)) * height;
}

void GlyphMaskCache::evict() {
  // The newest entry stays even when it alone exceeds the budget: it is in use.
  while (FBytes > FBudget && FEntries.size() > 1) {
    Entry& last = FEntries.back();
    FBytes -= last.Bytes;
    if (last.Mask != nullptr) {
      cairo_surface_destroy(last.Mask);
    }
    FIndex.erase(last.EntryKey);
    FEntries.pop_back();
  }
}

}  // namespace vandrel::pdf
