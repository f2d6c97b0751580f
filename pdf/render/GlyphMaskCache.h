// Rasterised glyphs for the raster device's common text case: each glyph outline is
// filled once per glyph-to-pixel transform (its 2×2 part) and quarter-pixel position
// into an A8 coverage mask, which is then composited at whole-pixel positions in the
// fill colour. Masks are kept least recently used first out within a byte budget.
//
// Outlines are keyed by address: they must stay alive (and unchanged) while the
// cache holds masks of them. Nothing here throws except std::bad_alloc.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <unordered_map>

#include "TvdGlyphDrawingData.h"

namespace vandrel::pdf {

class GlyphMaskCache {
 public:
  // Where a mask lands: its top-left pixel on the target. The surface is owned by
  // the cache and stays valid until the next Find.
  struct PlacedMask {
    cairo_surface_t* Mask = nullptr;
    int X = 0;
    int Y = 0;
  };

  explicit GlyphMaskCache(size_t byteBudget = kDefaultByteBudget);
  ~GlyphMaskCache();
  GlyphMaskCache(const GlyphMaskCache&) = delete;
  GlyphMaskCache& operator=(const GlyphMaskCache&) = delete;

  // The mask of outline filled non-zero under glyphToPixels (glyph space to target
  // pixels, y down), made on first use. nullopt when the glyph should be drawn as a
  // path instead: the matrix is not usable, the origin is far off the target's range
  // or the glyph is larger than kMaxMaskSide.
  std::optional<PlacedMask> Find(const fonts::TvdGlyphDrawingData& outline,
                                 const cairo_matrix_t& glyphToPixels,
                                 cairo_antialias_t antialias);

  // Bytes the kept masks account for (pixels and a fixed share per mask).
  size_t GetBytes() const { return FBytes; }
  size_t GetCount() const { return FEntries.size(); }

  // Positions are rounded to this fraction of a pixel in x and y.
  static constexpr int kSubpixels = 4;
  // Glyphs whose box is larger than this many pixels on a side are not cached.
  static constexpr int kMaxMaskSide = 256;
  static constexpr size_t kDefaultByteBudget = size_t{16} << 20;
  // What a mask costs besides its pixels (surface, entry, index).
  static constexpr size_t kEntryOverhead = 512;

 private:
  struct Key {
    const fonts::TvdGlyphDrawingData* Outline;
    // The 2×2 part, narrowed so that products rounded differently still meet.
    float Linear[4];
    uint8_t SubX;
    uint8_t SubY;
    uint8_t Antialias;
    bool operator==(const Key& other) const;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };
  struct Entry {
    Key EntryKey;
    cairo_surface_t* Mask = nullptr;  // owned; nullptr: too large, drawn as a path
    int Left = 0;                     // offset of the mask's top-left pixel from the
    int Top = 0;                      // pixel of the glyph's origin
    size_t Bytes = kEntryOverhead;
  };
  using EntryList = std::list<Entry>;

  // Fills the outline, under the key's 2×2 part and sub-pixel offset, into a mask
  // just covering it.
  static void rasterise(const fonts::TvdGlyphDrawingData& outline,
                        const cairo_matrix_t& linear,
                        Entry& entry);
  void evict();

  size_t FBudget;
  size_t FBytes = 0;
  EntryList FEntries;  // most recently used first
  std::unordered_map<Key, EntryList::iterator, KeyHash> FIndex;
};

}  // namespace vandrel::pdf
