/*
 * Runs recognition on one page and tidies the result in a fixed order. Barcodes are read first and
 * painted white on a copy, so that the recogniser does not see their bars as text. The result then
 * passes through the filters and corrections that the settings switch on, and the barcodes are
 * added last, out of the filters' reach.
 */
#include "PageFinisher.h"

#include <algorithm>

#include "BarcodeReader.h"
#include "MixedCaseCorrector.h"
#include "PixPtr.h"
#include "Recogniser.h"

namespace zidir {

// Works for any condition, not just emptiness; the items that stay keep their order.
template <typename Items, typename Empty>
static void eraseIf(Items& items, Empty empty) {
  items.erase(std::remove_if(items.begin(), items.end(), empty), items.end());
}

// Works from the inside out, because a line can be seen to be empty only after its words are gone,
// and likewise for paragraphs and blocks. A word exactly at the minimum stays.
void PageFinisher::dropWeakWords(PageResult& page, int minimum) {
  for (auto& block : page.blocks) {
    for (auto& paragraph : block.paragraphs) {
      for (auto& line : paragraph.lines) {
        eraseIf(line.words, [&](const RecognisedWord& w) { return w.confidence < minimum; });
      }
      eraseIf(paragraph.lines, [](const RecognisedLine& l) { return l.words.empty(); });
    }
    eraseIf(block.paragraphs, [](const RecognisedParagraph& p) { return p.lines.empty(); });
  }
  eraseIf(page.blocks, [](const RecognisedBlock& b) { return b.paragraphs.empty(); });
}

void PageFinisher::dropNoiseLines(PageResult& page) {
  for (auto& block : page.blocks) {
    for (auto& paragraph : block.paragraphs) {
      eraseIf(paragraph.lines, [](const RecognisedLine& line) {
        // The mean confidence of the line's letters: a long word read well
        // counts for more than a stray mark read as a letter.
        double sum = 0.0;
        size_t letters = 0;
        for (const auto& word : line.words) {
          if (word.text.size() >= 3 && word.confidence >= kSureWordConfidence) {
            return false;  // one word read with certainty: the line is text
          }
          sum += word.confidence * static_cast<double>(word.text.size());
          letters += word.text.size();
        }
        // Compares totals instead of dividing, so a line without letters needs its own test and is
        // dropped. One letter at 20 and a two-letter word at 80 sum to 180 over 3 letters, a mean
        // of 60.
        return letters == 0 || sum < kMinLineConfidence * static_cast<double>(letters);
      });
    }
    eraseIf(block.paragraphs, [](const RecognisedParagraph& p) { return p.lines.empty(); });
  }
  eraseIf(page.blocks, [](const RecognisedBlock& b) { return b.paragraphs.empty(); });
}

Status PageFinisher::recognise(PageReaders& readers, const Pix* page,
                               tesseract::ETEXT_DESC* monitor, PageResult& result) const {
  std::vector<FoundBarcode> codes;
  PixPtr blanked;
  if (settings_.findBarcodes) {
    codes = BarcodeReader::read(page);
    if (!codes.empty()) {
      // A private copy: the page is borrowed and shared with the drawing code.
      blanked.reset(pixCopy(nullptr, const_cast<Pix*>(page)));
      if (!blanked) {
        return Status::error(ZIDIR_ERR_OUT_OF_MEMORY);
      }
      const int depth = pixGetDepth(blanked.get());
      for (const auto& code : codes) {
        // A margin of a few pixels takes the quiet zone's stray marks along.
        BOX* box = boxCreate(code.box.left - 4, code.box.top - 4,
                             code.box.right - code.box.left + 8,
                             code.box.bottom - code.box.top + 8);
        // A set bit is black at depth 1 but part of a bright value at greater depths, so white
        // means clearing in one case and setting in the other.
        if (depth == 1) {
          pixClearInRect(blanked.get(), box);
        } else {
          pixSetInRect(blanked.get(), box);
        }
        boxDestroy(&box);
      }
    }
  }
  Status status = readers.reader->recognise(blanked ? blanked.get() : page, monitor, result,
                                            readers.helper.get());
  if (!status.isOk()) {
    return status;
  }
  // Has to come before the weak words are dropped: the line's mean must include its badly read
  // words, or a few survivors would make noise look like text.
  if (settings_.noiseFilter) {
    dropNoiseLines(result);
  }
  if (settings_.textQuality >= 0) {
    dropWeakWords(result, settings_.textQuality);
  }
  if (settings_.correctMixed) {
    MixedCaseCorrector::correctPage(result);
  }
  BarcodeReader::addToPage(codes, result);
  return Status::ok();
}

}  // namespace zidir
