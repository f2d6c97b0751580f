#include "TvdPDRenderCache.h"

#include <exception>

#include "GlyphMaskCache.h"
#include "GlyphOutlines.h"
#include "OptionalContent.h"
#include "TvdPDArray.h"
#include "TvdPDBaseDoc.h"
#include "TvdPDColorSpace.h"
#include "TvdPDDictionary.h"
#include "TvdPDFont.h"
#include "TvdPDGState.h"
#include "TvdPDResource.h"
#include "TvdPDStream.h"

namespace vandrel::pdf {

void TvdPDRenderBudget::Start(int64_t operators, std::chrono::milliseconds time) {
  FOperators = operators;
  FDeadline = std::chrono::steady_clock::now() + time;
  FExhausted = false;
}

bool TvdPDRenderBudget::clockExpired() const {
  return std::chrono::steady_clock::now() > FDeadline;
}

TvdPDRenderCache::TvdPDRenderCache(TvdPDBaseDoc* aDoc) : FDoc(aDoc) {}

const OptionalContent& TvdPDRenderCache::GetOptionalContent() {
  if (!FOptionalContent) {
    const TvdPDDictionary* properties = nullptr;
    try {
      if (FDoc != nullptr) {
        properties = FDoc->GetDocRoot()->LookUpAs<TvdPDDictionary>("OCProperties");
      }
    } catch (const std::exception&) {
      properties = nullptr;
    }
    FOptionalContent = std::make_unique<OptionalContent>(properties);
  }
  return *FOptionalContent;
}

GlyphOutlines& TvdPDRenderCache::GetGlyphOutlines() {
  if (!FGlyphOutlines) {
    FGlyphOutlines = std::make_unique<GlyphOutlines>();
  }
  return *FGlyphOutlines;
}

GlyphMaskCache& TvdPDRenderCache::GetGlyphMasks() {
  if (!FGlyphMasks) {
    FGlyphMasks = std::make_unique<GlyphMaskCache>();
  }
  return *FGlyphMasks;
}

TvdPDRenderCache::~TvdPDRenderCache() = default;

TvdPDColorSpace* TvdPDRenderCache::GetColorSpace(const TvdPDBaseObject* aObject,
                                                 const std::string& aTagName) {
  auto [it, fresh] = FColorSpaces.try_emplace(aObject);
  if (fresh) {
    it->second = TvdPDColorSpace::MakeColorSpace(aObject, aTagName);
    const auto* arr = As<TvdPDArray>(aObject);
    if (it->second && it->second->GetMode() == TvdColorSpaceMode::csPattern && arr != nullptr &&
        arr->GetLength() >= 2) {
      FPatternBases[it->second.get()] = TvdPDColorSpace::MakeColorSpace(arr->Get(1));
    }
  }
  return it->second.get();
}

TvdPDColorSpace* TvdPDRenderCache::GetPatternBase(const TvdPDColorSpace* aPatternSpace) const {
  const auto it = FPatternBases.find(aPatternSpace);
  return it != FPatternBases.end() ? it->second.get() : nullptr;
}

TvdPDGState* TvdPDRenderCache::GetGState(const TvdPDBaseObject* aObject) {
  auto [it, fresh] = FGStates.try_emplace(aObject);
  if (fresh) {
    if (const auto* dict = As<TvdPDDictionary>(aObject)) {
      it->second = std::make_shared<TvdPDGState>(dict);
    }
  }
  return it->second.get();
}

TvdPDFont* TvdPDRenderCache::GetFont(const TvdPDBaseObject* aObject, std::string_view aTagName) {
  auto [it, fresh] = FFonts.try_emplace(aObject);
  if (fresh) {
    it->second = TvdPDFont::MakeFont(As<TvdPDDictionary>(aObject), aTagName);
  }
  return it->second.get();
}

TvdPDResource* TvdPDRenderCache::GetResource(TvdPDDictionary* aDict) {
  if (aDict == nullptr) {
    return nullptr;
  }
  auto [it, fresh] = FResources.try_emplace(aDict);
  if (fresh) {
    it->second = std::make_shared<TvdPDResource>(aDict);
  }
  return it->second.get();
}

std::shared_ptr<const std::vector<uint8_t>> TvdPDRenderCache::GetContentBytes(
    TvdPDStream* aStream) {
  if (auto it = FContent.find(aStream); it != FContent.end()) {
    return it->second;
  }
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  try {
    *bytes = aStream->GetDecodedData(kMaxContentBytes);
  } catch (const std::exception&) {
    // A chain that cannot be rewound gives no content.
    bytes->clear();
  }
  if (FKeptBytes + bytes->size() <= kMaxKeptBytes) {
    FKeptBytes += bytes->size();
    FContent.emplace(aStream, bytes);
  }
  return bytes;
}

}  // namespace vandrel::pdf
