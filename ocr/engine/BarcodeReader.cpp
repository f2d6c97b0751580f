#define ZX_USE_UTF8 1
#include "BarcodeReader.h"

#include <ZXing/ReadBarcode.h>
#include <allheaders.h>

#include <algorithm>
#include <climits>
#include <sstream>

#include "PixPtr.h"

namespace zidir {
namespace {

// Searches per page; each finds one code.
constexpr int kMaxCodes = 16;

}  // namespace

std::vector<FoundBarcode> BarcodeReader::read(const Pix* page) {
  Pix* source = const_cast<Pix*>(page);
  PixPtr grey(pixGetDepth(source) == 1 ? pixConvert1To8(nullptr, source, 255, 0)
                                       : pixConvertTo8(source, 0));
  if (!grey) {
    return {};
  }
  const int width = pixGetWidth(grey.get());
  const int height = pixGetHeight(grey.get());
  // Leptonica keeps 8-bit pixels in 32-bit words in native order; zxing wants
  // plain rows of bytes.
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * static_cast<size_t>(height));
  const l_uint32* data = pixGetData(grey.get());
  const int wpl = pixGetWpl(grey.get());
  for (int y = 0; y < height; ++y) {
    const l_uint32* row = data + static_cast<ptrdiff_t>(y) * wpl;
    uint8_t* out = bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x) {
      out[x] = static_cast<uint8_t>(GET_DATA_BYTE(row, x));
    }
  }
  // One symbol per search, then it is blanked and the search repeated: zxing-cpp
  // 1.4 asserts (and aborts in builds that keep assertions) when its multi-symbol
  // search meets a linear code on many scan lines.
  ZXing::DecodeHints hints;
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  hints.setMaxNumberOfSymbols(1);
  std::vector<FoundBarcode> found;
  for (int pass = 0; pass < kMaxCodes; ++pass) {
    const ZXing::ImageView view(bytes.data(), width, height, ZXing::ImageFormat::Lum);
    const ZXing::Results results = ZXing::ReadBarcodes(view, hints);
    if (results.empty()) {
      break;
    }
    const ZXing::Result& result = results.front();
    TextBox box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const auto& point : result.position()) {
      box.left = std::min(box.left, point.x);
      box.top = std::min(box.top, point.y);
      box.right = std::max(box.right, point.x + 1);
      box.bottom = std::max(box.bottom, point.y + 1);
    }
    box.left = std::clamp(box.left, 0, width);
    box.right = std::clamp(box.right, box.left, width);
    box.top = std::clamp(box.top, 0, height);
    box.bottom = std::clamp(box.bottom, box.top, height);
    if (box.right <= box.left || box.bottom <= box.top) {
      break;  // nothing to blank: the search would find it again
    }
    // A linear code is reported on the scan lines that read it; its bars reach
    // as far up and down as rows across it stay a fifth dark.
    auto darkRow = [&](int y) {
      int dark = 0;
      for (int x = box.left; x < box.right; ++x) {
        dark += bytes[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] < 128;
      }
      return dark * 5 >= box.right - box.left;
    };
    while (box.top > 0 && darkRow(box.top - 1)) {
      --box.top;
    }
    while (box.bottom < height && darkRow(box.bottom)) {
      ++box.bottom;
    }
    for (int y = box.top; y < box.bottom; ++y) {
      std::fill_n(bytes.begin() + static_cast<ptrdiff_t>(y) * width + box.left,
                  box.right - box.left, uint8_t{255});
    }
    if (result.isValid() && !result.text().empty()) {
      found.push_back({result.text(), box});
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const FoundBarcode& a, const FoundBarcode& b) {
    return a.box.top < b.box.top;
  });
  return found;
}

void BarcodeReader::addToPage(const std::vector<FoundBarcode>& codes, PageResult& page) {
  for (const auto& code : codes) {
    RecognisedParagraph paragraph{code.box, {}};
    std::istringstream lines(code.text);
    std::string lineText;
    while (std::getline(lines, lineText)) {
      RecognisedLine line{code.box, {}};
      std::istringstream words(lineText);
      std::string word;
      while (words >> word) {
        line.words.push_back({word, code.box, 100.0f});
      }
      if (!line.words.empty()) {
        paragraph.lines.push_back(std::move(line));
      }
    }
    if (!paragraph.lines.empty()) {
      page.blocks.push_back({code.box, {std::move(paragraph)}});
    }
  }
}

}  // namespace zidir
