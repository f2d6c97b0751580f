// Paragraphs found in tables of line geometry: each row is one recognised line
// (its block, box and text), each case the number of lines in each paragraph.
// Lines are 40 pixels high and 50 apart unless a row says otherwise.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "PageResult.h"
#include "ParagraphLayout.h"

namespace {

using zidir::PageResult;
using zidir::ParagraphLayout;
using zidir::RecognisedLine;

// Edges are page pixels, with right an edge and not a width. The height comes last so that a row
// can leave it out: top 100 then gives a bottom of 140.
struct Row {
  int block;
  int left;
  int top;
  int right;
  const char* text;
  int height = 40;
};

// A line whose words share its width in proportion to their length.
RecognisedLine makeLine(const Row& row) {
  RecognisedLine line{{row.left, row.top, row.right, row.top + row.height}, {}};
  const std::string text = row.text;
  std::istringstream words(text);
  std::string word;
  size_t offset = 0;
  while (words >> word) {
    // The search starts behind the previous word, so a repeated word, or a short one that also
    // occurs inside an earlier word, gets its own place and not the first match.
    offset = text.find(word, offset);
    // Turns a character offset into an x position, with spaces counted too. For "and ends short."
    // from 100 to 700, "ends" covers characters 4 to 8 of 15, so it spans 260 to 420. The product
    // is unsigned, so right must not be less than left. Blank text never gets here, so nothing is
    // divided by zero.
    const auto at = [&](size_t chars) {
      return row.left + static_cast<int>((row.right - row.left) * chars / text.size());
    };
    line.words.push_back(
        {word, {at(offset), row.top, at(offset + word.size()), line.box.bottom}, 90.0f});
    offset += word.size();
  }
  return line;
}

PageResult makePage(const std::vector<Row>& rows) {
  PageResult page{2000, 3000, {}};
  for (const Row& row : rows) {
    // Blocks are added up to the row's index, each with one empty paragraph that back() below
    // relies on. All lines of a block land in that single paragraph, so the input gives no hint of
    // the breaks expected inside it.
    while (static_cast<int>(page.blocks.size()) <= row.block) {
      page.blocks.push_back({{}, {{}}});
    }
    page.blocks[static_cast<size_t>(row.block)].paragraphs.back().lines.push_back(makeLine(row));
  }
  return page;
}

// Sizes alone are enough to place the breaks, because the lines keep their order, which the random
// test below checks.
std::vector<size_t> paragraphSizes(const PageResult& page) {
  std::vector<size_t> sizes;
  for (const auto& paragraph : ParagraphLayout::paragraphs(page)) {
    sizes.push_back(paragraph.lines.size());
  }
  return sizes;
}

TEST(ParagraphLayout, FindsParagraphsByTypography) {
  // Most cases isolate one cue. In the first, the gap before the fifth line is 30 pixels (290 to
  // 320) where the lines above are 10 apart, giving 4 and 3. In the second, the tops are evenly
  // spaced and only a left edge of 160 instead of 100 opens a paragraph. In the third, only the
  // short line ending at 600 shows where a paragraph stops.
  const struct {
    const char* name;
    // Block numbers matter in the last cases. Blocks 0 and 1 of the two-column page join into 6
    // lines because "no warranty for" is unfinished, while "marked." keeps block 2 apart.
    std::vector<Row> rows;
    // Expected line counts in reading order; they add up to the number of rows.
    std::vector<size_t> sizes;
  } cases[] = {
      {"ragged lines, paragraphs set apart by spacing; short and period-ended lines within",
       {{0, 100, 100, 980, "man is the system's manual pager. Each page argument given to"},
        {0, 100, 150, 700, "is normally the name of a program, utility or"},
        {0, 100, 200, 800, "that section of the manual."},
        {0, 100, 250, 620, "exists in several sections."},
        {0, 100, 320, 990, "Conventional section names include NAME, SYNOPSIS,"},
        {0, 100, 370, 800, "FILES, VERSIONS, CONFORMING TO, NOTES,"},
        {0, 100, 432, 400, "use new ones", 28}},
       {4, 3}},
      {"first lines indented, no spacing",
       {{0, 160, 100, 1000, "In the beginning the text runs full width to the"},
        {0, 100, 150, 1000, "right margin of the column and then it"},
        {0, 100, 200, 600, "ends here."},
        {0, 160, 250, 1000, "A new paragraph starts indented and"},
        {0, 100, 300, 1000, "continues at the margin without any"},
        {0, 100, 350, 400, "gap"},
        {0, 160, 400, 1000, "Third one begins"},
        {0, 100, 450, 700, "and ends short."}},
       {3, 3, 2}},
      {"justified block paragraphs without spacing or indent",
       {{0, 100, 100, 1000, "a justified column whose lines all reach"},
        {0, 100, 150, 1000, "the right edge of the column except the"},
        {0, 100, 200, 600, "last one of each paragraph."},
        {0, 100, 250, 1000, "The next paragraph starts at the margin"},
        {0, 100, 300, 1000, "right below without a gap and without"},
        {0, 100, 350, 500, "an indent."}},
       {3, 3}},
      {"hanging indents",
       {{0, 100, 100, 1000, "-a, --all do not ignore entries starting with"},
        {0, 160, 150, 700, "a dot in the directory listing"},
        {0, 100, 200, 1000, "-b, --escape print C-style escapes for"},
        {0, 160, 250, 800, "nongraphic characters"},
        {0, 160, 300, 1000, "and more of them"},
        {0, 100, 350, 900, "-c with -lt: sort by, and show, ctime"}},
       {2, 3, 1}},
      {"bullets, enumerators and a number that only wrapped",
       {{0, 100, 100, 700, "The options are these:"},
        {0, 100, 150, 1000, "\u2022 first item that runs long enough that it"},
        {0, 140, 200, 600, "wraps"},
        {0, 100, 250, 800, "\u2022 second item"},
        {0, 100, 300, 800, "1. numbered one"},
        {0, 100, 350, 800, "2) numbered two"},
        {0, 100, 420, 1000, "Prose again that refers to the total of chapter"},
        {0, 100, 470, 1000, "3. and goes on after the wrapped number"}},
       {1, 2, 1, 1, 1, 2}},
      {"a heading in larger type without extra spacing",
       {{0, 100, 100, 600, "Manual page excerpt", 56},
        {0, 100, 170, 1000, "man is the system's manual pager. Each page"},
        {0, 100, 220, 900, "is normally the name of a program."}},
       {1, 2}},
      {"two columns: a sentence runs on, a finished one ends the paragraph",
       {{0, 100, 100, 500, "For the developers and authors"},
        {0, 100, 150, 500, "protection the GPL clearly explains"},
        {0, 100, 200, 480, "that there is no warranty for"},
        {1, 600, 100, 1000, "this free software. For both users"},
        {1, 600, 150, 950, "and authors sake, the GPL requires"},
        {1, 600, 200, 900, "that versions be marked."},
        {2, 1100, 100, 1500, "Some devices are designed to deny"},
        {2, 1100, 150, 1500, "users access to install."}},
       {6, 2}},
      {"a hyphenated word bridges a gap and an indent",
       {{0, 100, 100, 1000, "the long word Versions-"},
        {0, 100, 200, 1000, "steuerung continues after a figure and"},
        {0, 100, 250, 1000, "another word broken by a hyphen, inter-"},
        {0, 160, 300, 1000, "rupted."}},
       {4}},
      {"decoded barcodes side by side, the lines of one sharing its box",
       {{0, 100, 100, 1000, "Text above the codes"},
        {1, 100, 300, 400, "Order 4711.", 120},
        {1, 100, 300, 400, "Paid.", 120},
        {2, 600, 300, 900, "VANDREL-4711", 120}},
       {1, 2, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paragraphSizes(makePage(c.rows)), c.sizes) << c.name;
  }
}

TEST(ParagraphLayout, TellsHyphenatedLineEnds) {
  // A hyphen, soft hyphen (U+00AD) or U+2010 counts when a letter stands before it; a digit before
  // it, a lone dash or an em dash does not. One literal is split after \xBC because the hex escape
  // would otherwise swallow the "be" that follows.
  const struct {
    const char* word;
    bool hyphenated;
  } cases[] = {
      {"exam-", true},
      {"\xC3\xBC"
       "ber-",
       true},
      {"co\xC2\xAD", true},
      {"re\xE2\x80\x90", true},
      {"exam", false},
      {"-", false},
      {"--", false},
      {"1990-", false},
      {"\xE2\x80\x94", false},
      {"", false},
  };
  for (const auto& c : cases) {
    RecognisedLine line{{}, {{c.word, {}, 90.0f}}};
    EXPECT_EQ(ParagraphLayout::endsHyphenated(line), c.hyphenated) << c.word;
  }
  // A line with no words at all is a different case from one holding an empty word, as there is no
  // last word to look at.
  EXPECT_FALSE(ParagraphLayout::endsHyphenated(RecognisedLine{}));
}

TEST(ParagraphLayout, PlainTextSeparatesParagraphsByOneBlankLine) {
  const PageResult page = makePage({{0, 100, 100, 1000, "first line of"},
                                    {0, 100, 150, 500, "one."},
                                    {1, 100, 250, 1000, "second"}});
  // Each line ends in a newline and each paragraph adds one more, so the text closes with two,
  // while a page without blocks gives no newline.
  EXPECT_EQ(zidir::plainText(page), "first line of\none.\n\nsecond\n\n");
  EXPECT_EQ(zidir::plainText(PageResult{}), "");
}

// Whatever the geometry (zero, negative and overlapping boxes, lines without
// words), every line with words comes out once, in reading order.
TEST(ParagraphLayout, KeepsEveryLineInOrderOnAnyGeometry) {
  // The fixed seed makes each run with the same standard library draw the same pages, so a failing
  // round can be repeated.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(-50, 400);
  for (int round = 0; round < 200; ++round) {
    PageResult page{400, 400, {}};
    int words = 0;
    const int blocks = 1 + round % 4;
    for (int b = 0; b < blocks; ++b) {
      page.blocks.push_back({{}, {{}, {}}});
      for (int l = 0; l < 6; ++l) {
        const int left = coordinate(random);
        const int top = coordinate(random);
        // Widths run from -25 to 200 and heights from -6 to 50, so some boxes are empty or
        // inverted.
        const zidir::TextBox box{left, top, left + coordinate(random) / 2,
                                 top + coordinate(random) / 8};
        RecognisedLine line{box, {}};
        if ((l + round) % 5 != 0) {
          // Numbering runs on across the page, so each word is unique and a lost, doubled or
          // swapped line shows up in the comparison.
          const std::string word = "w" + std::to_string(words++);
          line.words.push_back({l % 3 == 0 ? word + "." : word, box, 50.0f});
        }
        // Even lines go to the first paragraph and odd ones to the second, so reading order
        // differs from the order of creation: 0, 2, 4, then 1, 3, 5.
        page.blocks.back().paragraphs[static_cast<size_t>(l % 2)].lines.push_back(line);
      }
    }
    // The expected order comes from walking blocks, paragraphs and lines as stored, without regard
    // to the boxes.
    std::vector<std::string> ordered;
    for (const auto& block : page.blocks) {
      for (const auto& paragraph : block.paragraphs) {
        for (const auto& line : paragraph.lines) {
          if (!line.words.empty()) {
            ordered.push_back(line.words.front().text);
          }
        }
      }
    }
    std::vector<std::string> seen;
    for (const auto& paragraph : ParagraphLayout::paragraphs(page)) {
      EXPECT_FALSE(paragraph.lines.empty());
      for (const auto& line : paragraph.lines) {
        // front() needs a word, so this relies on paragraphs() having dropped the wordless lines.
        seen.push_back(line.words.front().text);
      }
    }
    ASSERT_EQ(seen, ordered) << "round " << round;
  }
}

}  // namespace
