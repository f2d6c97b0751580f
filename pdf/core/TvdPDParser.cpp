#include "TvdPDParser.h"

#include <algorithm>
#include <cstring>

#include "TvdBaseStream.h"
#include "TvdFilterStream.h"
#include "TvdMemoryStream.h"
#include "TvdPDArray.h"
#include "TvdPDDictionary.h"
#include "TvdPDFilterManager.h"
#include "TvdPDStream.h"
#include "TvdPDXRef.h"
#include "TvdStandardSecurityHandler.h"

namespace vandrel::pdf {

namespace {

// Offset of the first "endstream" at or after Start in Base, or -1. Searches the
// stream's buffers in place (a memory stream hands out all of its bytes at once); only
// the few bytes that may start a keyword split between two buffers are carried over.
int64_t FindEndstream(const TvdBaseStream& Base, uint64_t Start) {
  static constexpr std::string_view kWord = "endstream";
  constexpr size_t kKeep = kWord.size() - 1;
  auto sub = Base.MakeSubStream(Start, 0, false);
  sub->Reset();
  std::string carry;
  uint64_t carryStart = Start;
  for (;;) {
    auto span = sub->Peek();
    if (span.empty()) {
      return -1;
    }
    std::string_view text(reinterpret_cast<const char*>(span.data()), span.size());
    if (!carry.empty()) {
      // A keyword that begins in the carried bytes ends within the first few of these.
      std::string joint = carry;
      joint.append(text.substr(0, std::min(text.size(), kKeep)));
      if (size_t hit = joint.find(kWord); hit != std::string::npos) {
        return static_cast<int64_t>(carryStart + hit);
      }
    }
    const uint64_t textStart = carryStart + carry.size();
    if (size_t hit = text.find(kWord); hit != std::string_view::npos) {
      return static_cast<int64_t>(textStart + hit);
    }
    sub->Consume(span.size());
    // The last bytes read, which may hold the start of a keyword split off.
    carry.append(text.substr(text.size() - std::min(text.size(), kKeep)));
    carry.erase(0, carry.size() > kKeep ? carry.size() - kKeep : 0);
    carryStart = textStart + text.size() - carry.size();
  }
}

}  // namespace

TvdPDParser::TvdPDParser(TvdPDXRef* AXRef, std::unique_ptr<TvdPDLexer> ALexer, bool AAllowStreams)
    : FXRef(AXRef), FLexer(std::move(ALexer)), FAllowStreams(AAllowStreams) {
  FDoc = FXRef ? FXRef->GetParentDoc() : nullptr;
  FNullToken.Obj = std::make_unique<TvdPDNull>();
  FNullToken.Offset = 0;
}

const TvdPDParser::Token& TvdPDParser::Peek(size_t Index) {
  while (FLook.size() <= Index) {
    if (FInlineImage != 0) {
      return FNullToken;
    }
    Token t;
    t.Obj = FLexer->GetObject();
    t.Offset = t.Obj->IsEOF() ? FLexer->GetPosition() : FLexer->GetCurrentObjOffset() - 1;
    if (t.Obj->IsCommand("ID")) {
      // The single whitespace after "ID" belongs to the keyword; the image data starts
      // right after it, and the lexer reads nothing more until "ID" is handed out.
      FLexer->SkipChar();
      FInlineImage = 1;
    }
    FLook.push_back(std::move(t));
  }
  return FLook[Index];
}

TvdPDParser::Token TvdPDParser::Take() {
  Peek(0);
  if (FLook.empty()) {
    return Token{std::make_unique<TvdPDNull>(), 0};
  }
  Token t = std::move(FLook.front());
  FLook.pop_front();
  if (FInlineImage == 1 && t.Obj->IsCommand("ID")) {
    FInlineImage = 2;
  }
  return t;
}

int64_t TvdPDParser::PeekOffset() {
  return Peek(0).Offset;
}

std::unique_ptr<TvdPDBaseObject> TvdPDParser::GetObject(int32_t AObjNum, uint32_t AGenNum) {
  if (FInlineImage == 2) {
    FLook.clear();
    FInlineImage = 0;
  }
  auto obj = Parse(0, AObjNum, AGenNum);
  if (FSecurity != nullptr && FSecurity->IsEncrypted(AObjNum)) {
    DecryptStrings(*obj, AObjNum, AGenNum, 0);
  }
  return obj;
}

void TvdPDParser::DecryptStrings(TvdPDBaseObject& Obj,
                                 int32_t AObjNum,
                                 uint32_t AGenNum,
                                 int Depth) {
  if (Depth > kMaxDepth) {
    return;
  }
  if (auto* s = As<TvdPDString>(&Obj)) {
    s->SetValue(FSecurity->DecryptString(s->GetBytes(), AObjNum, AGenNum), false);
    return;
  }
  if (auto* arr = As<TvdPDArray>(&Obj)) {
    for (size_t i = 0; i < arr->GetLength(); ++i) {
      DecryptStrings(*arr->GetRefObj(i), AObjNum, AGenNum, Depth + 1);
    }
    return;
  }
  TvdPDDictionary* dict = As<TvdPDDictionary>(&Obj);
  if (auto* stream = As<TvdPDStream>(&Obj)) {
    dict = stream->GetDict();
    if (dict->LookUpName("Type") == "XRef") {
      return;  // neither the stream nor its dictionary's strings are enciphered
    }
  }
  if (dict == nullptr) {
    return;
  }
  const std::string type = dict->LookUpName("Type");
  const bool signature = type == "Sig" || type == "DocTimeStamp" ||
                         (As<TvdPDArray>(dict->LookupRefObj("ByteRange")) != nullptr &&
                          As<TvdPDString>(dict->LookupRefObj("Contents")) != nullptr);
  for (size_t i = 0; i < dict->GetLength(); ++i) {
    if (signature && dict->GetKey(i) == "Contents") {
      continue;
    }
    DecryptStrings(*dict->GetValueRefObj(i), AObjNum, AGenNum, Depth + 1);
  }
}

std::unique_ptr<TvdPDBaseObject> TvdPDParser::Parse(int Depth, int32_t AObjNum, uint32_t AGenNum) {
  Token t = Take();
  std::unique_ptr<TvdPDBaseObject> obj = std::move(t.Obj);
  if (obj->IsCommand("[")) {
    if (Depth >= kMaxDepth) {
      return std::make_unique<TvdPDNull>();
    }
    auto arr = std::make_unique<TvdPDArray>();
    for (;;) {
      const Token& next = Peek(0);
      if (next.Obj->IsEOF() || (FInlineImage == 2 && FLook.empty())) {
        break;
      }
      if (next.Obj->IsCommand("]")) {
        Take();
        break;
      }
      arr->Add(Parse(Depth + 1, AObjNum, AGenNum));
    }
    arr->SetParentDoc(FDoc);
    return arr;
  }
  if (obj->IsCommand("<<")) {
    if (Depth >= kMaxDepth) {
      return std::make_unique<TvdPDNull>();
    }
    auto dict = std::make_unique<TvdPDDictionary>();
    for (;;) {
      const Token& next = Peek(0);
      if (next.Obj->IsEOF() || (FInlineImage == 2 && FLook.empty())) {
        break;
      }
      if (next.Obj->IsCommand(">>")) {
        Take();
        if (FAllowStreams && Peek(0).Obj->IsCommand("stream")) {
          dict->SetParentDoc(FDoc);
          return MakeStream(std::move(dict), AObjNum, AGenNum);
        }
        break;
      }
      auto* key = As<TvdPDName>(next.Obj.get());
      if (key == nullptr) {
        Take();  // anything but a name in key position is skipped
        continue;
      }
      std::string name = key->GetValue();
      Take();
      const Token& value = Peek(0);
      if (value.Obj->IsEOF() || value.Obj->IsError()) {
        break;
      }
      if (value.Obj->IsCommand(">>")) {
        continue;  // a key without a value; the ">>" closes the dictionary
      }
      dict->Add(std::move(name), Parse(Depth + 1, AObjNum, AGenNum));
    }
    dict->SetParentDoc(FDoc);
    return dict;
  }
  if (obj->IsInteger() && Peek(0).Obj->IsInteger() && Peek(1).Obj->IsCommand("R")) {
    auto gen = Take();
    Take();
    return std::make_unique<TvdPDIndirectRef>(
        static_cast<int32_t>(static_cast<TvdPDInteger*>(obj.get())->GetValue()),
        static_cast<uint32_t>(static_cast<TvdPDInteger*>(gen.Obj.get())->GetValue()));
  }
  return obj;
}

std::unique_ptr<TvdPDBaseObject> TvdPDParser::MakeStream(std::unique_ptr<TvdPDBaseObject> Dict,
                                                         int32_t AObjNum,
                                                         uint32_t AGenNum) {
  // The "stream" keyword is the only look-ahead token, so the lexer sits right after it.
  FLook.clear();
  auto* base = dynamic_cast<TvdBaseStream*>(FLexer->GetStream()->GetBaseStream());
  if (base == nullptr) {
    return std::make_unique<TvdPDError>();
  }
  FLexer->SkiptoNextLine();
  const int64_t dataStart = FLexer->GetPosition();
  int64_t extent;
  int64_t found;
  if (auto known = FXRef ? FXRef->LookupEndstream(dataStart) : std::nullopt) {
    found = *known;
  } else {
    found = FindEndstream(*base, static_cast<uint64_t>(dataStart));
    if (FXRef) {
      FXRef->RememberEndstream(dataStart, found);
    }
  }
  if (found < 0) {
    extent = 4999;
    FLexer->SetPosition(dataStart + extent);
  } else {
    extent = found - dataStart;
    // One EOL marker (LF, CR LF or a lone CR, ISO 32000-1 7.3.8.1) before the keyword
    // is not data.
    auto probe =
        base->MakeSubStream(static_cast<uint64_t>(std::max<int64_t>(found - 2, 0)), 2, true);
    probe->Reset();
    int a = found >= 2 ? probe->GetChar() : -1;
    int b = probe->GetChar();
    if (extent >= 1 && b == '\n') {
      extent -= (extent >= 2 && a == '\r') ? 2 : 1;
    } else if (extent >= 1 && b == '\r') {
      extent -= 1;
    }
    FLexer->SetPosition(dataStart + extent);
    auto first = FLexer->GetObject();
    if (!first->IsCommand("endstream")) {
      extent += 5000;
    }
  }
  std::unique_ptr<TvdStream> raw =
      base->MakeSubStream(static_cast<uint64_t>(dataStart), static_cast<uint64_t>(extent), true);
  std::shared_ptr<TvdPDDictionary> dict(static_cast<TvdPDDictionary*>(Dict.release()));
  if (FSecurity != nullptr) {
    raw = FSecurity->DecryptStream(std::move(raw), *dict, AObjNum, AGenNum);
  }
  auto stream = TvdPDFilterManager::GetFilter(dict, std::move(raw));
  if (!stream) {
    // A Filter entry of an unusable type (or DecodeParms without Filter): the object
    // stays readable with its dictionary, and its data decodes to nothing, as with an
    // unknown filter.
    auto empty = base->MakeSubStream(static_cast<uint64_t>(dataStart), 0, true);
    return std::make_unique<TvdPDStream>(std::move(dict),
                                         std::make_shared<TvdEOFStream>(std::move(empty)));
  }
  return stream;
}

std::unique_ptr<TvdPDBaseObject> TvdPDParser::ParseText(std::string_view Text) {
  TvdPDParser parser(nullptr, std::make_unique<TvdPDLexer>(std::make_unique<TvdMemoryStream>(Text)),
                     true);
  return parser.GetObject();
}

}  // namespace vandrel::pdf
