// Shares the reading of one page between two recognisers. A page of one column is
// cut across at a blank band near the middle of its letters, and each part is read as
// a page of its own at the same time; the top part's reading followed by the
// bottom part's is the page's. Pages of several columns (or tables) are not cut:
// a cut across them would change their reading order.
#pragma once

#include <optional>
#include <vector>

#include "PageResult.h"

struct Pix;

namespace zidir {

// Dark pixels per row and per column of a page.
struct InkProfile {
  std::vector<int> rows;
  std::vector<int> columns;
};
InkProfile inkProfile(const Pix* page);

struct ReadingSplit {
  TextBox top;
  TextBox bottom;
  double topShare = 0.5;  // of the page's reading work
  // The cut went between two lines of a paragraph, not between paragraphs.
  bool cutInsideParagraph = false;
};

// The split of a page with this ink, or none when it holds too few lines to be
// worth sharing, has several columns, or has no blank band that leaves each part
// a fair share of the work.
std::optional<ReadingSplit> splitReading(const InkProfile& ink);

// Appends the bottom part's blocks to the top part's, joining the paragraph the
// cut went through when its two pieces meet at the cut.
void joinParts(PageResult& top, PageResult&& bottom, const ReadingSplit& split);

}  // namespace zidir
