// Regroups the recognised lines of a page into paragraphs as a reader sees them.
// The recogniser's own paragraphs split ragged-right text wherever a line ends
// short of the column's width, and its blocks cut running text apart; the text
// outputs need paragraphs that follow the page's typography instead.
//
// The lines keep their reading order and their words; only the boundaries move.
// Lines without visible text (the rules of a table read as blank words) are left
// out. A paragraph ends where the next line
// - is set apart by more vertical space than the page's usual line pitch,
// - is or follows a heading: a line short of its column in markedly larger type,
// - begins with a bullet, or with an enumerator where a list item can begin,
// - is indented against the line before (a first-line indent) and that line ends a
//   sentence or stops short,
// - returns to the margin after indented lines that followed a line at the margin
//   (the end of a hanging-indent item),
// - follows a line that ends a sentence well short of its column's edge,
// - stands beside the line before (cells, barcodes), or starts a new column while
//   the line before has ended its sentence.
// A line ending in a hyphenated word break is always continued.
#pragma once

#include <vector>

#include "PageResult.h"

namespace zidir {

class ParagraphLayout {
 public:
  // The page's lines that show text, in reading order, grouped into paragraphs, each
  // with the union of its lines' boxes. Never throws beyond std::bad_alloc.
  static std::vector<RecognisedParagraph> paragraphs(const PageResult& page);

  // Whether a line's last word breaks a word with a hyphen (a letter before a
  // trailing "-", U+2010 or a soft hyphen), so the next line continues it.
  static bool endsHyphenated(const RecognisedLine& line);
};

}  // namespace zidir
