// Builds composite values (arrays, dictionaries, streams, indirect references) from the
// lexer's tokens. Serves both the file reader (streams allowed) and content streams,
// where it stops at an inline image's "ID" so that the caller can read the image data
// from GetStream().
#pragma once

#include <deque>
#include <memory>
#include <string_view>

#include "TvdPDBaseObject.h"
#include "TvdPDLexer.h"

namespace vandrel::pdf {

class TvdPDXRef;
class TvdPDStream;
class TvdStandardSecurityHandler;

class TvdPDParser {
 public:
  // AXRef may be nullptr (no document: references stay unresolved, streams are made over
  // the lexer's own raw stream). Owns ALexer.
  TvdPDParser(TvdPDXRef* AXRef, std::unique_ptr<TvdPDLexer> ALexer, bool AAllowStreams);

  // The next value, owned by the caller; TvdPDEOF at the end. AObjNum and AGenNum name
  // the indirect object being read (for decryption of its strings and streams).
  std::unique_ptr<TvdPDBaseObject> GetObject(int32_t AObjNum = 0, uint32_t AGenNum = 0);
  // Deciphers the strings and streams of the indirect objects read from now on
  // (borrowed; nullptr: none). Only top-level objects of the file are enciphered:
  // the parsers of object streams and content streams never get one.
  void SetSecurityHandler(const TvdStandardSecurityHandler* AHandler) { FSecurity = AHandler; }

  // The lexer's stream (inline image data is read from it after "ID").
  TvdStream* GetStream() const { return FLexer->GetStream(); }
  int64_t GetPosition() const { return FLexer->GetPosition(); }
  // File offset of the first byte of the next value (reads it when needed).
  int64_t PeekOffset();
  TvdPDLexer& GetLexer() { return *FLexer; }

  // Parses the first value of Text (streams allowed), for tests and small callers.
  static std::unique_ptr<TvdPDBaseObject> ParseText(std::string_view Text);

  // Containers nest at most this deep; deeper opening tokens are read as null.
  static constexpr int kMaxDepth = 256;

 private:
  struct Token {
    std::unique_ptr<TvdPDBaseObject> Obj;
    int64_t Offset;  // first byte of the token
  };
  const Token& Peek(size_t Index);
  Token Take();
  std::unique_ptr<TvdPDBaseObject> Parse(int Depth, int32_t AObjNum, uint32_t AGenNum);
  std::unique_ptr<TvdPDBaseObject> MakeStream(std::unique_ptr<TvdPDBaseObject> Dict,
                                              int32_t AObjNum,
                                              uint32_t AGenNum);
  // Replaces every string in Obj by its deciphered bytes, except the signature value
  // (/Contents of a signature dictionary), which is stored in the clear.
  void DecryptStrings(TvdPDBaseObject& Obj, int32_t AObjNum, uint32_t AGenNum, int Depth);

  TvdPDXRef* FXRef;
  std::unique_ptr<TvdPDLexer> FLexer;
  bool FAllowStreams;
  TvdPDObjectResolver* FDoc = nullptr;
  const TvdStandardSecurityHandler* FSecurity = nullptr;
  std::deque<Token> FLook;
  // 0: normal; 1: "ID" was read, the look-ahead beyond it is null; 2: "ID" was handed
  // out, the next call starts afresh at the lexer's position.
  int FInlineImage = 0;
  Token FNullToken;
};

}  // namespace vandrel::pdf
