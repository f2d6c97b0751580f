#include "TvdPDBaseObject.h"

#include "TvdPDLexer.h"

namespace vandrel::pdf {

const char* TvdPDBaseObject::GetTypeName(TvdPDObjTypes AType) {
  switch (AType) {
    case TvdPDObjTypes::otBoolean:
      return "boolean";
    case TvdPDObjTypes::otInteger:
      return "integer";
    case TvdPDObjTypes::otReal:
      return "real";
    case TvdPDObjTypes::otString:
      return "string";
    case TvdPDObjTypes::otName:
      return "name";
    case TvdPDObjTypes::otCommand:
      return "command";
    case TvdPDObjTypes::otNull:
      return "null";
    case TvdPDObjTypes::otEOF:
      return "eof";
    case TvdPDObjTypes::otError:
      return "error";
    case TvdPDObjTypes::otArray:
      return "array";
    case TvdPDObjTypes::otDict:
      return "dictionary";
    case TvdPDObjTypes::otIndirectRef:
      return "reference";
    case TvdPDObjTypes::otStream:
      return "stream";
    case TvdPDObjTypes::otNone:
      break;
  }
  return "none";
}

std::string TvdPDName::DecodeEscapes(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    char c = Text[i];
    if (c != '#') {
      out.push_back(c);
      continue;
    }
    if (i + 2 >= Text.size()) {
      continue;  // a "#" among the last two characters is dropped alone
    }
    int hi = TvdPDLexer::HexValue(static_cast<uint8_t>(Text[i + 1]));
    int lo = TvdPDLexer::HexValue(static_cast<uint8_t>(Text[i + 2]));
    if (hi >= 0 && lo >= 0) {
      out.push_back(static_cast<char>(hi * 16 + lo));
    }
    i += 2;
  }
  return out;
}

std::string TvdPDString::GetHexToString() const {
  if (!FIsHex) {
    return FValue;
  }
  for (char ch : FValue) {
    auto c = static_cast<uint8_t>(ch);
    if (c < 0x30 || (c >= 0x3A && c <= 0x40)) {
      return FValue;
    }
  }
  auto pair = [](int hi, int lo) {
    int h = TvdPDLexer::HexValue(hi);
    int l = TvdPDLexer::HexValue(lo);
    return (h < 0 || l < 0) ? 0 : h * 16 + l;
  };
  std::string out;
  auto upper = [](char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); };
  if (FValue.size() >= 4 && upper(FValue[0]) == 'F' && upper(FValue[1]) == 'E' &&
      upper(FValue[2]) == 'F' && upper(FValue[3]) == 'F') {
    // UTF-16BE text: code points up to 255 map to themselves (Latin-1, the ANSI code
    // page's common part); others become "?".
    for (size_t i = 4; i + 4 <= FValue.size(); i += 4) {
      int unit = pair(FValue[i], FValue[i + 1]) * 256 + pair(FValue[i + 2], FValue[i + 3]);
      out.push_back(unit < 256 ? static_cast<char>(unit) : '?');
    }
    return out;
  }
  out.reserve(FValue.size() / 2 + 1);
  for (size_t i = 0; i < FValue.size(); i += 2) {
    int lo = i + 1 < FValue.size() ? static_cast<uint8_t>(FValue[i + 1]) : '0';
    out.push_back(static_cast<char>(pair(static_cast<uint8_t>(FValue[i]), lo)));
  }
  return out;
}

std::string TvdPDString::GetBytes() const {
  if (!FIsHex) {
    return FValue;
  }
  std::string out;
  int high = -1;
  for (char c : FValue) {
    const int v = TvdPDLexer::HexValue(static_cast<unsigned char>(c));
    if (v < 0) {
      continue;
    }
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<char>(high * 16 + v));
      high = -1;
    }
  }
  if (high >= 0) {
    out.push_back(static_cast<char>(high * 16));
  }
  return out;
}

}  // namespace vandrel::pdf
