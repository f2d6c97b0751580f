#include "PageResult.h"

#include <cmath>

#include "ParagraphLayout.h"

namespace zidir {

std::string plainText(const PageResult& page) {
  std::string text;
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

void scaleBox(TextBox& box, double sx, double sy) {
  box.left = static_cast<int>(std::floor(box.left * sx));
  box.top = static_cast<int>(std::floor(box.top * sy));
  box.right = static_cast<int>(std::ceil(box.right * sx));
  box.bottom = static_cast<int>(std::ceil(box.bottom * sy));
}

}  // namespace

void resizePage(PageResult& page, int width, int height) {
  if (page.width <= 0 || page.height <= 0 || (page.width == width && page.height == height)) {
    return;
  }
  const double sx = static_cast<double>(width) / page.width;
  const double sy = static_cast<double>(height) / page.height;
  page.width = width;
  page.height = height;
  for (auto& block : page.blocks) {
    scaleBox(block.box, sx, sy);
    for (auto& paragraph : block.paragraphs) {
      scaleBox(paragraph.box, sx, sy);
      for (auto& line : paragraph.lines) {
        scaleBox(line.box, sx, sy);
        for (auto& word : line.words) {
          scaleBox(word.box, sx, sy);
        }
      }
    }
  }
}

}  // namespace zidir
