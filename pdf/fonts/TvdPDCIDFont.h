// Composite (Type0) fonts: codes of one to four bytes cut by the encoding CMap, mapped
// to CIDs, CIDs to glyphs (CIDToGIDMap) and widths (/W, /DW, /W2, /DW2).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TvdPDFont.h"

namespace vandrel::pdf {

// CID widths or vertical metrics: ranges of CIDs, the first entry given for a CID wins.
template <class M>
class TCIDMetrics {
 public:
  // Adds First..Last unless an earlier entry covers them (only the uncovered parts).
  void Add(uint32_t AFirst, uint32_t ALast, const M& AMetrics);
  const M* Lookup(uint32_t ACID) const;
  size_t GetCount() const { return FRanges.size(); }

 private:
  struct Range {
    uint32_t Last;
    M Metrics;
  };
  std::map<uint32_t, Range> FRanges;  // by first CID, not overlapping
};

// Vertical metrics of a CID (ISO 32000-1 9.7.4.3): displacement w1y and position
// vector (vx, vy), per unit of font size. Without an explicit vx it is half the
// horizontal advance.
struct TCIDVerticalMetrics {
  double W1y = -1.0;
  double Vx = 0;
  double Vy = 0.88;
  bool HasVx = false;
};

class TvdPDCIDFont final : public TvdPDFont {
 public:
  TvdPDCIDFont(const TvdPDDictionary* AFontDict, std::string_view ATag);
  ~TvdPDCIDFont() override;

  bool IsCIDFont() const override { return true; }
  TvdWritingMode WritingMode() const override;
  bool GetNextChar(std::string_view AStr, size_t AIndex, TvdCharInfo& AInfo) const override;
  // The horizontal advance of a CID.
  double GetCharWidth(uint32_t ACID) const override;
  TCIDVerticalMetrics GetVerticalMetrics(uint32_t ACID) const;

  // The encoding CMap (never null: a missing one is Identity-H, see the constructor).
  const TvdPDCMap* GetCMap() const { return FCMap.get(); }
  // Glyph index of a CID in a CIDFontType2 font: the CIDToGIDMap entry (-1 past the
  // map's end), or the CID itself without a map. -1 for CIDFontType0 fonts, whose
  // program maps CIDs through its charset.
  int32_t GetGID(uint32_t ACID) const;
  bool HasCIDToGIDMap() const { return FHasCIDToGID; }
  // "Adobe-Japan1" from /CIDSystemInfo, empty when absent.
  const std::string& GetCollection() const { return FCollection; }
  // The ordering of the character collection ("Japan1"): from /CIDSystemInfo, else
  // from a predefined CMap; empty when neither tells.
  std::string GetOrdering() const;
  // The text of a CID, for drawing it with an installed font: through the Unicode
  // map of the font's Adobe collection, else through /ToUnicode when codes are CIDs
  // (Identity CMaps); empty when unknown.
  std::u32string GetCIDUnicode(uint32_t ACID) const;
  // The descendant CIDFont dictionary, or nullptr.
  const TvdPDDictionary* GetDescendant() const { return FDescendant; }

 private:
  void LoadCMap();
  void LoadWidths();
  void LoadVerticalMetrics();
  void LoadCIDToGID();
  void LoadCollectionUnicode();

  const TvdPDDictionary* FDescendant = nullptr;
  std::string FCollection;
  std::shared_ptr<const TvdPDCMap> FCMap;
  std::shared_ptr<const TvdPDCMap> FCollectionUnicode;  // CID to Unicode of the collection
  double FDefWidth = 1.0;
  TCIDMetrics<double> FWidths;
  TCIDVerticalMetrics FDefVertical;
  TCIDMetrics<TCIDVerticalMetrics> FVertical;
  bool FHasCIDToGID = false;
  std::vector<uint16_t> FCIDToGID;
};

}  // namespace vandrel::pdf
