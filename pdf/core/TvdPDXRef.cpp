#include "TvdPDXRef.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <tuple>

#include "TvdObjectStream.h"
#include "TvdPDArray.h"
#include "TvdPDExceptions.h"
#include "TvdPDFFaultTolerance.h"
#include "TvdPDParser.h"
#include "TvdPDStream.h"

namespace vandrel::pdf {

namespace {

bool IsWordByte(int c) {
  return TvdPDLexer::IsRegular(c);
}

// Position of the last "startxref" (any letter case) standing as a word, or npos:
// an incremental update appends its own, and the newest one leads to the newest
// cross-reference section.
size_t FindStartxrefWord(std::string_view text) {
  static constexpr std::string_view kWord = "startxref";
  for (size_t i = text.size() < kWord.size() ? 0 : text.size() - kWord.size() + 1; i-- > 0;) {
    bool match = true;
    for (size_t k = 0; k < kWord.size() && match; ++k) {
      match = std::tolower(static_cast<unsigned char>(text[i + k])) == kWord[k];
    }
    if (!match) {
      continue;
    }
    bool before = i == 0 || !IsWordByte(static_cast<unsigned char>(text[i - 1]));
    bool after = i + kWord.size() == text.size() ||
                 !IsWordByte(static_cast<unsigned char>(text[i + kWord.size()]));
    if (before && after) {
      return i;
    }
  }
  return std::string_view::npos;
}

int64_t ParseStartxrefValue(std::string_view text, size_t wordPos) {
  size_t p = wordPos + 10;
  auto isSkip = [](char c) { return c == 0 || c == 9 || c == 10 || c == 13 || c == 32; };
  while (p < text.size() && isSkip(text[p])) {
    ++p;
  }
  size_t e = p;
  while (e < text.size() && text[e] != 0 && text[e] != 9 && text[e] != 10 && text[e] != 13) {
    ++e;
  }
  std::string_view digits = text.substr(std::min(p, text.size()), e - std::min(p, e));
  while (!digits.empty() && digits.back() == ' ') {
    digits.remove_suffix(1);
  }
  if (digits.empty() || digits.size() > 18) {
    return 0;
  }
  int64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') {
      return 0;
    }
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

TvdPDXRef::TvdPDXRef(TvdPDObjectResolver* AParentDoc, TvdBaseStream* AStream)
    : FParentDoc(AParentDoc), FStream(AStream) {
  // No file can hold more objects than it has bytes, but producers number sparsely: a
  // small file may use object numbers in the hundreds of thousands. The bound keeps
  // malformed counts from allocating without limit (2^21 entries cost about 25 MB).
  uint64_t size = AStream ? AStream->GetSize() : 0;
  FMaxEntries = std::max<uint64_t>(size, uint64_t{1} << 21);
}

TvdPDXRef::~TvdPDXRef() = default;

std::optional<int64_t> TvdPDXRef::LookupEndstream(int64_t Start) const {
  auto it = FEndstreams.upper_bound(Start);
  if (it == FEndstreams.begin()) {
    return std::nullopt;
  }
  --it;  // the nearest search that started at or before Start
  if (it->second < 0 || Start <= it->second) {
    return it->second;
  }
  return std::nullopt;
}

void TvdPDXRef::RememberEndstream(int64_t Start, int64_t Found) {
  FEndstreams[Start] = Found;
}

bool TvdPDXRef::IsEntryFree(size_t Index) const {
  return Index >= FEntries.size() || FEntries[Index].FEntryType == TvdPDXRefEntrytype::xeFree;
}

bool TvdPDXRef::EnsureSize(uint64_t Count) {
  if (Count > FMaxEntries || Count > static_cast<uint64_t>(INT32_MAX)) {
    return false;
  }
  if (FEntries.size() < Count) {
    uint64_t newSize = std::max<uint64_t>(FEntries.size(), 1024);
    while (newSize < Count) {
      newSize *= 2;
    }
    FEntries.resize(static_cast<size_t>(std::min(newSize, std::max(Count, FMaxEntries))));
  }
  return true;
}

void TvdPDXRef::DefineEntry(size_t Index,
                            TvdPDXRefEntrytype AType,
                            uint32_t AOffset,
                            uint32_t AGen,
                            bool AReplace) {
  if (Index >= FEntries.size() && !EnsureSize(uint64_t{Index} + 1)) {
    return;
  }
  TvdPDXRefEntry& e = FEntries[Index];
  if (e.FDefined && !AReplace) {
    return;  // the newest section's definition stands
  }
  e.FDefined = true;
  e.FEntryType = AType;
  e.FOffset = AOffset;
  e.FGenNum = AGen;
}

int64_t TvdPDXRef::GetStartXref() {
  if (FStartXref) {
    return *FStartXref;
  }
  const uint64_t size = FStream->GetSize();
  if (size == 0) {
    throw ExInvalidPDFFile();
  }
  auto readWindow = [&](uint64_t start, uint64_t length) {
    auto sub = FStream->MakeSubStream(start, length, true);
    sub->Reset();
    auto bytes = sub->ReadAll();
    return std::string(bytes.begin(), bytes.end());
  };
  uint64_t first = size > 1024 ? size - 1024 : 0;
  std::string window = readWindow(first, size - first);
  size_t pos = FindStartxrefWord(window);
  if (pos == std::string::npos && window.size() >= 1023) {
    for (uint64_t i = 2; i <= 1024 && i * 994 < size; ++i) {
      window = readWindow(size - i * 994, 1024);
      pos = FindStartxrefWord(window);
      if (pos != std::string::npos) {
        break;
      }
    }
  }
  FStartXref = pos == std::string::npos ? 0 : ParseStartxrefValue(window, pos);
  return *FStartXref;
}

bool TvdPDXRef::GenerateTable() {
  TableScope busy(*this);
  int64_t offset = GetStartXref();
  std::set<int64_t> visited;
  for (;;) {
    if (!visited.insert(offset).second) {
      // A Prev chain that comes back to a section already read ends here. The sections
      // it skipped are unknown, so the table counts as damaged and is rebuilt.
      FOk = false;
      break;
    }
    std::optional<int64_t> prev = ReadSection(offset);
    if (!FOk || !FTrailerDict || !prev) {
      break;
    }
    offset = *prev;
  }
  if (!FOk || !FTrailerDict || !RootIsListed()) {
    // A trailer that survived a missing or empty table is no table: the objects it
    // names are found by scanning.
    FOk = false;
    TvdPDFFaultTolerance::ReConstructXRefTable(*FStream, *this);
  }
  return FOk;
}

bool TvdPDXRef::RootIsListed() const {
  auto* root = FTrailerDict ? FTrailerDict->LookupRefObj("Root") : nullptr;
  if (root == nullptr || !root->IsIndirectRef()) {
    return root != nullptr;
  }
  int32_t num = root->GetObjNumber();
  return num >= 0 && !IsEntryFree(IndexOf(num));
}

std::optional<int64_t> TvdPDXRef::ReadSection(int64_t Offset) {
  if (Offset < 0 || static_cast<uint64_t>(Offset) >= FStream->GetSize()) {
    FOk = false;
    return std::nullopt;
  }
  auto sub = FStream->MakeSubStream(static_cast<uint64_t>(Offset), 0, false);
  sub->Reset();
  TvdPDParser parser(this, std::make_unique<TvdPDLexer>(std::move(sub)), true);
  auto first = parser.GetObject();
  if (first->IsCommand()) {
    return ReadClassicTable(parser, std::move(first));
  }
  if (first->IsInteger()) {
    auto gen = parser.GetObject();
    auto kw = parser.GetObject();
    if (gen->IsInteger() && kw->IsCommand("obj")) {
      auto obj = parser.GetObject();
      if (obj->IsStream()) {
        return ReadXRefStream(*obj);
      }
    }
  }
  FOk = false;
  return std::nullopt;
}

std::optional<int64_t> TvdPDXRef::ReadClassicTable(TvdPDParser& Parser,
                                                   std::unique_ptr<TvdPDBaseObject> First) {
  auto fail = [&]() -> std::optional<int64_t> {
    FOk = false;
    return std::nullopt;
  };
  std::unique_ptr<TvdPDBaseObject> tok = std::move(First);
  for (;; tok.reset()) {
    if (!tok) {
      tok = Parser.GetObject();
    }
    if (tok->IsCommand("xref")) {
      continue;
    }
    if (tok->IsCommand("trailer")) {
      break;
    }
    auto* firstNum = As<TvdPDInteger>(tok.get());
    if (firstNum == nullptr) {
      return fail();
    }
    auto countObj = Parser.GetObject();
    auto* countNum = As<TvdPDInteger>(countObj.get());
    if (countNum == nullptr) {
      return fail();
    }
    int64_t first = firstNum->GetValue();
    int64_t count = countNum->GetValue();
    if (first < 0 || count < 0 || first + count > INT32_MAX ||
        !EnsureSize(static_cast<uint64_t>(first + count))) {
      return fail();
    }
    if (FXRefEntriesCount == 0 && first == 1) {
      FFirstSubsectionAt1 = true;
    }
    ++FXRefEntriesCount;
    for (int64_t i = 0; i < count; ++i) {
      auto off = Parser.GetObject();
      auto gen = Parser.GetObject();
      auto kw = Parser.GetObject();
      auto* o = As<TvdPDInteger>(off.get());
      auto* g = As<TvdPDInteger>(gen.get());
      bool inUse = kw->IsCommand("n");
      if (!o || !g || (!inUse && !kw->IsCommand("f"))) {
        return fail();
      }
      if (i == 0 && FXRefEntriesCount == 1 && first == 1) {
        FFirstListedFree = !inUse;
      }
      DefineEntry(static_cast<size_t>(first + i),
                  inUse ? TvdPDXRefEntrytype::xeUnCompressed : TvdPDXRefEntrytype::xeFree,
                  static_cast<uint32_t>(o->GetValue()), static_cast<uint32_t>(g->GetValue()),
                  false);
    }
  }
  auto trailerObj = Parser.GetObject();
  auto* trailer = As<TvdPDDictionary>(trailerObj.get());
  if (trailer == nullptr) {
    return fail();
  }
  std::optional<int64_t> prev;
  if (auto* p = As<TvdPDInteger>(trailer->LookupRefObj("Prev"))) {
    prev = p->GetValue();
  }
  auto* xrefStm = As<TvdPDInteger>(trailer->LookupRefObj("XRefStm"));
  int64_t xrefStmAt = xrefStm ? xrefStm->GetValue() : -1;
  if (!FTrailerDict) {
    trailerObj.release();
    FTrailerDict.reset(trailer);
  }
  if (xrefStmAt >= 0 && !ReadXRefStreamAt(xrefStmAt)) {
    return fail();
  }
  return prev;
}

bool TvdPDXRef::ReadXRefStreamAt(int64_t Offset) {
  if (static_cast<uint64_t>(Offset) >= FStream->GetSize()) {
    return false;
  }
  auto sub = FStream->MakeSubStream(static_cast<uint64_t>(Offset), 0, false);
  sub->Reset();
  TvdPDParser parser(this, std::make_unique<TvdPDLexer>(std::move(sub)), true);
  auto num = parser.GetObject();
  auto gen = parser.GetObject();
  auto kw = parser.GetObject();
  if (!num->IsInteger() || !gen->IsInteger() || !kw->IsCommand("obj")) {
    return false;
  }
  auto obj = parser.GetObject();
  bool wasOk = FOk;
  FOk = true;
  ReadXRefStream(*obj);
  bool ok = FOk;
  FOk = wasOk && ok;
  return ok;
}

std::optional<int64_t> TvdPDXRef::ReadXRefStream(TvdPDBaseObject& Obj) {
  auto fail = [&]() -> std::optional<int64_t> {
    FOk = false;
    return std::nullopt;
  };
  auto* stream = As<TvdPDStream>(&Obj);
  if (stream == nullptr) {
    return fail();
  }
  FWriteAsStream = true;
  TvdPDDictionary* dict = stream->GetDict();
  auto* sizeObj = As<TvdPDInteger>(dict->LookupRefObj("Size"));
  auto* w = As<TvdPDArray>(dict->LookupRefObj("W"));
  // Size is only a hint: the rows themselves say which numbers they define.
  if (sizeObj == nullptr || w == nullptr || w->GetLength() < 3 || sizeObj->GetValue() < 0) {
    return fail();
  }
  int widths[3];
  for (size_t i = 0; i < 3; ++i) {
    auto* wi = As<TvdPDInteger>(w->GetRefObj(i));
    // Non-integer or oversized widths cannot describe a row.
    if (wi == nullptr || wi->GetValue() < 0 || wi->GetValue() > 8) {
      return fail();
    }
    widths[i] = static_cast<int>(wi->GetValue());
  }
  std::vector<std::pair<int64_t, int64_t>> ranges;
  if (auto* index = As<TvdPDArray>(dict->LookupRefObj("Index"))) {
    for (size_t i = 0; i + 1 < index->GetLength(); i += 2) {
      auto* f = As<TvdPDInteger>(index->GetRefObj(i));
      auto* c = As<TvdPDInteger>(index->GetRefObj(i + 1));
      if (!f || !c || f->GetValue() < 0 || c->GetValue() < 0) {
        return fail();
      }
      ranges.emplace_back(f->GetValue(), c->GetValue());
    }
  } else {
    ranges.emplace_back(0, sizeObj->GetValue());
  }
  stream->Reset();
  TvdStream* data = stream->GetStream();
  auto field = [&](int width, bool& ended) -> int64_t {
    uint64_t v = 0;
    for (int i = 0; i < width; ++i) {
      int c = data->GetChar();
      if (c < 0) {
        ended = true;
        return 0;
      }
      v = (v << 8) | static_cast<uint64_t>(c);
    }
    return static_cast<int64_t>(v);
  };
  bool ended = false;
  for (auto [first, count] : ranges) {
    if (first + count > INT32_MAX || !EnsureSize(static_cast<uint64_t>(first + count))) {
      return fail();
    }
    for (int64_t i = 0; i < count && !ended; ++i) {
      int64_t type = widths[0] == 0 ? 1 : field(widths[0], ended);
      int64_t f2 = field(widths[1], ended);
      int64_t f3 = field(widths[2], ended);
      if (ended) {
        break;
      }
      auto index = static_cast<size_t>(first + i);
      if (FEntries[index].FDefined) {
        continue;
      }
      if (type < 0 || type > 2) {
        return fail();
      }
      static constexpr TvdPDXRefEntrytype kTypes[] = {TvdPDXRefEntrytype::xeFree,
                                                      TvdPDXRefEntrytype::xeUnCompressed,
                                                      TvdPDXRefEntrytype::xeCompressed};
      DefineEntry(index, kTypes[type], static_cast<uint32_t>(f2), static_cast<uint32_t>(f3), false);
    }
  }
  if (ended) {
    // Rows are missing (data cut short, or a filter that cannot decode it): the objects
    // they would have placed are found by the rebuild.
    return fail();
  }
  std::optional<int64_t> prev;
  if (auto* p = As<TvdPDInteger>(dict->LookupRefObj("Prev"))) {
    prev = p->GetValue();
  }
  if (!FTrailerDict) {
    FTrailerDict.reset(static_cast<TvdPDDictionary*>(dict->Clone().release()));
  }
  return prev;
}

std::vector<int32_t> TvdPDXRef::GetObjectNumbers() const {
  struct Item {
    bool compressed;
    uint32_t where;  // file offset, or object stream number
    uint32_t index;
    int32_t num;
  };
  std::vector<Item> items;
  size_t shift = IndexOf(0);
  // Object 0 heads the free list and is never a real object.
  for (size_t i = shift + 1; i < FEntries.size(); ++i) {
    const TvdPDXRefEntry& e = FEntries[i];
    if (e.FDefined && e.FEntryType != TvdPDXRefEntrytype::xeFree) {
      bool compressed = e.FEntryType == TvdPDXRefEntrytype::xeCompressed;
      items.push_back(
          {compressed, e.FOffset, compressed ? e.FGenNum : 0, static_cast<int32_t>(i - shift)});
    }
  }
  // Reading order: objects in the file by offset, then each object stream's objects
  // together, so that every object stream is unpacked once.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return std::tie(a.compressed, a.where, a.index, a.num) <
           std::tie(b.compressed, b.where, b.index, b.num);
  });
  std::vector<int32_t> out;
  out.reserve(items.size());
  for (const Item& it : items) {
    out.push_back(it.num);
  }
  return out;
}

size_t TvdPDXRef::IndexOf(int32_t ANum) const {
  // A file whose only subsection says "1 n" but lists object 0's free entry first: the
  // entries are shifted by one.
  bool shifted = !FRebuilt && FXRefEntriesCount == 1 && FFirstSubsectionAt1 && FFirstListedFree;
  return static_cast<size_t>(ANum) + (shifted ? 1 : 0);
}

TvdPDXRef::FetchScope::FetchScope(TvdPDXRef& AXRef, int32_t ANum)
    : FXRef(AXRef), FEntered(AXRef.CanFetch(ANum)) {
  if (FEntered) {
    FXRef.FFetching.push_back(ANum);
  }
}

TvdPDXRef::FetchScope::~FetchScope() {
  if (FEntered) {
    FXRef.FFetching.pop_back();
  }
}

bool TvdPDXRef::CanFetch(int32_t ANum) const {
  return FTableBusy == 0 && FFetching.size() < kMaxFetchDepth &&
         std::find(FFetching.begin(), FFetching.end(), ANum) == FFetching.end();
}

std::unique_ptr<TvdPDBaseObject> TvdPDXRef::Fetch(int32_t ANum) {
  if (FStream == nullptr) {
    throw ExInvalidStream();
  }
  FetchScope scope(*this, ANum);
  if (!scope) {
    return std::make_unique<TvdPDNull>();
  }
  return FetchRetrying(ANum);
}

std::unique_ptr<TvdPDBaseObject> TvdPDXRef::FetchRetrying(int32_t ANum) {
  auto obj = FetchOnce(ANum);
  if (obj->IsError() && !FRebuilt && ANum >= 0 && IndexOf(ANum) < FEntries.size() &&
      FEntries[IndexOf(ANum)].FEntryType == TvdPDXRefEntrytype::xeUnCompressed) {
    auto trailer = FTrailerDict ? FTrailerDict->Clone() : nullptr;
    try {
      TvdPDFFaultTolerance::ReConstructXRefTable(*FStream, *this);
    } catch (const EPDFProcessor&) {
      // Keep the trailer read before; the entries found by the scan stay.
      if (!FTrailerDict && trailer) {
        FTrailerDict.reset(static_cast<TvdPDDictionary*>(trailer.release()));
      }
    }
    obj = FetchOnce(ANum);
  }
  return obj;
}

void TvdPDXRef::SetSecurityHandler(const TvdStandardSecurityHandler* AHandler) {
  FSecurity = AHandler;
  FObjectStream.reset();  // an object stream unpacked before was read undeciphered
}

std::unique_ptr<TvdPDBaseObject> TvdPDXRef::FetchOnce(int32_t ANum) {
  if (ANum < 0 || IndexOf(ANum) >= FEntries.size()) {
    return std::make_unique<TvdPDError>();
  }
  const TvdPDXRefEntry e = FEntries[IndexOf(ANum)];
  std::unique_ptr<TvdPDBaseObject> obj;
  uint32_t gen = 0;
  if (!e.FDefined) {
    return std::make_unique<TvdPDError>();
  }
  if (e.FEntryType == TvdPDXRefEntrytype::xeUnCompressed) {
    if (e.FOffset >= FStream->GetSize()) {
      return std::make_unique<TvdPDError>();
    }
    auto sub = FStream->MakeSubStream(e.FOffset, 0, false);
    sub->Reset();
    TvdPDParser parser(this, std::make_unique<TvdPDLexer>(std::move(sub)), true);
    parser.SetSecurityHandler(FSecurity);
    auto num = parser.GetObject();
    if (num->IsCommand()) {
      num = parser.GetObject();
    }
    auto g = parser.GetObject();
    auto kw = parser.GetObject();
    auto* n = As<TvdPDInteger>(num.get());
    auto* gi = As<TvdPDInteger>(g.get());
    if (!n || n->GetValue() != ANum || !gi || gi->GetValue() != e.FGenNum ||
        !kw->IsCommand("obj")) {
      return std::make_unique<TvdPDError>();
    }
    obj = parser.GetObject(ANum, e.FGenNum);
    if (obj->IsEOF()) {
      return std::make_unique<TvdPDError>();
    }
    gen = e.FGenNum;
  } else if (e.FEntryType == TvdPDXRefEntrytype::xeCompressed) {
    auto stmNum = static_cast<int32_t>(e.FOffset);
    if (!FObjectStream || FObjectStream->GetObjStrNum() != stmNum) {
      // Unpacking counts as fetching the object stream, so that anything reached while
      // it is read (its filter parameters, its N and First) cannot unpack it again.
      FetchScope scope(*this, stmNum);
      if (stmNum < 0 || !scope) {
        return std::make_unique<TvdPDError>();
      }
      auto unpacked = std::make_unique<TvdObjectStream>(*this, FetchRetrying(stmNum), stmNum);
      FObjectStream = std::move(unpacked);
    }
    obj = FObjectStream->GetObject(e.FGenNum, ANum);
  } else {
    return std::make_unique<TvdPDError>();
  }
  if (!obj->IsError()) {
    obj->SetObjNumber(ANum);
    obj->SetGenNumber(gen);
    if (auto* s = As<TvdPDStream>(obj.get())) {
      s->GetDict()->SetObjNumber(ANum);
      s->GetDict()->SetGenNumber(gen);
    }
  }
  return obj;
}

}  // namespace vandrel::pdf
