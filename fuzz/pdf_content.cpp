// libFuzzer target: the lexer and parser over a content stream, as the page interpreter
// drives them, reading inline image data after "ID" up to "EI".
#include <cstddef>
#include <cstdint>

#include "TvdMemoryStream.h"
#include "TvdPDParser.h"

using namespace vandrel::pdf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) {
    return 0;
  }
  TvdPDParser parser(nullptr,
                     std::make_unique<TvdPDLexer>(std::make_unique<TvdMemoryStream>(
                         std::span<const uint8_t>(data, size))),
                     size % 2 == 0);
  for (int i = 0; i < 100000; ++i) {
    auto obj = parser.GetObject();
    if (obj->IsEOF()) {
      break;
    }
    if (obj->IsCommand("ID")) {
      TvdStream* s = parser.GetStream();
      int prev = -1;
      for (int c = s->GetChar(); c >= 0; prev = c, c = s->GetChar()) {
        if (prev == 'E' && c == 'I') {
          break;
        }
      }
    }
    (void)obj->Clone();
  }
  return 0;
}
