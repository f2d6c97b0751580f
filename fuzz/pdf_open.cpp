// libFuzzer target: opens the input as a PDF file, walks the page tree with its
// inherited attributes and resources, and fetches and decodes every object of the
// cross-reference table.
#include <cstddef>
#include <cstdint>

#include "ObjectWalk.h"
#include "TvdMemoryStream.h"
#include "TvdPDDocument.h"
#include "TvdPDExceptions.h"

using namespace vandrel::pdf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) {
    return 0;
  }
  TvdPDDocument doc;
  try {
    doc.LoadDocument(std::make_unique<TvdMemoryStream>(std::span<const uint8_t>(data, size)));
  } catch (const EPDFProcessor&) {
    return 0;
  }
  auto* tree = doc.GetCatalog()->GetPageTree();
  int64_t count = doc.GetPageCount();
  size_t found = tree->GetFoundCount();
  for (int64_t i = 1; i <= count && i <= static_cast<int64_t>(found) + 1; ++i) {
    if (TvdPDPage* page = doc.GetPage(i)) {
      (void)page->GetMediaBox();
      (void)page->GetCropBox();
      (void)page->GetRotate();
      if (TvdPDResource* res = page->GetResource()) {
        (void)res->LookUp(TvdPDResourceCategory::Font, "F1");
        (void)res->LookUpPattern("P0");
      }
    }
  }
  fuzz::walkObjects(doc);
  return 0;
}
