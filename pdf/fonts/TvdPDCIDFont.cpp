#include "TvdPDCIDFont.h"

#include <cmath>

#include "FontNumbers.h"
#include "FontWarnings.h"
#include "TvdPDArray.h"
#include "TvdPDCMap.h"
#include "TvdPDDictionary.h"
#include "TvdPDExceptions.h"
#include "TvdPDStream.h"

namespace vandrel::pdf {

namespace {

// Entries read from /W and /W2, and CIDs of one range: bounds for hostile arrays.
constexpr size_t kMaxMetricEntries = 1 << 16;
constexpr uint32_t kMaxCID = 0xFFFF;

std::optional<uint32_t> cidOf(const TvdPDBaseObject* AObj) {
  auto* i = As<TvdPDInteger>(AObj);
  if (i == nullptr || i->GetValue() < 0 || i->GetValue() > kMaxCID) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(i->GetValue());
}

std::string textOf(const TvdPDBaseObject* AObj) {
  auto* s = As<TvdPDString>(AObj);
  return s ? s->GetHexToString() : std::string();
}

// Walks a /W or /W2 array: "c [m m ...]" and "cfirst clast m" entries, with N numbers
// per metric. AAdd(first, last, numbers) is called per entry.
template <size_t N, class F>
void walkMetrics(const TvdPDArray& AArray, F AAdd) {
  size_t entries = 0;
  size_t i = 0;
  while (i < AArray.GetLength() && entries < kMaxMetricEntries) {
    auto first = cidOf(AArray.Get(i));
    if (!first) {
      ++i;  // a malformed entry: go on with the next element
      continue;
    }
    if (auto* list = As<TvdPDArray>(AArray.Get(i + 1))) {
      uint32_t cid = *first;
      for (size_t k = 0; k + N <= list->GetLength() && cid <= kMaxCID; k += N, ++cid) {
        std::array<double, N> values{};
        bool valid = true;
        for (size_t m = 0; m < N; ++m) {
          auto v = numberOf(list->Get(k + m));
          valid = valid && v.has_value();
          values[m] = v.value_or(0);
        }
        if (valid && ++entries <= kMaxMetricEntries) {
          AAdd(cid, cid, values);
        }
      }
      i += 2;
      continue;
    }
    auto last = cidOf(AArray.Get(i + 1));
    std::array<double, N> values{};
    bool valid = last.has_value() && *last >= *first;
    for (size_t m = 0; m < N; ++m) {
      auto v = numberOf(AArray.Get(i + 2 + m));
      valid = valid && v.has_value();
      values[m] = v.value_or(0);
    }
    if (valid) {
      ++entries;
      AAdd(*first, *last, values);
      i += 2 + N;
    } else {
      ++i;
    }
  }
}

}  // namespace

template <class M>
void TCIDMetrics<M>::Add(uint32_t AFirst, uint32_t ALast, const M& AMetrics) {
  // Fill only the gaps between the ranges already there: the first entry wins.
  uint32_t from = AFirst;
  while (from <= ALast) {
    auto it = FRanges.upper_bound(from);
    if (it != FRanges.begin()) {
      auto prev = std::prev(it);
      if (prev->second.Last >= from) {
        if (prev->second.Last >= ALast) {
          return;
        }
        from = prev->second.Last + 1;
        continue;
      }
    }
    const uint32_t to = it != FRanges.end() && it->first <= ALast ? it->first - 1 : ALast;
    FRanges.emplace(from, Range{to, AMetrics});
    if (to == ALast) {
      return;
    }
    from = to + 1;
  }
}

template <class M>
const M* TCIDMetrics<M>::Lookup(uint32_t ACID) const {
  auto it = FRanges.upper_bound(ACID);
  if (it == FRanges.begin()) {
    return nullptr;
  }
  --it;
  return ACID <= it->second.Last ? &it->second.Metrics : nullptr;
}

template class TCIDMetrics<double>;
template class TCIDMetrics<TCIDVerticalMetrics>;

TvdPDCIDFont::TvdPDCIDFont(const TvdPDDictionary* AFontDict, std::string_view ATag)
    : TvdPDFont(AFontDict, ATag, TvdPDFontType::CIDType0) {
  if (auto* descendants = AFontDict->LookUpAs<TvdPDArray>("DescendantFonts")) {
    FDescendant = As<TvdPDDictionary>(descendants->Get(0));
  }
  if (FDescendant != nullptr) {
    if (FDescendant->LookUpName("Subtype") == "CIDFontType2") {
      FFontType = TvdPDFontType::CIDType2;
    }
    LoadFontDescriptor(FDescendant);
    if (auto* info = FDescendant->LookUpAs<TvdPDDictionary>("CIDSystemInfo")) {
      std::string registry = textOf(info->LookUp("Registry"));
      std::string ordering = textOf(info->LookUp("Ordering"));
      if (!registry.empty() && !ordering.empty()) {
        FCollection = registry + "-" + ordering;
      }
    }
  }
  for (const std::string& name : {FName, FEmbeddedFontName}) {
    FIsBold = FIsBold || name.find("Bold") != std::string::npos;
    FIsItalic = FIsItalic || name.find("Italic") != std::string::npos;
  }
  FEncodingName = "Custom";
  LoadCMap();
  LoadWidths();
  LoadVerticalMetrics();
  LoadCIDToGID();
  LoadToUnicode();
  if (!FToUnicode) {
    LoadCollectionUnicode();
  }
}

TvdPDCIDFont::~TvdPDCIDFont() = default;

void TvdPDCIDFont::LoadCMap() {
  const TvdPDBaseObject* encoding = FBaseObject->LookUp("Encoding");
  if (auto* stream = As<TvdPDStream>(encoding)) {
    FCMap = TvdPDCMap::MakeCMapFromStream(*const_cast<TvdPDStream*>(stream));
    if (!FCMap->HasCIDMappings()) {
      FontWarning("embedded CMap of " + FOrginalName + " maps no code; Identity-H used");
      FCMap = TvdPDCMap::MakeIdentity(0);
    }
  } else if (auto* name = As<TvdPDName>(encoding)) {
    FEncodingName = name->GetValue();
    FCMap = TvdPDCMap::MakeCMap(FCollection, FEncodingName);
    if (!FCMap) {
      FontWarning("CMap " + FEncodingName + " of " + FOrginalName +
                  " is not available; Identity-H used");
    }
  }
  if (!FCMap) {
    // Text is still shown, with two-byte codes taken as CIDs.
    FCMap = TvdPDCMap::MakeIdentity(0);
  }
}

void TvdPDCIDFont::LoadWidths() {
  if (FDescendant == nullptr) {
    return;
  }
  if (auto dw = numberOf(FDescendant->LookUp("DW"))) {
    FDefWidth = *dw * 0.001;
  }
  if (auto* w = FDescendant->LookUpAs<TvdPDArray>("W")) {
    walkMetrics<1>(*w, [this](uint32_t first, uint32_t last, const std::array<double, 1>& v) {
      FWidths.Add(first, last, v[0] * 0.001);
    });
  }
}

void TvdPDCIDFont::LoadVerticalMetrics() {
  if (FDescendant == nullptr) {
    return;
  }
  if (auto* dw2 = FDescendant->LookUpAs<TvdPDArray>("DW2"); dw2 && dw2->GetLength() == 2) {
    auto vy = numberOf(dw2->Get(0));
    auto w1y = numberOf(dw2->Get(1));
    if (vy && w1y) {
      FDefVertical.Vy = *vy * 0.001;
      FDefVertical.W1y = *w1y * 0.001;
    }
  }
  if (auto* w2 = FDescendant->LookUpAs<TvdPDArray>("W2")) {
    walkMetrics<3>(*w2, [this](uint32_t first, uint32_t last, const std::array<double, 3>& v) {
      FVertical.Add(first, last,
                    TCIDVerticalMetrics{v[0] * 0.001, v[1] * 0.001, v[2] * 0.001, true});
    });
  }
}

void TvdPDCIDFont::LoadCIDToGID() {
  if (FDescendant == nullptr) {
    return;
  }
  auto* map = FDescendant->LookUpAs<TvdPDStream>("CIDToGIDMap");
  if (map == nullptr) {
    return;
  }
  std::vector<uint8_t> bytes;
  try {
    bytes = map->GetDecodedData(2 * (kMaxCID + 1));
  } catch (const EPDFProcessor&) {
    FontWarning("CIDToGIDMap of " + FOrginalName + " cannot be decoded");
  }
  FHasCIDToGID = true;
  FCIDToGID.resize(bytes.size() / 2);
  for (size_t i = 0; i < FCIDToGID.size(); ++i) {
    FCIDToGID[i] = static_cast<uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
  }
}

void TvdPDCIDFont::LoadCollectionUnicode() {
  // The Unicode maps of Adobe's character collections (ISO 32000-1 9.10.2), for fonts
  // with a predefined CMap and for fonts whose CIDs are not glyph indices of an
  // embedded TrueType program.
  const bool predefined = As<TvdPDName>(FBaseObject->LookUp("Encoding")) && !FCMap->IsIdentity();
  std::string collection = FCollection;
  if (collection.empty() && predefined) {
    collection = FCMap->GetRegistry() + "-" + FCMap->GetOrdering();
  }
  const bool adobe = collection.starts_with("Adobe-") && collection != "Adobe-Identity";
  const bool glyphIndices = FFontType == TvdPDFontType::CIDType2 && HasFontFile();
  if (adobe && (predefined || !glyphIndices)) {
    FCollectionUnicode = TvdPDCMap::MakeCMap(collection, collection + "-UCS2");
  }
}

std::string TvdPDCIDFont::GetOrdering() const {
  if (const size_t dash = FCollection.find('-'); dash != std::string::npos) {
    return FCollection.substr(dash + 1);
  }
  return FCMap->GetOrdering();
}

std::u32string TvdPDCIDFont::GetCIDUnicode(uint32_t ACID) const {
  if (FCollectionUnicode) {
    return FCollectionUnicode->LookupUnicode({ACID, 2});
  }
  if (FToUnicode && FCMap->IsIdentity()) {
    return FToUnicode->LookupUnicode({ACID, 2});
  }
  return {};
}

TvdWritingMode TvdPDCIDFont::WritingMode() const {
  return FCMap->GetWMode() == 1 ? TvdWritingMode::wmVertical : TvdWritingMode::wmHorizontal;
}

int32_t TvdPDCIDFont::GetGID(uint32_t ACID) const {
  if (FFontType != TvdPDFontType::CIDType2 && FFontType != TvdPDFontType::CIDType2OT) {
    return -1;
  }
  if (!FHasCIDToGID) {
    return static_cast<int32_t>(ACID);
  }
  return ACID < FCIDToGID.size() ? FCIDToGID[ACID] : -1;
}

double TvdPDCIDFont::GetCharWidth(uint32_t ACID) const {
  const double* w = FWidths.Lookup(ACID);
  return w ? *w : FDefWidth;
}

TCIDVerticalMetrics TvdPDCIDFont::GetVerticalMetrics(uint32_t ACID) const {
  TCIDVerticalMetrics m = FDefVertical;
  if (const TCIDVerticalMetrics* v = FVertical.Lookup(ACID)) {
    m = *v;
  }
  if (!m.HasVx) {
    m.Vx = GetCharWidth(ACID) / 2;
  }
  return m;
}

bool TvdPDCIDFont::GetNextChar(std::string_view AStr, size_t AIndex, TvdCharInfo& AInfo) const {
  const TvdCharCode code = FCMap->GetNextCode(AStr, AIndex);
  if (code.Length == 0) {
    return false;
  }
  AInfo.Code = code.Code;
  AInfo.Processed = code.Length;
  AInfo.CID = FCMap->GetCID(code);
  AInfo.GID = GetGID(AInfo.CID);
  AInfo.CharName = {};
  AInfo.Unicode.clear();
  if (FToUnicode) {
    AInfo.Unicode = FToUnicode->LookupUnicode(code);
  } else if (FCollectionUnicode) {
    AInfo.Unicode = FCollectionUnicode->LookupUnicode({AInfo.CID, 2});
  }
  AInfo.IsWordSpace = code.Length == 1 && code.Code == 32;
  if (WritingMode() == TvdWritingMode::wmVertical) {
    TCIDVerticalMetrics m = GetVerticalMetrics(AInfo.CID);
    AInfo.Dx = 0;
    AInfo.Dy = m.W1y;
    AInfo.Vx = m.Vx;
    AInfo.Vy = m.Vy;
  } else {
    AInfo.Dx = GetCharWidth(AInfo.CID);
    AInfo.Dy = 0;
    AInfo.Vx = 0;
    AInfo.Vy = 0;
  }
  return true;
}

}  // namespace vandrel::pdf
