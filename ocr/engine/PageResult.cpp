/*
 * Turns a recognised page into plain text and shifts or rescales its boxes in place. The text
 * follows the paragraphs ParagraphLayout regroups from the lines, not those stored in the blocks;
 * both box changes share one walk over all four levels.
 */
#include "PageResult.h"

#include <algorithm>
#include <cmath>

#include "ParagraphLayout.h"

namespace zidir {

std::string plainText(const PageResult& page) {
  std::string text;
  // Lines of blank words are left out here, so a page without text gives an empty string.
  for (const auto& paragraph : ParagraphLayout::paragraphs(page)) {
    for (const auto& line : paragraph.lines) {
      for (size_t i = 0; i < line.words.size(); ++i) {
        if (i > 0) {
          text += ' ';
        }
        text += line.words[i].text;
      }
      text += '\n';
    }
    text += '\n';
  }
  return text;
}

namespace {

// Halving left 3 and right 5 gives 1 and 3, so boxes that only touched may overlap afterwards.
void scaleBox(TextBox& box, double sx, double sy) {
  box.left = static_cast<int>(std::floor(box.left * sx));
  box.top = static_cast<int>(std::floor(box.top * sy));
  box.right = static_cast<int>(std::ceil(box.right * sx));
  box.bottom = static_cast<int>(std::ceil(box.bottom * sy));
}

template <typename Change>
void changeEveryBox(PageResult& page, Change change) {
  for (auto& block : page.blocks) {
    change(block.box);
    for (auto& paragraph : block.paragraphs) {
      change(paragraph.box);
      for (auto& line : paragraph.lines) {
        change(line.box);
        for (auto& word : line.words) {
          change(word.box);
        }
      }
    }
  }
}

}  // namespace

// A default box counts as a point at 0, 0 and pulls the result there.
TextBox unite(const TextBox& a, const TextBox& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

void movePage(PageResult& page, int dx, int dy) {
  changeEveryBox(page, [dx, dy](TextBox& box) {
    box.left += dx;
    box.right += dx;
    box.top += dy;
    box.bottom += dy;
  });
}

void resizePage(PageResult& page, int width, int height) {
  if (page.width <= 0 || page.height <= 0 || (page.width == width && page.height == height)) {
    return;
  }
  // Both factors need the old size, so they are taken before it is overwritten.
  const double sx = static_cast<double>(width) / page.width;
  const double sy = static_cast<double>(height) / page.height;
  page.width = width;
  page.height = height;
  changeEveryBox(page, [sx, sy](TextBox& box) { scaleBox(box, sx, sy); });
}

}  // namespace zidir
