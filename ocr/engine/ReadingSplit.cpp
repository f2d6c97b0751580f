#include "ReadingSplit.h"

#include <allheaders.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "PixPtr.h"

namespace zidir {
namespace {

// Fewer lines than this are read faster by one recogniser than the second one
// takes to start on its part.
constexpr size_t kMinLines = 6;
// Neither part may hold less of the page's work than this.
constexpr double kMinShare = 0.3;
// The imbalance accepted, as a share of the work, for cutting between paragraphs
// rather than between two lines of one.
constexpr double kInsideParagraphCost = 0.1;

// A row or column holding no more dark pixels than this, of its length, is blank:
// specks the noise filter left do not join lines.
int blankLimit(size_t length) {
  return std::max(2, static_cast<int>(length / 500));
}

struct Band {
  int first = 0;  // first inked row
  int end = 0;    // past the last
  long ink = 0;
  int height() const { return end - first; }
};

std::vector<Band> inkedBands(const std::vector<int>& profile) {
  const int limit = blankLimit(profile.size());
  std::vector<Band> bands;
  for (int i = 0; i < static_cast<int>(profile.size()); ++i) {
    if (profile[static_cast<size_t>(i)] <= limit) {
      continue;
    }
    if (bands.empty() || bands.back().end != i) {
      bands.push_back({i, i, 0});
    }
    bands.back().end = i + 1;
    bands.back().ink += profile[static_cast<size_t>(i)];
  }
  return bands;
}

// The recogniser's work on a line grows with its number of letters, which is its
// ink divided by the square of its height: a line of large or bold letters holds
// few of them for its ink.
double work(const Band& line) {
  return static_cast<double>(line.ink) / (static_cast<double>(line.height()) * line.height());
}

int medianHeight(std::vector<Band> bands) {
  const auto middle = bands.begin() + static_cast<std::ptrdiff_t>(bands.size() / 2);
  std::nth_element(bands.begin(), middle, bands.end(),
                   [](const Band& a, const Band& b) { return a.height() < b.height(); });
  return middle->height();
}

// True when blank columns at least a line high part the inked ones: columns of
// text, a table, a picture beside the text.
bool severalColumns(const std::vector<int>& columns, int lineHeight) {
  const std::vector<Band> inked = inkedBands(columns);
  for (size_t i = 1; i < inked.size(); ++i) {
    if (inked[i].first - inked[i - 1].end >= lineHeight) {
      return true;
    }
  }
  return false;
}

}  // namespace

InkProfile inkProfile(const Pix* constPage) {
  Pix* page = const_cast<Pix*>(constPage);  // Leptonica's accessors are not const-correct
  const int depth = pixGetDepth(page);
  InkProfile ink;
  if ((depth != 1 && depth != 8 && depth != 32) || pixGetColormap(page) != nullptr) {
    return ink;
  }
  // Dark is below half of white; a colour page is judged by its green.
  PixPtr grey(depth == 32 ? pixGetRGBComponent(page, COLOR_GREEN) : nullptr);
  PixPtr binary(depth == 1 ? pixClone(page) : pixThresholdToBinary(grey ? grey.get() : page, 128));
  NUMA* rows = binary ? pixCountPixelsByRow(binary.get(), nullptr) : nullptr;
  NUMA* columns = binary ? pixCountPixelsByColumn(binary.get()) : nullptr;
  if (rows != nullptr && columns != nullptr) {
    const auto copy = [](NUMA* counts, std::vector<int>& into) {
      into.resize(static_cast<size_t>(numaGetCount(counts)));
      for (size_t i = 0; i < into.size(); ++i) {
        numaGetIValue(counts, static_cast<l_int32>(i), &into[i]);
      }
    };
    copy(rows, ink.rows);
    copy(columns, ink.columns);
  }
  numaDestroy(&rows);
  numaDestroy(&columns);
  return ink;
}

std::optional<ReadingSplit> splitReading(const InkProfile& ink) {
  const std::vector<Band> lines = inkedBands(ink.rows);
  if (lines.size() < kMinLines) {
    return std::nullopt;
  }
  const int lineHeight = medianHeight(lines);
  if (severalColumns(ink.columns, lineHeight)) {
    return std::nullopt;
  }
  double total = 0;
  for (const Band& line : lines) {
    total += work(line);
  }
  const int width = static_cast<int>(ink.columns.size());
  const int height = static_cast<int>(ink.rows.size());
  std::optional<ReadingSplit> best;
  double bestScore = std::numeric_limits<double>::max();
  double above = 0;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    above += work(lines[i]);
    const double share = above / total;
    const int gap = lines[i + 1].first - lines[i].end;
    // Accents and dots stand a few rows above their line: no gap to cut in.
    if (share < kMinShare || share > 1.0 - kMinShare || gap < std::max(2, lineHeight / 5)) {
      continue;
    }
    const bool insideParagraph = gap < lineHeight;
    const double score = std::abs(share - 0.5) + (insideParagraph ? kInsideParagraphCost : 0.0);
    if (score < bestScore) {
      bestScore = score;
      const int y = lines[i].end + gap / 2;
      best = ReadingSplit{{0, 0, width, y}, {0, y, width, height}, share, insideParagraph};
    }
  }
  return best;
}

void joinParts(PageResult& top, PageResult&& bottom, const ReadingSplit& split) {
  auto next = bottom.blocks.begin();
  if (!top.blocks.empty() && next != bottom.blocks.end() &&
      top.blocks.back().box.left < next->box.right &&
      next->box.left < top.blocks.back().box.right) {
    // The block the cut went through, in two pieces that meet at the cut.
    RecognisedBlock& joined = top.blocks.back();
    joined.box = unite(joined.box, next->box);
    auto paragraph = next->paragraphs.begin();
    if (split.cutInsideParagraph && !joined.paragraphs.empty() &&
        paragraph != next->paragraphs.end()) {
      RecognisedParagraph& last = joined.paragraphs.back();
      last.box = unite(last.box, paragraph->box);
      std::move(paragraph->lines.begin(), paragraph->lines.end(), std::back_inserter(last.lines));
      ++paragraph;
    }
    std::move(paragraph, next->paragraphs.end(), std::back_inserter(joined.paragraphs));
    ++next;
  }
  std::move(next, bottom.blocks.end(), std::back_inserter(top.blocks));
}

}  // namespace zidir
