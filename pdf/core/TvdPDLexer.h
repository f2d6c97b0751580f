// Turns the bytes of a stream into PDF values and keyword tokens (ISO 32000-1 7.2, 7.3).
// Never throws on malformed input: a lone ">" and "{" / "}" give TvdPDError, the end of
// the input gives TvdPDEOF, anything else the best token it can form.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "TvdPDBaseObject.h"
#include "TvdStream.h"

namespace vandrel::pdf {

namespace detail {
// 0 regular, 1 whitespace, 2 delimiter.
constexpr std::array<uint8_t, 256> MakeCharClasses() {
  std::array<uint8_t, 256> t{};
  for (int c : {0, 9, 10, 12, 13, 32}) {
    t[static_cast<size_t>(c)] = 1;
  }
  for (char c : {'%', '(', ')', '/', '<', '>', '[', ']', '{', '}'}) {
    t[static_cast<uint8_t>(c)] = 2;
  }
  return t;
}
}  // namespace detail

class TvdPDLexer {
 public:
  // Reads AStream, borrowed.
  explicit TvdPDLexer(TvdStream* AStream) : FStream(AStream) {}
  // Reads AStream, owned.
  explicit TvdPDLexer(std::unique_ptr<TvdStream> AStream)
      : FOwnedStream(std::move(AStream)), FStream(FOwnedStream.get()) {}

  // The next token, owned by the caller; never nullptr.
  std::unique_ptr<TvdPDBaseObject> GetObject();
  // Stream position one past the first byte of the last token.
  int64_t GetCurrentObjOffset() const { return FOffset; }
  int64_t GetPosition() const { return FStream->GetPosition(); }
  void SetPosition(int64_t APosition) { FStream->SetPosition(APosition); }
  TvdStream* GetStream() const { return FStream; }
  void SkipChar() { FStream->GetChar(); }
  // Consumes up to and including the next LF, or CR LF.
  void SkiptoNextLine();

  // Character classes (ISO 32000-1 7.2.2): whitespace 0, 9, 10, 12, 13, 32; delimiters
  // % ( ) / < > [ ] { }; every other byte is regular.
  static bool IsWhite(int c) { return c >= 0 && kClass[static_cast<uint8_t>(c)] == 1; }
  static bool IsDelimiter(int c) { return c >= 0 && kClass[static_cast<uint8_t>(c)] == 2; }
  static bool IsRegular(int c) { return c >= 0 && kClass[static_cast<uint8_t>(c)] == 0; }
  // The value of a hexadecimal digit of either case, -1 for any other byte.
  static int HexValue(int c) {
    if (c >= '0' && c <= '9') {
      return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
      return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
      return c - 'a' + 10;
    }
    return -1;
  }
  // Consumes white-space and returns the next other byte of Stream, or -1 at its end.
  static int NextNonWhite(TvdStream& Stream) {
    int c;
    do {
      c = Stream.GetChar();
    } while (IsWhite(c));
    return c;
  }

  // Names and keywords keep at most this many characters.
  static constexpr size_t kMaxToken = 127;

 private:
  static constexpr std::array<uint8_t, 256> kClass = detail::MakeCharClasses();

  std::unique_ptr<TvdPDBaseObject> ReadNumber(int First);
  std::unique_ptr<TvdPDBaseObject> ReadLiteralString();
  std::unique_ptr<TvdPDBaseObject> ReadHexString();
  // Regular bytes following First (when not -1) into FToken, at most kMaxToken.
  void ReadRegular(int First);

  std::unique_ptr<TvdStream> FOwnedStream;
  TvdStream* FStream;
  int64_t FOffset = 0;
  std::string FToken;
};

}  // namespace vandrel::pdf
