// The typed objects the renderer makes from a document's objects (XObjects,
// patterns, shadings, colour spaces, ExtGStates) and the decoded bytes of content
// streams, kept per document and keyed by the document object, so that an image
// or a form drawn many times is made once. The cache also carries the work budget
// of the page being rendered, which every interpreter run of that page draws on.
//
// Objects handed out are owned by the cache and live as long as it; the cache must
// not outlive the document whose objects it keys on. Nothing here throws except
// std::bad_alloc.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vandrel::pdf {

class GlyphMaskCache;
class GlyphOutlines;
class OptionalContent;
class TvdPDBaseDoc;
class TvdPDBaseObject;
class TvdPDColorSpace;
class TvdPDDictionary;
class TvdPDFont;
class TvdPDGState;
class TvdPDPattern;
class TvdPDResource;
class TvdPDStream;
class TvdPDXObject;

// How much interpretation one page may cost: a number of operators and a wall-clock
// deadline. Once spent, every run of the page ends at its next operator.
class TvdPDRenderBudget {
 public:
  static constexpr int64_t kDefaultOperators = 4'000'000;
  static constexpr std::chrono::milliseconds kDefaultTime{1500};

  void Start(int64_t operators = kDefaultOperators, std::chrono::milliseconds time = kDefaultTime);
  // Counts one operator; false once the budget is spent.
  bool Spend() {
    if (FExhausted) {
      return false;
    }
    if (--FOperators < 0 || ((FOperators & 255) == 0 && clockExpired())) {
      FExhausted = true;
    }
    return !FExhausted;
  }
  bool Exhausted() const { return FExhausted; }

 private:
  bool clockExpired() const;

  int64_t FOperators = kDefaultOperators;
  std::chrono::steady_clock::time_point FDeadline = std::chrono::steady_clock::time_point::max();
  bool FExhausted = false;
};

class TvdPDRenderCache {
 public:
  // aDoc resolves references and is handed to the object factories; may be nullptr
  // (tests over direct objects).
  explicit TvdPDRenderCache(TvdPDBaseDoc* aDoc);
  ~TvdPDRenderCache();
  TvdPDRenderCache(const TvdPDRenderCache&) = delete;
  TvdPDRenderCache& operator=(const TvdPDRenderCache&) = delete;

  TvdPDBaseDoc* GetDocument() const { return FDoc; }

  // The XObject made from an /XObject resource entry found in aResources (a form
  // without /Resources of its own uses those), or nullptr when it cannot be made.
  TvdPDXObject* GetXObject(TvdPDBaseObject* aObject,
                           TvdPDResource* aResources,
                           const std::string& aTagName);
  // An annotation appearance stream as a form (a stream without /Subtype is
  // taken as one), or nullptr.
  TvdPDXObject* GetAppearance(TvdPDBaseObject* aObject);
  // A /Pattern resource entry (tiling or shading pattern), or nullptr.
  TvdPDPattern* GetPattern(const TvdPDBaseObject* aObject);
  // A /Shading resource entry as the pattern that sh paints, or nullptr.
  TvdPDPattern* GetShadingPattern(const TvdPDBaseObject* aObject);
  // A colour-space description (name or array), or nullptr.
  TvdPDColorSpace* GetColorSpace(const TvdPDBaseObject* aObject, const std::string& aTagName);
  // The underlying space of a Pattern space made by GetColorSpace from
  // [/Pattern base] (the space of an uncoloured pattern's components), or nullptr.
  TvdPDColorSpace* GetPatternBase(const TvdPDColorSpace* aPatternSpace) const;
  // An /ExtGState entry, or nullptr when it is not a dictionary.
  TvdPDGState* GetGState(const TvdPDBaseObject* aObject);
  // The font object of a /Font resource entry, made once per font dictionary;
  // nullptr when it is no font dictionary.
  TvdPDFont* GetFont(const TvdPDBaseObject* aObject, std::string_view aTagName);
  // A resource dictionary as a resource object (forms, patterns, annotation
  // appearances, Type 3 fonts), or nullptr for nullptr.
  TvdPDResource* GetResource(TvdPDDictionary* aDict);
  // The decoded bytes of a content stream (kept while the cache's byte allowance
  // lasts); empty when it does not decode. Never nullptr.
  std::shared_ptr<const std::vector<uint8_t>> GetContentBytes(TvdPDStream* aStream);

  TvdPDRenderBudget& GetBudget() { return FBudget; }

  // The outlines of the fonts' glyphs and the masks they were rasterised into, made
  // on first use and kept across the pages drawn with this cache.
  GlyphOutlines& GetGlyphOutlines();
  GlyphMaskCache& GetGlyphMasks();

  // The optional-content states of the document's default configuration, read on
  // first use (without a document or catalog, every group is on).
  const OptionalContent& GetOptionalContent();

  // Largest content stream decoded, and the total of decoded bytes kept.
  static constexpr size_t kMaxContentBytes = size_t{256} << 20;
  static constexpr size_t kMaxKeptBytes = size_t{64} << 20;

 private:
  // Shared pointers carry their deleter, so this header needs none of the types.
  template <class T>
  using Map = std::unordered_map<const void*, std::shared_ptr<T>>;

  TvdPDBaseDoc* FDoc;
  Map<TvdPDXObject> FXObjects;
  Map<TvdPDXObject> FAppearances;
  Map<TvdPDPattern> FPatterns;
  Map<TvdPDPattern> FShadings;
  Map<TvdPDColorSpace> FColorSpaces;
  Map<TvdPDColorSpace> FPatternBases;
  Map<TvdPDGState> FGStates;
  Map<TvdPDFont> FFonts;
  Map<TvdPDResource> FResources;
  std::unordered_map<const void*, std::shared_ptr<const std::vector<uint8_t>>> FContent;
  size_t FKeptBytes = 0;
  TvdPDRenderBudget FBudget;
  std::unique_ptr<OptionalContent> FOptionalContent;
  // Declared after the fonts, whose addresses they key on, so they go first.
  std::unique_ptr<GlyphOutlines> FGlyphOutlines;
  std::unique_ptr<GlyphMaskCache> FGlyphMasks;
};

}  // namespace vandrel::pdf
