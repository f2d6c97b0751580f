#include "PageResult.h"

namespace zidir {

std::string plainText(const PageResult& page) {
  std::string text;
  for (const auto& block : page.blocks) {
    for (const auto& paragraph : block.paragraphs) {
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
  }
  return text;
}

}  // namespace zidir
