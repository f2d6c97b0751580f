// Searchable PDF (ISO 32000-1): each page shows its picture and carries the
// recognised words as invisible text (rendering mode 3) in a Type 0 font with
// Identity-H encoding whose two-byte codes are UTF-16 code units, mapped back to
// Unicode by a ToUnicode CMap. Each word is scaled horizontally to its box, so
// selecting text highlights the word in the picture. With archive set the file
// also meets PDF/A-2b (ISO 19005-2): XMP metadata matching the document
// information, an sRGB output intent, every font embedded and a file identifier.
#pragma once

#include <string>
#include <vector>

#include "SavedPage.h"

namespace zidir {

class PdfWriter {
 public:
  static std::string write(const std::vector<SavedPage>& pages, bool archive);
};

}  // namespace zidir
