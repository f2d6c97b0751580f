// Recognition of a prepared page with the steps around it that the run's options
// ask for: barcodes are decoded first and blanked out, so the recogniser does not
// read their bars as text, and are added to the result as blocks of their own;
// words below the wanted confidence are dropped; letter/digit confusions are
// repaired. Runs on the job's thread and only reads the page.
#pragma once

#include "PageResult.h"
#include "RecognitionSettings.h"
#include "Status.h"

struct Pix;
namespace tesseract {
class ETEXT_DESC;
}

namespace zidir {

class Recogniser;

class PageFinisher {
 public:
  explicit PageFinisher(const RecognitionSettings& settings) : settings_(settings) {}

  Status recognise(Recogniser& recogniser, const Pix* page, tesseract::ETEXT_DESC* monitor,
                   PageResult& result) const;

  // Drops the words whose confidence is below minimum, and lines, paragraphs and
  // blocks left empty.
  static void dropWeakWords(PageResult& page, int minimum);

 private:
  const RecognitionSettings& settings_;
};

}  // namespace zidir
