// Where a page is cut for two recognisers, from tables of its ink per row and
// column, and how the two readings are joined.
#include <gtest/gtest.h>

#include "ReadingSplit.h"

namespace zidir {
namespace {

// A page 1000 pixels wide of text lines 30 rows high, one after the other with the
// given gaps, each line inked in columns 100 .. 900.
InkProfile page(const std::vector<int>& gaps, int lineInk = 400) {
  InkProfile ink;
  ink.columns.assign(1000, 0);
  ink.rows.assign(50, 0);
  for (size_t i = 0; i <= gaps.size(); ++i) {
    ink.rows.insert(ink.rows.end(), 30, lineInk);
    ink.rows.insert(ink.rows.end(), i < gaps.size() ? static_cast<size_t>(gaps[i]) : 50, 0);
  }
  for (int x = 100; x < 900; ++x) {
    ink.columns[static_cast<size_t>(x)] = static_cast<int>(gaps.size() + 1) * 15;
  }
  return ink;
}

TEST(ReadingSplit, OneColumnIsCutInABlankBandNearTheMiddleOfItsInk) {
  const InkProfile ink = page(std::vector<int>(9, 10));  // ten lines
  const auto split = splitReading(ink);
  ASSERT_TRUE(split.has_value());
  EXPECT_NEAR(split->topShare, 0.5, 0.01);
  // Lines 50 + k * 40 .. +30: five lines above the cut, whose y lies in the gap.
  EXPECT_EQ(split->top.bottom, split->bottom.top);
  EXPECT_GE(split->top.bottom, 50 + 4 * 40 + 30);
  EXPECT_LT(split->top.bottom, 50 + 5 * 40);
  EXPECT_EQ(split->top.top, 0);
  EXPECT_EQ(split->bottom.bottom, static_cast<int>(ink.rows.size()));
  EXPECT_EQ(split->top.right, 1000);
  EXPECT_TRUE(split->cutInsideParagraph);
}

TEST(ReadingSplit, AParagraphBreakIsPreferredToAnEvenerCutInsideAParagraph) {
  std::vector<int> gaps(9, 10);
  gaps[3] = 45;  // paragraphs of four and six lines
  const auto split = splitReading(page(gaps));
  ASSERT_TRUE(split.has_value());
  EXPECT_NEAR(split->topShare, 0.4, 0.01);
  EXPECT_FALSE(split->cutInsideParagraph);
}

TEST(ReadingSplit, PagesThatWouldReadInAnotherOrderOrNotGainAreNotCut) {
  // Too few lines.
  EXPECT_FALSE(splitReading(page({10, 10, 10, 10})).has_value());
  // Two columns: a gutter wider than a line is high.
  InkProfile columns = page(std::vector<int>(9, 10));
  for (int x = 480; x < 540; ++x) {
    columns.columns[static_cast<size_t>(x)] = 0;
  }
  EXPECT_FALSE(splitReading(columns).has_value());
  // All ink in one line: no cut leaves each part a fair share.
  InkProfile heavy = page(std::vector<int>(9, 10), 1);
  for (int y = 50; y < 80; ++y) {
    heavy.rows[static_cast<size_t>(y)] = 900;
  }
  EXPECT_FALSE(splitReading(heavy).has_value());
  // Blank pages and pages of no pixels.
  EXPECT_FALSE(splitReading(InkProfile{}).has_value());
}

TEST(ReadingSplit, RowsOfAccentsApartFromTheirLineAreNotCutFrom) {
  // Ten lines, each with a row of dots two pixels above it: the only gaps a cut
  // may take are the ones between whole lines.
  InkProfile ink;
  ink.columns.assign(1000, 100);
  ink.rows.assign(20, 0);
  for (int line = 0; line < 10; ++line) {
    ink.rows.insert(ink.rows.end(), 4, 50);  // dots
    ink.rows.insert(ink.rows.end(), 2, 0);   // their gap
    ink.rows.insert(ink.rows.end(), 26, 400);
    ink.rows.insert(ink.rows.end(), 12, 0);
  }
  const auto split = splitReading(ink);
  ASSERT_TRUE(split.has_value());
  const int y = split->top.bottom;
  const int inLine = (y - 20) % 44;
  EXPECT_GE(inLine, 32) << y;  // in the gap after a line's body
}

RecognisedBlock block(TextBox box, std::vector<std::vector<std::string>> paragraphs) {
  RecognisedBlock result{box, {}};
  for (const auto& words : paragraphs) {
    RecognisedLine line{box, {}};
    for (const auto& word : words) {
      line.words.push_back({word, box, 90.0f});
    }
    result.paragraphs.push_back({box, {line}});
  }
  return result;
}

TEST(ReadingSplit, ThePieceOfABlockOnEachSideOfTheCutAreJoined) {
  const ReadingSplit insideParagraph{{0, 0, 100, 50}, {0, 50, 100, 100}, 0.5, true};
  const ReadingSplit betweenParagraphs{{0, 0, 100, 50}, {0, 50, 100, 100}, 0.5, false};
  const auto parts = [] {
    PageResult top;
    top.blocks = {block({10, 0, 90, 20}, {{"head"}}), block({10, 25, 90, 48}, {{"one", "two"}})};
    PageResult bottom;
    bottom.blocks = {block({10, 52, 90, 70}, {{"three"}, {"four"}})};
    return std::make_pair(top, bottom);
  };
  auto [top, bottom] = parts();
  joinParts(top, std::move(bottom), insideParagraph);
  ASSERT_EQ(top.blocks.size(), 2u);
  ASSERT_EQ(top.blocks[1].paragraphs.size(), 2u);  // "one two three", "four"
  EXPECT_EQ(top.blocks[1].paragraphs[0].lines.size(), 2u);
  EXPECT_EQ(top.blocks[1].box.bottom, 70);

  auto [top2, bottom2] = parts();
  joinParts(top2, std::move(bottom2), betweenParagraphs);
  ASSERT_EQ(top2.blocks.size(), 2u);
  EXPECT_EQ(top2.blocks[1].paragraphs.size(), 3u);

  // Pieces side by side are no pieces of one block.
  auto [top3, bottom3] = parts();
  bottom3.blocks[0].box = {95, 52, 99, 70};
  joinParts(top3, std::move(bottom3), insideParagraph);
  EXPECT_EQ(top3.blocks.size(), 3u);
}

}  // namespace
}  // namespace zidir
