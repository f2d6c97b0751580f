// The structured result of recognising one page, in reading order: blocks of
// paragraphs of lines of words, each with its box in page pixels. Savers build
// their documents from it; the plain text is derived from it.
#pragma once

#include <string>
#include <vector>

namespace zidir {

struct TextBox {
  int left = 0;
  int top = 0;
  int right = 0;  // exclusive
  int bottom = 0;  // exclusive
};

struct RecognisedWord {
  std::string text;  // UTF-8
  TextBox box;
  float confidence = 0.0f;  // 0 .. 100
};

struct RecognisedLine {
  TextBox box;
  std::vector<RecognisedWord> words;
};

struct RecognisedParagraph {
  TextBox box;
  std::vector<RecognisedLine> lines;
};

struct RecognisedBlock {
  TextBox box;
  std::vector<RecognisedParagraph> paragraphs;
};

struct PageResult {
  int width = 0;
  int height = 0;
  std::vector<RecognisedBlock> blocks;
};

// Words separated by one space, each line ended by "\n", a blank line after each
// paragraph as ParagraphLayout finds them.
std::string plainText(const PageResult& page);

// The smallest box holding both.
TextBox unite(const TextBox& a, const TextBox& b);

// Moves every box by dx, dy pixels.
void movePage(PageResult& page, int dx, int dy);

// Maps every box onto the same page drawn width x height pixels large (boxes grow
// outwards to whole pixels, so a box never loses its edge pixels).
void resizePage(PageResult& page, int width, int height);

}  // namespace zidir
