#include "TvdPDLexer.h"

namespace vandrel::pdf {

void TvdPDLexer::SkiptoNextLine() {
  for (;;) {
    int c = FStream->GetChar();
    if (c < 0 || c == '\n') {
      return;
    }
    if (c == '\r') {
      if (FStream->LookChar() == '\n') {
        FStream->GetChar();
      }
      return;
    }
  }
}

void TvdPDLexer::ReadRegular(int First) {
  FToken.clear();
  if (First >= 0) {
    FToken.push_back(static_cast<char>(First));
  }
  while (IsRegular(FStream->LookChar())) {
    int c = FStream->GetChar();
    if (FToken.size() == kMaxToken) {
      // The 128th byte is dropped; what follows starts a new token.
      (void)c;
      return;
    }
    FToken.push_back(static_cast<char>(c));
  }
}

std::unique_ptr<TvdPDBaseObject> TvdPDLexer::GetObject() {
  int c;
  for (;;) {
    c = FStream->GetChar();
    if (c < 0) {
      return std::make_unique<TvdPDEOF>();
    }
    if (IsWhite(c)) {
      continue;
    }
    if (c == '%') {
      do {
        c = FStream->GetChar();
      } while (c >= 0 && c != '\r' && c != '\n');
      continue;
    }
    break;
  }
  FOffset = FStream->GetPosition();
  switch (c) {
    case '(':
      return ReadLiteralString();
    case '-':
    case '.':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
      return ReadNumber(c);
    case '/':
      ReadRegular(-1);
      return std::make_unique<TvdPDName>(FToken);
    case '<':
      if (FStream->LookChar() == '<') {
        FStream->GetChar();
        return std::make_unique<TvdPDCommand>("<<");
      }
      return ReadHexString();
    case '>':
      if (FStream->LookChar() == '>') {
        FStream->GetChar();
        return std::make_unique<TvdPDCommand>(">>");
      }
      return std::make_unique<TvdPDError>();
    case '[':
      return std::make_unique<TvdPDCommand>("[");
    case ']':
      return std::make_unique<TvdPDCommand>("]");
    case '{':
    case '}':
      return std::make_unique<TvdPDError>();
    default:
      break;
  }
  ReadRegular(c);
  if (FToken == "true") {
    return std::make_unique<TvdPDBoolean>(true);
  }
  if (FToken == "false") {
    return std::make_unique<TvdPDBoolean>(false);
  }
  if (FToken == "null") {
    return std::make_unique<TvdPDNull>();
  }
  return std::make_unique<TvdPDCommand>(FToken);
}

std::unique_ptr<TvdPDBaseObject> TvdPDLexer::ReadNumber(int First) {
  bool negative = false;
  bool fraction = false;
  uint64_t value = 0;  // wraps like the signed 64-bit accumulator it stands for
  if (First == '-') {
    negative = true;
  } else if (First == '.') {
    fraction = true;
  } else {
    value = static_cast<uint64_t>(First - '0');
  }
  if (!fraction) {
    for (;;) {
      int c = FStream->LookChar();
      if (c >= '0' && c <= '9') {
        FStream->GetChar();
        value = value * 10 + static_cast<uint64_t>(c - '0');
      } else if (c == '.') {
        FStream->GetChar();
        fraction = true;
        break;
      } else {
        break;
      }
    }
  }
  if (fraction) {
    double real = static_cast<double>(static_cast<int64_t>(value));
    double factor = 0.1;
    for (;;) {
      int c = FStream->LookChar();
      if (c >= '0' && c <= '9') {
        FStream->GetChar();
        real += (c - '0') * factor;
        factor *= 0.1;
      } else if (c == '-') {
        FStream->GetChar();
      } else {
        break;
      }
    }
    return std::make_unique<TvdPDReal>(negative ? -real : real);
  }
  if (negative) {
    value = ~value + 1;
  }
  if (value == 4294967295u) {
    value = 0;
  }
  return std::make_unique<TvdPDInteger>(static_cast<int32_t>(static_cast<uint32_t>(value)));
}

std::unique_ptr<TvdPDBaseObject> TvdPDLexer::ReadLiteralString() {
  std::string s;
  int depth = 1;
  for (;;) {
    int c = FStream->GetChar();
    if (c < 0) {
      break;
    }
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 1) {
        break;
      }
      --depth;
    } else if (c == '\\') {
      c = FStream->GetChar();
      if (c < 0) {
        break;
      }
      switch (c) {
        case 'n':
          c = 10;
          break;
        case 'r':
          c = 13;
          break;
        case 't':
          c = 9;
          break;
        case 'b':
          c = 8;
          break;
        case 'f':
          c = 12;
          break;
        case '\n':
          continue;
        case '\r':
          if (FStream->LookChar() == '\n') {
            FStream->GetChar();
          }
          continue;
        default:
          if (c >= '0' && c <= '7') {
            int v = c - '0';
            for (int i = 0; i < 2; ++i) {
              int d = FStream->LookChar();
              if (d < '0' || d > '7') {
                break;
              }
              FStream->GetChar();
              v = v * 8 + (d - '0');
            }
            c = v & 0xFF;
          }
          break;
      }
    }
    s.push_back(static_cast<char>(c));
  }
  return std::make_unique<TvdPDString>(std::move(s), false);
}

std::unique_ptr<TvdPDBaseObject> TvdPDLexer::ReadHexString() {
  std::string s;
  for (;;) {
    int c = FStream->GetChar();
    if (c < 0 || c == '>') {
      break;
    }
    if (!IsWhite(c)) {
      s.push_back(static_cast<char>(c));
    }
  }
  return std::make_unique<TvdPDString>(std::move(s), true);
}

}  // namespace vandrel::pdf
