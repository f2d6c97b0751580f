#include "TvdPDFont.h"

#include <cmath>

#include "FontNumbers.h"
#include "FontWarnings.h"
#include "TvdPD8bitFont.h"
#include "TvdPDArray.h"
#include "TvdPDCIDFont.h"
#include "TvdPDCMap.h"
#include "TvdPDDictionary.h"
#include "TvdPDExceptions.h"
#include "TvdPDStream.h"

namespace vandrel::pdf {

namespace {

// Font programs larger than this are not read.
constexpr size_t kMaxFontFileBytes = 64u << 20;

}  // namespace

TvdPDFont::TvdPDFont(const TvdPDDictionary* AFontDict, std::string_view ATag, TvdPDFontType AType)
    : FBaseObject(AFontDict), FTag(ATag), FFontType(AType) {
  FOrginalName = AFontDict->LookUpName("BaseFont");
  FName = FOrginalName;
  // A subset's name carries a six-letter tag and "+" (ISO 32000-1 9.6.4).
  if (FName.size() > 7 && FName[6] == '+') {
    FName.erase(0, 7);
  }
}

TvdPDFont::~TvdPDFont() = default;

std::unique_ptr<TvdPDFont> TvdPDFont::MakeFont(const TvdPDDictionary* AFontDict,
                                               std::string_view ATag) {
  if (AFontDict == nullptr) {
    return nullptr;
  }
  const std::string subtype = AFontDict->LookUpName("Subtype");
  if (subtype.empty()) {
    return nullptr;
  }
  if (subtype == "Type0") {
    return std::make_unique<TvdPDCIDFont>(AFontDict, ATag);
  }
  TvdPDFontType type = TvdPDFontType::UnknowType;
  if (subtype == "Type1" || subtype == "MMType1") {
    type = TvdPDFontType::Type1;
  } else if (subtype == "Type1C") {
    type = TvdPDFontType::Type1C;
  } else if (subtype == "TrueType") {
    type = TvdPDFontType::TrueType;
  } else if (subtype == "Type3") {
    type = TvdPDFontType::Type3;
  }
  return std::make_unique<TvdPD8bitFont>(AFontDict, ATag, type);
}

void TvdPDFont::LoadFontDescriptor(const TvdPDDictionary* ADict) {
  const bool subset = FOrginalName.size() > 7 && FOrginalName[6] == '+';
  const auto* desc = ADict ? ADict->LookUpAs<TvdPDDictionary>("FontDescriptor") : nullptr;
  if (desc == nullptr) {
    return;
  }
  if (auto* flags = desc->LookUpAs<TvdPDInteger>("Flags")) {
    FFlags = static_cast<uint32_t>(flags->GetValue());
  }
  FEmbeddedFontName = desc->LookUpName("FontName");

  using T = TvdPDFontType;
  const bool cid = FFontType >= T::CIDType0;
  if (auto* file = desc->LookUpAs<TvdPDStream>("FontFile"); file && FFontType != T::Type3) {
    FFontFile = file;
    if (!cid) {
      FFontType = T::Type1;
    }
  } else if (auto* file2 = desc->LookUpAs<TvdPDStream>("FontFile2");
             file2 && FFontType != T::Type3) {
    FFontFile = file2;
    FFontType = cid ? T::CIDType2 : T::TrueType;
  } else if (auto* file3 = desc->LookUpAs<TvdPDStream>("FontFile3");
             file3 && FFontType != T::Type3) {
    FFontFile = file3;
    FFontFileSubtype = file3->GetDict()->LookUpName("Subtype");
    if (FFontFileSubtype == "Type1C") {
      FFontType = T::Type1C;
    } else if (FFontFileSubtype == "CIDFontType0C") {
      FFontType = T::CIDType0C;
    } else if (FFontFileSubtype == "OpenType") {
      switch (FFontType) {
        case T::TrueType:
          FFontType = T::TrueTypeOT;
          break;
        case T::Type1:
        case T::Type1C:
          FFontType = T::Type1COT;
          break;
        case T::CIDType0:
          FFontType = T::CIDType0COT;
          break;
        case T::CIDType2:
          FFontType = T::CIDType2OT;
          break;
        default:
          break;
      }
    }
  }
  if (FFontFile != nullptr) {
    FEmbeddingType = subset ? TvdPDFFontEmbeddingType::etSubset : TvdPDFFontEmbeddingType::etFull;
  }
  if (auto w = numberOf(desc->LookUp("MissingWidth"))) {
    FMissingWidth = *w;
  }
  if (auto a = numberOf(desc->LookUp("Ascent")); a && *a != 0) {
    FAscent = *a * 0.001;
  }
  if (auto d = numberOf(desc->LookUp("Descent")); d && *d != 0) {
    FDescent = -std::abs(*d) * 0.001;
  }
  if (auto* box = desc->LookUpAs<TvdPDArray>("FontBBox"); box && box->GetLength() >= 4) {
    for (size_t i = 0; i < 4; ++i) {
      FFontBox[i] = box->GetNumber(i) * 0.001;
    }
  }
}

void TvdPDFont::LoadToUnicode() {
  if (auto* stream = FBaseObject->LookUpAs<TvdPDStream>("ToUnicode")) {
    auto map = TvdPDCMap::MakeCMapFromStream(*stream);
    if (map->HasUnicodeMappings()) {
      FToUnicode = std::move(map);
    }
  }
}

std::span<const uint8_t> TvdPDFont::GetEmbeddedFontStream() {
  if (!FFontFileRead && FFontFile != nullptr) {
    FFontFileRead = true;
    // The stream object belongs to the document; reading rewinds its chain.
    auto* stream = const_cast<TvdPDStream*>(As<TvdPDStream>(FFontFile));
    try {
      FEmbeddedFontStream = stream->GetDecodedData(kMaxFontFileBytes);
    } catch (const EPDFProcessor&) {
      FontWarning("font file of " + FOrginalName + " cannot be decoded");
      FEmbeddedFontStream.clear();
    }
  }
  return FEmbeddedFontStream;
}

const TvdPDDictionary* TvdPDFont::GetResources() const {
  return FBaseObject->LookUpAs<TvdPDDictionary>("Resources");
}

}  // namespace vandrel::pdf
