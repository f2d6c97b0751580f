// Recognition of a prepared page with the steps around it that the run's options
// ask for: barcodes are decoded first and blanked out, so the recogniser does not
// read their bars as text, and are added to the result as blocks of their own;
// with the noise filter on, lines read from noise are dropped; words below the
// wanted confidence are dropped; letter/digit confusions are repaired. Runs on
// the job's thread and only reads the page.
#pragma once

#include "PageResult.h"
#include "RecognitionSettings.h"
#include "Status.h"

struct Pix;
namespace tesseract {
class ETEXT_DESC;
}

namespace zidir {

struct PageReaders;

class PageFinisher {
 public:
  explicit PageFinisher(const RecognitionSettings& settings) : settings_(settings) {}

  Status recognise(PageReaders& readers, const Pix* page, tesseract::ETEXT_DESC* monitor,
                   PageResult& result) const;

  // Drops the words whose confidence is below minimum, and lines, paragraphs and
  // blocks left empty.
  static void dropWeakWords(PageResult& page, int minimum);

  // Drops the lines read from noise, specks or fragments of rules: no word of
  // three letters or more is read with certainty, and their letters have a mean
  // confidence far below that of printed text, however degraded. Blocks and
  // paragraphs left empty go too.
  static void dropNoiseLines(PageResult& page);
  static constexpr double kMinLineConfidence = 35.0;
  static constexpr float kSureWordConfidence = 60.0f;

 private:
  const RecognitionSettings& settings_;
};

}  // namespace zidir
