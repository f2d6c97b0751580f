#include "ParagraphLayout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zidir {
namespace {

// Lines further apart than this many times the page's usual pitch stand in
// different paragraphs. Paragraph spacing of even a quarter line exceeds it; the
// pitch of the lines within a paragraph, measured on the page, wavers by less.
constexpr double kParagraphSpacing = 1.2;
// Line pitch in line heights assumed when a page has too few lines to measure it.
constexpr double kUsualPitch = 1.25;
// An indent, in line pitches: about half an em, more than the few pixels by which
// the left edges of lines at one margin differ.
constexpr double kIndent = 0.5;
// A heading's line is taller than the line beside it and than the page's usual line
// by this factor. Lines of one type size differ by less: accented capitals and
// brackets reach only a little above and below the usual line.
constexpr double kSizeChange = 1.3;

int heightOf(const TextBox& box) {
  return std::max(1, box.bottom - box.top);
}

// The last code point of a UTF-8 text and the offset where it starts (0 for empty text).
char32_t lastCodePoint(std::string_view text, size_t& start) {
  if (text.empty()) {
    start = 0;
    return 0;
  }
  start = text.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    --start;
  }
  const auto lead = static_cast<unsigned char>(text[start]);
  const size_t length = text.size() - start;
  if (lead < 0x80 || length < 2) {
    return lead;
  }
  const int bits = length == 2 ? 5 : length == 3 ? 4 : 3;
  char32_t c = lead & ((1u << bits) - 1);
  for (size_t i = start + 1; i < text.size(); ++i) {
    c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  }
  return c;
}

// Closing quotes and brackets; guillemets close in either direction, and “ closes
// a German quotation.
bool isClosing(char32_t c) {
  return std::u32string_view(U")]\"'\u00AB\u00BB\u2019\u201C\u201D").find(c) !=
         std::u32string_view::npos;
}

// A line whose last word ends a sentence (or introduces what follows, with a colon)
// behind any closing quotes and brackets.
bool endsSentence(const RecognisedLine& line) {
  std::string_view word = line.words.back().text;
  size_t start = 0;
  char32_t c = lastCodePoint(word, start);
  while (isClosing(c) && start > 0) {
    word = word.substr(0, start);
    c = lastCodePoint(word, start);
  }
  return c == '.' || c == '!' || c == '?' || c == ':' || c == 0x2026;  // … ellipsis
}

// A bullet that marks a list item wherever it stands.
bool isBullet(std::string_view word) {
  static constexpr std::array<std::string_view, 11> kBullets{"\u2022", "\u25E6", "\u25AA", "\u25CF",
                                                             "\u25A0", "\u25A1", "\u2023", "\u25BA",
                                                             "\u27A2", "\u00B7", "*"};
  return std::find(kBullets.begin(), kBullets.end(), word) != kBullets.end();
}

// A list item's number or letter ("3.", "12)", "a)", "(iv)") or a dash, which mark a
// list item only where the line before gives a reason to expect one: a dash also
// opens a line of dialogue, and a number with a full stop can be a sentence's
// wrapped number.
bool isEnumerator(std::string_view word) {
  if (word == "-" || word == "\u2013" || word == "\u2014") {
    return true;
  }
  const bool opened = !word.empty() && word.front() == '(';
  if (opened) {
    word.remove_prefix(1);
  }
  if (word.size() < 2) {
    return false;
  }
  const char close = word.back();
  if (close != ')' && (opened || close != '.')) {
    return false;
  }
  const std::string_view body = word.substr(0, word.size() - 1);
  const bool digits = body.size() <= 3 && std::all_of(body.begin(), body.end(),
                                                      [](char c) { return c >= '0' && c <= '9'; });
  const bool roman = body.size() <= 5 && std::all_of(body.begin(), body.end(), [](char c) {
                       return std::string_view("ivxlc").find(c) != std::string_view::npos;
                     });
  const bool letter = body.size() == 1 && body[0] >= 'a' && body[0] <= 'z' && close == ')';
  return digits || roman || letter;
}

bool startsWithBullet(const RecognisedLine& line) {
  return line.words.size() > 1 && isBullet(line.words.front().text);
}

bool startsWithEnumerator(const RecognisedLine& line) {
  return line.words.size() > 1 && isEnumerator(line.words.front().text);
}

// Whether any word of a line shows something: the recogniser reports the rules of a
// table as lines of blank words, which would read as paragraph breaks.
bool holdsText(const RecognisedLine& line) {
  return std::any_of(line.words.begin(), line.words.end(), [](const RecognisedWord& word) {
    return word.text.find_first_not_of(" \t\n\r") != std::string::npos;
  });
}

// The lower median of some values (the smaller of the middle two of an even count).
int lowerMedian(std::vector<int> values) {
  if (values.empty()) {
    return 0;
  }
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>((values.size() - 1) / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

struct PlacedLine {
  const RecognisedLine* line;
  size_t block;
  // Near the baseline: the lower quartile of the word bottoms, which stays above
  // the descenders of all but the most unlucky lines.
  int baseline;
};

PlacedLine place(const RecognisedLine& line, size_t block) {
  std::vector<int> bottoms;
  for (const auto& word : line.words) {
    bottoms.push_back(word.box.bottom);
  }
  const auto quartile = bottoms.begin() + static_cast<std::ptrdiff_t>(bottoms.size() / 4);
  std::nth_element(bottoms.begin(), quartile, bottoms.end());
  return {&line, block, *quartile};
}

// The edges of a block's text and whether its lines are justified to it.
struct Column {
  int left = 0;
  int right = 0;
  bool justified = false;
};

class Layout {
 public:
  explicit Layout(const PageResult& page) {
    for (size_t b = 0; b < page.blocks.size(); ++b) {
      const size_t first = lines_.size();
      for (const auto& paragraph : page.blocks[b].paragraphs) {
        for (const auto& line : paragraph.lines) {
          if (holdsText(line)) {
            lines_.push_back(place(line, b));
          }
        }
      }
      columns_.push_back(columnOf(first));
    }
    std::vector<int> heights;
    for (const auto& placed : lines_) {
      heights.push_back(heightOf(placed.line->box));
    }
    bodyHeight_ = std::max(1, lowerMedian(std::move(heights)));
    pitch_ = usualPitch();
  }

  std::vector<RecognisedParagraph> run() const {
    std::vector<RecognisedParagraph> out;
    size_t start = 0;
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (i == 0 || breaksBefore(i, start)) {
        out.push_back({lines_[i].line->box, {}});
        start = i;
      }
      RecognisedParagraph& paragraph = out.back();
      const TextBox& box = lines_[i].line->box;
      paragraph.box.left = std::min(paragraph.box.left, box.left);
      paragraph.box.top = std::min(paragraph.box.top, box.top);
      paragraph.box.right = std::max(paragraph.box.right, box.right);
      paragraph.box.bottom = std::max(paragraph.box.bottom, box.bottom);
      paragraph.lines.push_back(*lines_[i].line);
    }
    return out;
  }

 private:
  const RecognisedLine& line(size_t i) const { return *lines_[i].line; }

  // Whether line i stands below line i - 1 in the same column.
  bool stacked(size_t i) const {
    const TextBox& above = line(i - 1).box;
    const TextBox& below = line(i).box;
    return below.top > above.top + heightOf(above) / 2 &&
           std::min(above.right, below.right) > std::max(above.left, below.left);
  }

  // The distance from line i - 1 to line i in pixels: the smallest of the steps
  // of their tops, bottoms and baselines, so a line without ascenders or
  // descenders, or with a speck above or below it, does not look set apart.
  int step(size_t i) const {
    const TextBox& above = line(i - 1).box;
    const TextBox& below = line(i).box;
    return std::min({below.top - above.top, below.bottom - above.bottom,
                     lines_[i].baseline - lines_[i - 1].baseline});
  }

  // The pitch of lines within a paragraph: the lower quartile of the steps between
  // stacked lines, which paragraph spacing, rarer than plain line breaks, does not
  // reach. Without enough lines to measure, the usual pitch of the page's type.
  double usualPitch() const {
    std::vector<int> steps;
    for (size_t i = 1; i < lines_.size(); ++i) {
      if (stacked(i) && step(i) > 0) {
        steps.push_back(step(i));
      }
    }
    if (steps.size() < 3) {
      return kUsualPitch * bodyHeight_;
    }
    std::sort(steps.begin(), steps.end());
    return steps[steps.size() / 4];
  }

  Column columnOf(size_t first) const {
    Column column;
    if (first < lines_.size()) {
      column.left = line(first).box.left;
    }
    for (size_t i = first; i < lines_.size(); ++i) {
      column.left = std::min(column.left, line(i).box.left);
      column.right = std::max(column.right, line(i).box.right);
    }
    // Justified: nearly every line but the last reaches the right edge.
    size_t full = 0;
    for (size_t i = first; i + 1 < lines_.size(); ++i) {
      full += column.right - line(i).box.right <= heightOf(line(i).box) / 2 ? 1 : 0;
    }
    const size_t count = lines_.size() - first;
    column.justified = count >= 4 && full * 5 >= (count - 1) * 4;
    return column;
  }

  // A heading: a line that does not fill its column, set in type markedly larger
  // than the line beside it and than the page's usual line. A line of short
  // letters only ("a new one") is lower than its neighbours without being set
  // smaller, and a full line made taller by a rule or bracket is no heading.
  bool headingMeets(size_t i) const {
    const size_t taller = heightOf(line(i).box) > heightOf(line(i - 1).box) ? i : i - 1;
    const int larger = heightOf(line(taller).box);
    const int smaller = heightOf(line(i + i - 1 - taller).box);
    const Column& column = columns_[lines_[taller].block];
    const TextBox& box = line(taller).box;
    return larger > kSizeChange * smaller && larger > kSizeChange * bodyHeight_ &&
           3 * (box.right - box.left) < 2 * (column.right - column.left);
  }

  // Whether line i - 1 ends short of its column by more than the first word of
  // line i would have needed.
  bool stopsShort(size_t i) const {
    const RecognisedLine& above = line(i - 1);
    const RecognisedWord& next = line(i).words.front();
    const int room = columns_[lines_[i - 1].block].right - above.box.right;
    return room > (next.box.right - next.box.left) + heightOf(above.box) / 2;
  }

  // A line ending a sentence well before the column's edge: in justified text any
  // clear gap, in ragged text more than a third of the column.
  bool endsParagraphEarly(size_t i) const {
    const RecognisedLine& above = line(i - 1);
    if (!endsSentence(above)) {
      return false;
    }
    const Column& column = columns_[lines_[i - 1].block];
    const int room = column.right - above.box.right;
    if (column.justified) {
      return room > 2 * heightOf(above.box);
    }
    const int width = column.right - above.box.left;
    return room * 3 > width;
  }

  bool breaksBefore(size_t i, size_t start) const {
    const RecognisedLine& above = line(i - 1);
    const RecognisedLine& here = line(i);
    if (ParagraphLayout::endsHyphenated(above)) {
      return false;
    }
    if (!stacked(i)) {
      // Lines of one block side by side (a decoded barcode's lines share its box)
      // stay together, blocks side by side (cells, codes) stand apart, and the top
      // of a new column continues an unfinished sentence.
      if (lines_[i].block == lines_[i - 1].block && here.box.top <= above.box.top) {
        return false;
      }
      const bool newColumn = here.box.bottom <= above.box.top;
      return !newColumn || endsSentence(above) || startsWithBullet(here) || headingMeets(i);
    }
    if (step(i) > kParagraphSpacing * pitch_ || headingMeets(i) || startsWithBullet(here)) {
      return true;
    }
    const bool list = startsWithBullet(line(start)) || startsWithEnumerator(line(start));
    if (startsWithEnumerator(here) && (list || endsSentence(above) || stopsShort(i))) {
      return true;
    }
    const int indent = static_cast<int>(kIndent * pitch_);
    // A first-line indent after a finished line; after a full line it is the
    // hanging part of a paragraph, and in a list item it aligns with the item's text.
    if (here.box.left - above.box.left >= indent && !list &&
        (endsSentence(above) || stopsShort(i))) {
      return true;
    }
    if (above.box.left - here.box.left >= indent && i - 1 > start) {
      // Back at the margin after indented lines: a hanging item ends where its
      // first line stood; an indented passage ends with its sentence.
      if (line(start).box.left <= here.box.left + indent / 2 || endsSentence(above)) {
        return true;
      }
    }
    return endsParagraphEarly(i);
  }

  std::vector<PlacedLine> lines_;
  std::vector<Column> columns_;
  double pitch_ = 1.0;
  int bodyHeight_ = 1;
};

}  // namespace

std::vector<RecognisedParagraph> ParagraphLayout::paragraphs(const PageResult& page) {
  return Layout(page).run();
}

bool ParagraphLayout::endsHyphenated(const RecognisedLine& line) {
  if (line.words.empty()) {
    return false;
  }
  const std::string_view word = line.words.back().text;
  size_t start = 0;
  const char32_t last = lastCodePoint(word, start);
  if (last != '-' && last != 0x2010 && last != 0x00AD) {
    return false;
  }
  // A letter before the hyphen: a dash standing alone or after a digit is not a break.
  const char32_t before = lastCodePoint(word.substr(0, start), start);
  return before >= 0x80 || (before >= 'a' && before <= 'z') || (before >= 'A' && before <= 'Z');
}

}  // namespace zidir
