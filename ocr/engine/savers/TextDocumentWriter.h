// The text formats: UTF-8 text, 8-bit Windows code page text and RTF. Pages are
// laid out as the plain text of the recognised page (words separated by a space,
// lines ended by a newline, a blank line after each paragraph that ParagraphLayout
// finds).
#pragma once

#include <string>
#include <vector>

#include "SavedPage.h"

namespace zidir {

class TextDocumentWriter {
 public:
  // UTF-8, pages separated by a form feed.
  static std::string utf8(const std::vector<SavedPage>& pages);
  // The Windows code page for these languages: 1251 when Russian or Bulgarian is
  // checked, else 1250 for a Central European language, 1254 for Turkish, 1257 for
  // a Baltic one, else 1252. The first checked language that needs a code page
  // other than 1252 decides.
  static int codePageFor(const std::vector<std::string>& languages);
  // 8-bit text in that code page; characters it lacks become "?". Pages are
  // separated by a form feed.
  static std::string ansi(const std::vector<SavedPage>& pages, int codePage);
  // RTF 1.x: one paragraph per paragraph that ParagraphLayout finds (its lines
  // joined by spaces, a hyphenated line end without one), a page break between
  // pages, every character outside ASCII as \uN?.
  static std::string rtf(const std::vector<SavedPage>& pages);
};

}  // namespace zidir
