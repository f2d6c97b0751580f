// ALTO 4 XML (Analyzed Layout and Text Object, Library of Congress): one Page per
// page with one text block per paragraph that ParagraphLayout finds, its lines and
// words in pixel positions, word confidences (WC, 0 .. 1) and spaces between words.
#pragma once

#include <string>
#include <vector>

#include "SavedPage.h"

namespace zidir {

class AltoWriter {
 public:
  static std::string write(const std::vector<SavedPage>& pages);
};

}  // namespace zidir
