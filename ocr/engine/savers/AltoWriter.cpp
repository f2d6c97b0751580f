#include "AltoWriter.h"

#include <algorithm>
#include <cstdio>

#include "ParagraphLayout.h"

namespace zidir {
namespace {

// Text as XML attribute content; control characters XML 1.0 cannot carry are dropped.
std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
          out += c;
        }
    }
  }
  return out;
}

std::string position(const TextBox& box) {
  return " HPOS=\"" + std::to_string(box.left) + "\" VPOS=\"" + std::to_string(box.top) +
         "\" WIDTH=\"" + std::to_string(std::max(0, box.right - box.left)) + "\" HEIGHT=\"" +
         std::to_string(std::max(0, box.bottom - box.top)) + "\"";
}

std::string confidence(float value) {
  char text[16];
  std::snprintf(text, sizeof(text), "%.2f", std::clamp(value, 0.0f, 100.0f) / 100.0f);
  return text;
}

}  // namespace

std::string AltoWriter::write(const std::vector<SavedPage>& pages) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<alto xmlns=\"http://www.loc.gov/standards/alto/ns-v4#\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://www.loc.gov/standards/alto/ns-v4# "
      "http://www.loc.gov/alto/v4/alto-4-4.xsd\">\n"
      "  <Description>\n    <MeasurementUnit>pixel</MeasurementUnit>\n"
      "    <OCRProcessing ID=\"OCR_0\">\n      <ocrProcessingStep>\n"
      "        <processingSoftware>\n          <softwareName>Vandrel</softwareName>\n"
      "        </processingSoftware>\n      </ocrProcessingStep>\n    </OCRProcessing>\n"
      "  </Description>\n  <Layout>\n";
  int blockId = 0;
  int lineId = 0;
  int wordId = 0;
  for (size_t p = 0; p < pages.size(); ++p) {
    const PageResult& page = pages[p].result;
    const std::string number = std::to_string(p + 1);
    out += "    <Page ID=\"page_" + number + "\" PHYSICAL_IMG_NR=\"" + number + "\" WIDTH=\"" +
           std::to_string(page.width) + "\" HEIGHT=\"" + std::to_string(page.height) + "\">\n";
    out += "      <PrintSpace" + position({0, 0, page.width, page.height}) + ">\n";
    for (const auto& paragraph : ParagraphLayout::paragraphs(page)) {
      out += "        <TextBlock ID=\"block_" + std::to_string(++blockId) + "\"" +
             position(paragraph.box) + ">\n";
      for (const auto& line : paragraph.lines) {
        out += "          <TextLine ID=\"line_" + std::to_string(++lineId) + "\"" +
               position(line.box) + ">\n";
        for (size_t w = 0; w < line.words.size(); ++w) {
          const auto& word = line.words[w];
          if (w > 0) {
            const auto& before = line.words[w - 1].box;
            out += "            <SP HPOS=\"" + std::to_string(before.right) + "\" VPOS=\"" +
                   std::to_string(before.top) + "\" WIDTH=\"" +
                   std::to_string(std::max(0, word.box.left - before.right)) + "\"/>\n";
          }
          out += "            <String ID=\"string_" + std::to_string(++wordId) + "\"" +
                 position(word.box) + " WC=\"" + confidence(word.confidence) +
                 "\" CONTENT=\"" + escaped(word.text) + "\"/>\n";
        }
        out += "          </TextLine>\n";
      }
      out += "        </TextBlock>\n";
    }
    out += "      </PrintSpace>\n    </Page>\n";
  }
  out += "  </Layout>\n</alto>\n";
  return out;
}

}  // namespace zidir
