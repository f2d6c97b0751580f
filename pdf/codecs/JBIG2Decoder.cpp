/*
 * Decodes one page in two passes. ParseSegments splits the globals and then the page stream into
 * headers, indexed by page and segment number; DecodePage then reads the page information and
 * decodes the immediate regions. Dictionaries, code tables and intermediate regions are decoded
 * only when Referred reaches them from another segment, and their results stay in the segment for
 * later users. One budget is shared by the decoding procedures, and a JBIG2Error raised below
 * Decode ends the run with the page as drawn so far.
 */
#include "JBIG2Decoder.h"

#include <algorithm>

#include "JBIG2GenericRegion.h"
#include "JBIG2HalftoneRegion.h"
#include "JBIG2HuffmanTable.h"
#include "JBIG2Reader.h"
#include "JBIG2RefinementRegion.h"
#include "JBIG2SymbolDictionary.h"
#include "JBIG2TextRegion.h"

namespace vandrel::codecs {

namespace {

// Segment types of T.88 7.3.
enum : uint8_t {
  kSymbolDictionary = 0,
  kTextIntermediate = 4,
  kTextImmediate = 6,
  kTextImmediateLossless = 7,
  kPatternDictionary = 16,
  kHalftoneIntermediate = 20,
  kHalftoneImmediate = 22,
  kHalftoneImmediateLossless = 23,
  kGenericIntermediate = 36,
  kGenericImmediate = 38,
  kGenericImmediateLossless = 39,
  kRefinementIntermediate = 40,
  kRefinementImmediate = 42,
  kRefinementImmediateLossless = 43,
  kPageInformation = 48,
  kEndOfPage = 49,
  kEndOfStripe = 50,
  kEndOfFile = 51,
  kProfiles = 52,
  kCodeTable = 53,
};

constexpr const char* kHeaderError = "segment rendring error";

// Symbols one region or dictionary may draw on (a dictionary referred to many times
// would otherwise multiply its symbols without bound).
void CheckSymbolCount(size_t n) {
  // Callers pass the total before they insert, so their lists never grow past 2^24 entries.
  if (n > (size_t{1} << 24)) {
    throw JBIG2Error("too many symbols");
  }
}
// Limits the recursion from DecodeSegment through Referred back to DecodeSegment, and with it the
// stack a long chain of references can use: 64 nested segments decode, the 65th throws.
constexpr int kMaxDepth = 64;

// Selects what DecodePage decodes of its own accord; intermediate regions are left out because
// they matter only to segments that refer to them.
bool isImmediateRegion(uint8_t t) {
  switch (t) {
    case kTextImmediate:
    case kTextImmediateLossless:
    case kHalftoneImmediate:
    case kHalftoneImmediateLossless:
    case kGenericImmediate:
    case kGenericImmediateLossless:
    case kRefinementImmediate:
    case kRefinementImmediateLossless:
      return true;
    default:
      return false;
  }
}

// Where the data of an immediate generic region of unknown length ends (T.88 7.2.7):
// after the end marker (0xFFAC for arithmetic, 0x0000 for MMR data) and the 4-byte row
// count that follows it. Returns the length, or the whole rest when there is no marker.
size_t unknownGenericLength(std::span<const uint8_t> data) {
  // Region information (17 bytes) and the flags byte come first; with less there are no flags to
  // choose a marker by.
  if (data.size() < 18) {
    return data.size();
  }
  const bool mmr = data[17] & 1;
  const int gbTemplate = (data[17] >> 1) & 3;
  const bool extTemplate = (data[17] >> 4) & 1;
  // The search starts behind the adaptive pixel coordinates, two bytes per pixel, because these
  // could contain the marker's values. Template 0 starts at 18 + 8 = 26, its extended form with
  // twelve pixels at 18 + 24 = 42.
  const size_t start =
      18 + (mmr ? 0 : 2 * JBIG2GenericRegion::AdaptivePixelCount(gbTemplate, extTemplate));
  for (size_t i = start; i + 6 <= data.size(); ++i) {
    if (mmr ? (data[i] == 0x00 && data[i + 1] == 0x00) : (data[i] == 0xFF && data[i + 1] == 0xAC)) {
      return i + 6;
    }
  }
  return data.size();
}

}  // namespace

JBIG2Decoder::JBIG2Decoder(std::span<const uint8_t> data, std::span<const uint8_t> globals)
    : FJBIG2Stream(data), FGlobalCTX(globals) {}

JBIG2Decoder::~JBIG2Decoder() = default;

bool JBIG2Decoder::Decode() {
  FBudget = std::make_unique<JBIG2Budget>(FPixelLimit);
  try {
    // Globals go first because the indexes keep the first segment of a given number: a global one
    // wins over a page 0 segment with the same number in the page stream.
    ParseSegments(FGlobalCTX, true);
    ParseSegments(FJBIG2Stream, false);
    DecodePage();
  } catch (const JBIG2Error& e) {
    FError = e.what();
    return false;
  }
  return true;
}

// T.88 7.2: segment headers of the embedded organisation.
void JBIG2Decoder::ParseSegments(std::span<const uint8_t> data, bool global) {
  size_t pos = 0;
  // pos never passes the end, as a segment longer than the data ends the loop, so the subtraction
  // cannot wrap. Up to three trailing bytes are ignored.
  while (data.size() - pos >= 4) {
    JBIG2Reader r(data.subspan(pos), kHeaderError);
    auto seg = std::make_unique<JBIG2SegmentHeader>();
    seg->SegmentNr = r.U32();
    const uint8_t flags = r.U8();
    seg->RetainFlag = (flags & 0x80) != 0;
    const bool longPage = (flags & 0x40) != 0;
    seg->SegmentType = flags & 0x3F;
    const uint8_t countByte = r.U8();
    uint32_t count = countByte >> 5;
    if (count == 7) {
      // The value 7 marks the long form: the low 29 bits of four bytes hold the count, and one
      // retain bit per referred segment plus one for this segment follow. In whole bytes that is
      // (count + 8) / 8, so 7 references take 1 byte and 8 take 2.
      count = (static_cast<uint32_t>(countByte & 0x1F) << 24) | (uint32_t{r.U8()} << 16);
      count |= r.U16();
      r.Skip((static_cast<size_t>(count) + 8) / 8);
    } else if (count > 4) {
      throw JBIG2Error(kHeaderError);
    }
    // The width of a reference follows from this segment's own number, since references point to
    // lower numbers: segment 256 still uses one byte, 257 uses two.
    const size_t refSize = seg->SegmentNr <= 256 ? 1 : seg->SegmentNr <= 65536 ? 2 : 4;
    // Compared with the bytes left before reserve, so that a short header cannot demand memory for
    // millions of references.
    if (count > r.Remaining() / refSize) {
      throw JBIG2Error(kHeaderError);
    }
    seg->RtSegments.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      seg->RtSegments.push_back(refSize == 1 ? r.U8() : refSize == 2 ? r.U16() : r.U32());
    }
    seg->PageAssociation = longPage ? r.U32() : r.U8();
    seg->DataLength = r.U32();
    const size_t dataStart = pos + r.Position();
    std::span<const uint8_t> rest = data.subspan(dataStart);
    // The length found goes into a local; DataLength keeps 0xFFFFFFFF, which tells
    // DecodeGenericRegion that a row count ends the data.
    size_t length = seg->DataLength;
    if (seg->DataLength == 0xFFFFFFFF) {
      if (seg->SegmentType != kGenericImmediate && seg->SegmentType != kGenericImmediateLossless) {
        throw JBIG2Error(kHeaderError);
      }
      length = unknownGenericLength(rest);
    }
    // A segment cut short by the end of the stream keeps the bytes there are; it is still
    // registered before the loop ends.
    seg->Data = rest.first(std::min(length, rest.size()));
    seg->Global = global || seg->PageAssociation == 0;
    const uint8_t type = seg->SegmentType;
    // The header lives on the heap and FSegments owns it, so this pointer stays valid while the
    // vector grows.
    JBIG2SegmentHeader* p = seg.get();
    FSegments.push_back(std::move(seg));
    if (p->Global) {
      FGlobals.emplace(p->SegmentNr, p);
    } else {
      FPages[p->PageAssociation].emplace(p->SegmentNr, p);
    }
    if (type == kEndOfFile || length > rest.size()) {
      break;
    }
    pos = dataStart + length;
  }
}

// A page's own segment hides a global one of the same number.
JBIG2SegmentHeader* JBIG2Decoder::Find(uint32_t segmentNr, uint32_t page) {
  if (auto pit = FPages.find(page); pit != FPages.end()) {
    if (auto it = pit->second.find(segmentNr); it != pit->second.end()) {
      return it->second;
    }
  }
  if (auto it = FGlobals.find(segmentNr); it != FGlobals.end()) {
    return it->second;
  }
  return nullptr;
}

// The referred-to segments, each decoded; a missing one is an error.
std::vector<JBIG2SegmentHeader*> JBIG2Decoder::Referred(const JBIG2SegmentHeader& s) {
  std::vector<JBIG2SegmentHeader*> out;
  for (uint32_t nr : s.RtSegments) {
    JBIG2SegmentHeader* r = Find(nr, s.PageAssociation);
    // Only a direct self-reference is caught here; longer loops run into the Decoding flag in
    // DecodeSegment.
    if (r == nullptr || r == &s) {
      throw JBIG2Error("referred segment " + std::to_string(nr) + " not found");
    }
    DecodeSegment(*r);
    out.push_back(r);
  }
  return out;
}

// The page wanted, or else the first page the stream describes: an embedded stream holds
// one page, but some writers associate its segments with a page number other than 1.
uint32_t JBIG2Decoder::PageToDecode() const {
  if (FPages.contains(FImageindex)) {
    return FImageindex;
  }
  // FSegments is in stream order, so this finds the page described first, not the one with the
  // lowest number.
  for (const auto& s : FSegments) {
    if (!s->Global && s->SegmentType == kPageInformation) {
      return s->PageAssociation;
    }
  }
  return FImageindex;
}

void JBIG2Decoder::DecodePage() {
  auto pit = FPages.find(PageToDecode());
  // A stream without a matching page is no error: Decode returns true and the page stays empty.
  if (pit == FPages.end()) {
    return;
  }
  auto& segments = pit->second;
  // Page information is read ahead of the regions whatever its segment number, because they are
  // composed onto the page it creates.
  for (auto& [nr, s] : segments) {
    if (s->SegmentType == kPageInformation) {
      ReadPageInformation(*s);
      break;
    }
  }
  if (!FHavePageInfo) {
    return;
  }
  // The map yields ascending segment numbers, and these, not the order in the stream, decide which
  // region is drawn later where regions overlap.
  for (auto& [nr, s] : segments) {
    const uint8_t t = s->SegmentType;
    if (isImmediateRegion(t)) {
      DecodeSegment(*s);
    } else if (t == kEndOfStripe) {
      JBIG2Reader r(s->Data);
      const uint32_t row = r.U32();
      // Rows count from 0, so an end of stripe at row 99 asks for 100 rows. The UINT32_MAX test
      // keeps row + 1 from wrapping to 0.
      if (FUnknownHeight && row < UINT32_MAX && row + 1 > FPage.Height()) {
        FBudget->Charge(static_cast<uint64_t>(FPage.Width()) * (row + 1 - FPage.Height()) / 8);
        FPage.GrowHeight(row + 1, FDefaultPixel);
      }
    } else if (t == kEndOfPage || t == kEndOfFile) {
      break;
    }
  }
}

// T.88 7.4.8.
void JBIG2Decoder::ReadPageInformation(const JBIG2SegmentHeader& s) {
  JBIG2Reader r(s.Data);
  const uint32_t width = r.U32();
  uint32_t height = r.U32();
  r.U32();  // resolutions
  r.U32();
  const uint8_t flags = r.U8();
  r.U16();  // striping information
  // Flags of 0x4C, for example, give a default pixel of 1, the default operator And (1) and
  // permission for regions to use their own operator.
  FDefaultPixel = (flags & 0x04) != 0;
  FDefaultOp = (flags >> 3) & 3;
  FOverrideOp = (flags & 0x40) != 0;
  // A page of unknown height starts with no rows; end-of-stripe segments and placed regions extend
  // it.
  FUnknownHeight = height == 0xFFFFFFFF;
  if (FUnknownHeight) {
    height = 0;
  }
  if (static_cast<uint64_t>(width) * height > JBIG2Bitmap::kMaxPixels) {
    throw JBIG2Error("page too large");
  }
  // Page memory costs an eighth of a unit per pixel, charged before it is allocated: the largest
  // page of 2^28 pixels takes 2^25 units.
  FBudget->Charge(static_cast<uint64_t>(width) * height / 8);
  FPage = JBIG2Bitmap(width, height, FDefaultPixel);
  FHavePageInfo = true;
}

void JBIG2Decoder::DecodeSegment(JBIG2SegmentHeader& s) {
  if (s.Decoded) {
    return;
  }
  // Decoding is still set when a chain of references comes back to this segment. The exception
  // ends the whole Decode, so neither the flag nor FDepth is restored on that path.
  if (s.Decoding || FDepth >= kMaxDepth) {
    throw JBIG2Error("segments refer to each other in a loop");
  }
  s.Decoding = true;
  ++FDepth;
  switch (s.SegmentType) {
    case kSymbolDictionary:
      DecodeSymbolDictionary(s);
      break;
    case kTextIntermediate:
    case kTextImmediate:
    case kTextImmediateLossless:
      DecodeTextRegion(s);
      break;
    case kPatternDictionary:
      DecodePatternDictionary(s);
      break;
    case kHalftoneIntermediate:
    case kHalftoneImmediate:
    case kHalftoneImmediateLossless:
      DecodeHalftoneRegion(s);
      break;
    case kGenericIntermediate:
    case kGenericImmediate:
    case kGenericImmediateLossless:
      DecodeGenericRegion(s);
      break;
    case kRefinementIntermediate:
    case kRefinementImmediate:
    case kRefinementImmediateLossless:
      DecodeRefinementRegion(s);
      break;
    case kCodeTable:
      DecodeCodeTable(s);
      break;
    default:
      throw JBIG2Error("segment type " + std::to_string(s.SegmentType) + " cannot be referred to");
  }
  --FDepth;
  s.Decoding = false;
  s.Decoded = true;
}

void JBIG2Decoder::ComposeRegion(const JBIG2Bitmap& region,
                                 uint32_t x,
                                 uint32_t y,
                                 uint8_t regionOp) {
  if (!FHavePageInfo) {
    return;
  }
  // Without the override flag the region's operator is ignored. Callers pass three bits, so 5 to 7
  // can occur and become Or; Replace can come only from a region, as the page default has two
  // bits.
  uint8_t op = FOverrideOp ? regionOp : FDefaultOp;
  if (op > 4) {
    op = 0;
  }
  if (FUnknownHeight) {
    // Summed in 64 bits because y plus the height can exceed 32. A region of 20 rows at y = 90
    // extends a page of 100 rows to 110.
    const uint64_t bottom = static_cast<uint64_t>(y) + region.Height();
    if (bottom > FPage.Height()) {
      if (bottom > UINT32_MAX) {
        throw JBIG2Error("page too large");
      }
      FBudget->Charge(static_cast<uint64_t>(FPage.Width()) * (bottom - FPage.Height()) / 8);
      FPage.GrowHeight(static_cast<uint32_t>(bottom), FDefaultPixel);
    }
  }
  FPage.Compose(region, x, y, static_cast<JBIG2ComposeOp>(op));
}

// T.88 7.4.6.
void JBIG2Decoder::DecodeGenericRegion(JBIG2SegmentHeader& s) {
  JBIG2Reader r(s.Data);
  // The size check waits for CheckSize below, because the height of a region of unknown length is
  // settled only by its row count.
  JBIG2RegionInfo ri = JBIG2RegionInfo::ReadUnchecked(r);
  const uint8_t flags = r.U8();
  JBIG2GenericRegionParams p;
  p.MMR = flags & 1;
  p.GBTEMPLATE = (flags >> 1) & 3;
  p.TPGDON = (flags >> 3) & 1;
  p.EXTTEMPLATE = (flags >> 4) & 1;
  if (!p.MMR) {
    const int n = 2 * JBIG2GenericRegion::AdaptivePixelCount(p.GBTEMPLATE, p.EXTTEMPLATE);
    for (int i = 0; i < n; ++i) {
      p.GBAT[static_cast<size_t>(i)] = r.I8();
    }
  }
  std::span<const uint8_t> data = r.Rest();
  if (s.DataLength == 0xFFFFFFFF) {
    // The row count after the end marker gives the height (T.88 7.4.6.4).
    if (data.size() >= 4) {
      JBIG2Reader tail(data.last(4));
      // The row count can lower the declared height but not raise it.
      ri.Height = std::min(ri.Height, tail.U32());
    }
  }
  ri.CheckSize();
  p.GBW = ri.Width;
  p.GBH = ri.Height;
  // The extended template's twelve adaptive pixels make a pixel take about twice as long.
  const bool extended = !p.MMR && p.GBTEMPLATE == 0 && p.EXTTEMPLATE;
  // Charged before the bitmap is allocated: 100 × 10 pixels cost (100 + 8) × (10 + 1) = 1188
  // units, or 2376 with the extended template.
  FBudget->Charge(JBIG2Budget::Area(p.GBW, p.GBH) * (extended ? 2 : 1));
  JBIG2Bitmap bitmap;
  if (p.MMR) {
    bitmap = JBIG2GenericRegion::DecodeMMR(p.GBW, p.GBH, data);
  } else {
    JBIG2ArithmeticDecoder decoder(data);
    JBIG2ArithContexts contexts(JBIG2GenericRegion::ContextCount(p.GBTEMPLATE));
    bitmap = JBIG2GenericRegion::DecodeArith(p, decoder, contexts);
  }
  if (s.SegmentType == kGenericIntermediate) {
    s.Result.emplace();
    s.Result->Region = std::make_unique<JBIG2Bitmap>(std::move(bitmap));
  } else {
    ComposeRegion(bitmap, ri.X, ri.Y, ri.Flags & 7);
  }
}

// T.88 7.4.7.
void JBIG2Decoder::DecodeRefinementRegion(JBIG2SegmentHeader& s) {
  JBIG2Reader r(s.Data);
  const JBIG2RegionInfo ri = JBIG2RegionInfo::Read(r);
  const uint8_t flags = r.U8();
  JBIG2RefinementParams p;
  p.GRTEMPLATE = flags & 1;
  p.TPGRON = (flags >> 1) & 1;
  // Template 1 has no adaptive pixels. For template 0 the coordinates must be consumed here so
  // that Rest() begins at the arithmetic data.
  if (p.GRTEMPLATE == 0) {
    for (auto& a : p.GRAT) {
      a = r.I8();
    }
  }
  p.GRW = ri.Width;
  p.GRH = ri.Height;
  auto refs = Referred(s);
  // Declared at this level because GRREFERENCE may point to it until decoding is done.
  JBIG2Bitmap pageReference;
  if (!refs.empty()) {
    // Only the first reference is used, and it must have left a region; a dictionary in that place
    // is an error.
    if (!refs[0]->Result || !refs[0]->Result->Region) {
      throw JBIG2Error("refinement refers to no region");
    }
    p.GRREFERENCE = refs[0]->Result->Region.get();
  } else {
    // Without a referred region the page itself, where the region lies, is refined.
    pageReference = FPage.Crop(ri.X, ri.Y, ri.Width, ri.Height);
    p.GRREFERENCE = &pageReference;
  }
  FBudget->ChargeArea(p.GRW, p.GRH);
  JBIG2ArithmeticDecoder decoder(r.Rest());
  JBIG2ArithContexts contexts(JBIG2RefinementRegion::ContextCount(p.GRTEMPLATE));
  JBIG2Bitmap bitmap = JBIG2RefinementRegion::Decode(p, decoder, contexts);
  if (s.SegmentType == kRefinementIntermediate) {
    s.Result.emplace();
    s.Result->Region = std::make_unique<JBIG2Bitmap>(std::move(bitmap));
  } else {
    ComposeRegion(bitmap, ri.X, ri.Y, ri.Flags & 7);
  }
}

void JBIG2Decoder::DecodeSymbolDictionary(JBIG2SegmentHeader& s) {
  auto refs = Referred(s);
  std::vector<std::shared_ptr<const JBIG2Bitmap>> inputs;
  std::vector<const JBIG2HuffmanTable*> tables;
  const JBIG2SymbolContexts* inherited = nullptr;
  // Symbols and tables are each gathered in the order of the references, which fixes their
  // positions in the lists handed to the decoder.
  for (JBIG2SegmentHeader* r : refs) {
    if (!r->Result) {
      continue;
    }
    if (r->Result->IsSymbolDictionary) {
      CheckSymbolCount(inputs.size() + r->Result->Symbols.size());
      inputs.insert(inputs.end(), r->Result->Symbols.begin(), r->Result->Symbols.end());
      // Each dictionary overwrites this, so the contexts are those of the last one referred to,
      // even if it holds none.
      inherited = r->Result->Contexts.get();
    } else if (r->Result->Table) {
      tables.push_back(r->Result->Table.get());
    }
  }
  s.Result = JBIG2SymbolDictionary::Decode(s.Data, inputs, tables, inherited, *FBudget);
}

void JBIG2Decoder::DecodeTextRegion(JBIG2SegmentHeader& s) {
  auto refs = Referred(s);
  std::vector<std::shared_ptr<const JBIG2Bitmap>> symbols;
  std::vector<const JBIG2HuffmanTable*> tables;
  for (JBIG2SegmentHeader* r : refs) {
    if (!r->Result) {
      continue;
    }
    if (r->Result->IsSymbolDictionary) {
      CheckSymbolCount(symbols.size() + r->Result->Symbols.size());
      // This copies shared pointers, so the text region uses the dictionaries' bitmaps without
      // duplicating them.
      symbols.insert(symbols.end(), r->Result->Symbols.begin(), r->Result->Symbols.end());
    } else if (r->Result->Table) {
      tables.push_back(r->Result->Table.get());
    }
  }
  JBIG2Reader reader(s.Data);
  const JBIG2RegionInfo ri = JBIG2RegionInfo::Read(reader);
  JBIG2Bitmap bitmap = JBIG2TextRegion::DecodeSegment(ri, reader, symbols, tables, *FBudget);
  if (s.SegmentType == kTextIntermediate) {
    s.Result.emplace();
    s.Result->Region = std::make_unique<JBIG2Bitmap>(std::move(bitmap));
  } else {
    ComposeRegion(bitmap, ri.X, ri.Y, ri.Flags & 7);
  }
}

void JBIG2Decoder::DecodePatternDictionary(JBIG2SegmentHeader& s) {
  // No call to Referred here: patterns are decoded from the segment's own data alone.
  s.Result = JBIG2HalftoneRegion::DecodePatternDictionary(s.Data, *FBudget);
}

void JBIG2Decoder::DecodeHalftoneRegion(JBIG2SegmentHeader& s) {
  auto refs = Referred(s);
  const JBIG2SegmentResult* patterns = nullptr;
  for (JBIG2SegmentHeader* r : refs) {
    if (r->Result && r->Result->IsPatternDictionary) {
      // With several pattern dictionaries the last one counts. The pointer leads into that
      // segment's Result, which FSegments keeps alive.
      patterns = &*r->Result;
    }
  }
  if (patterns == nullptr) {
    throw JBIG2Error("halftone region without pattern dictionary");
  }
  JBIG2Reader reader(s.Data);
  const JBIG2RegionInfo ri = JBIG2RegionInfo::Read(reader);
  JBIG2Bitmap bitmap = JBIG2HalftoneRegion::DecodeSegment(ri, reader, patterns->Symbols, *FBudget);
  if (s.SegmentType == kHalftoneIntermediate) {
    s.Result.emplace();
    s.Result->Region = std::make_unique<JBIG2Bitmap>(std::move(bitmap));
  } else {
    ComposeRegion(bitmap, ri.X, ri.Y, ri.Flags & 7);
  }
}

void JBIG2Decoder::DecodeCodeTable(JBIG2SegmentHeader& s) {
  s.Result.emplace();
  // Symbol dictionaries and text regions that refer to this segment pick the table up from its
  // result.
  s.Result->Table = JBIG2HuffmanTable::ReadCodeTable(s.Data);
}

}  // namespace vandrel::codecs
