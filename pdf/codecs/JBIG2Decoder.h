// Decoding core of the JBIG2Decode filter: a JBIG2 stream in the embedded organisation
// of ISO 32000-1 7.4.7 (ITU-T T.88 Annex D.3: segment headers each followed by their
// data, no file header), with the global segments of the JBIG2Globals stream, decoded
// into the bitmap of page 1 (or, when the stream has no page 1, of the first page it
// describes).
//
// Decode never throws on damaged or unsupported data: it stops at the first segment it
// cannot decode, keeps what the page holds so far and reports why in Error(). Only
// allocation failure (std::bad_alloc) escapes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "JBIG2Bitmap.h"
#include "JBIG2Segment.h"

namespace vandrel::codecs {

class JBIG2Decoder {
 public:
  // Both byte ranges are borrowed and must outlive the decoder.
  JBIG2Decoder(std::span<const uint8_t> data, std::span<const uint8_t> globals);
  ~JBIG2Decoder();

  // Decodes the page; true when every segment it needed decoded. Page() is empty when
  // the stream has no page information.
  bool Decode();

  const JBIG2Bitmap& Page() const { return FPage; }
  const std::string& Error() const { return FError; }

  // The page to deliver (1 unless changed before Decode); when the stream has no such
  // page, the first one with page information is delivered instead.
  uint32_t FImageindex = 1;
  // The work (JBIG2Budget units, about a decoded pixel each) that all decoding
  // procedures together may do before Decode gives up. It holds a page of the largest
  // size (2^28 pixels, an eighth of a unit each for the page's memory) with a region over
  // all of it, and a tenth more for other segments; a scanned page of 600 dpi A3 takes a
  // quarter of it. At about 6 ns a unit the most hostile data ends within about 2 s.
  uint64_t FPixelLimit = uint64_t{5} << 26;

 private:
  void ParseSegments(std::span<const uint8_t> data, bool global);
  uint32_t PageToDecode() const;
  void DecodePage();
  JBIG2SegmentHeader* Find(uint32_t segmentNr, uint32_t page);
  // Decodes a segment once; dictionaries and intermediate regions keep a result.
  void DecodeSegment(JBIG2SegmentHeader& s);
  void ReadPageInformation(const JBIG2SegmentHeader& s);
  void DecodeGenericRegion(JBIG2SegmentHeader& s);
  void DecodeRefinementRegion(JBIG2SegmentHeader& s);
  void DecodeTextRegion(JBIG2SegmentHeader& s);
  void DecodeSymbolDictionary(JBIG2SegmentHeader& s);
  void DecodePatternDictionary(JBIG2SegmentHeader& s);
  void DecodeHalftoneRegion(JBIG2SegmentHeader& s);
  void DecodeCodeTable(JBIG2SegmentHeader& s);
  // Places a region on the page (growing a page of unknown height) with the operator.
  void ComposeRegion(const JBIG2Bitmap& region, uint32_t x, uint32_t y, uint8_t regionOp);
  std::vector<JBIG2SegmentHeader*> Referred(const JBIG2SegmentHeader& s);

  std::span<const uint8_t> FJBIG2Stream;
  std::span<const uint8_t> FGlobalCTX;
  std::vector<std::unique_ptr<JBIG2SegmentHeader>> FSegments;
  std::map<uint32_t, JBIG2SegmentHeader*> FGlobals;
  std::map<uint32_t, std::map<uint32_t, JBIG2SegmentHeader*>> FPages;

  JBIG2Bitmap FPage;
  bool FHavePageInfo = false;
  bool FUnknownHeight = false;
  bool FDefaultPixel = false;
  uint8_t FDefaultOp = 0;
  bool FOverrideOp = false;
  int FDepth = 0;
  std::unique_ptr<JBIG2Budget> FBudget;
  std::string FError;
};

}  // namespace vandrel::codecs
