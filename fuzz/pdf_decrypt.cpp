// libFuzzer target: opens the input as an encrypted PDF file, with the empty password
// and then with a fixed one, and fetches and decodes every object of the
// cross-reference table (the Encrypt dictionary, the password checks of every revision,
// per-object keys, strings and deciphered streams).
#include <cstddef>
#include <cstdint>

#include "ObjectWalk.h"
#include "TvdMemoryStream.h"
#include "TvdPDDocument.h"
#include "TvdPDExceptions.h"

using namespace vandrel::pdf;

namespace {

void Walk(TvdPDDocument& Doc) {
  fuzz::walkObjects(Doc);
  (void)Doc.GetPageCount();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) {
    return 0;
  }
  for (const char* password : {"", "user"}) {
    TvdPDDocument doc;
    doc.SetPassword(password);
    try {
      doc.LoadDocument(std::make_unique<TvdMemoryStream>(std::span<const uint8_t>(data, size)));
    } catch (const EPDFProcessor&) {
      continue;
    }
    Walk(doc);
    break;
  }
  return 0;
}
