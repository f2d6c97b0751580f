#define ZX_USE_UTF8 1
#include "BarcodeReader.h"

#include <ZXing/ReadBarcode.h>
#include <allheaders.h>

#include <algorithm>
#include <climits>
#include <sstream>
#include <vector>

#include "ComponentBoxes.h"
#include "PixPtr.h"

namespace zidir {
namespace {

// Codes read per page; each search finds one.
constexpr size_t kMaxCodes = 16;

// The median height of a binarised page's components that could be letters,
// counted alike: the bars of a code are few against the letters of a page but
// large, and would outweigh them in a median weighted by area.
int letterHeight(Pix* binary) {
  std::vector<int> heights;
  forEachComponentBox(binary, 8, [&](const ComponentBox& box) {
    if (box.h >= 4 && box.h <= 100 && box.w <= 3 * box.h) {
      heights.push_back(box.h);
    }
  });
  if (heights.size() < 20) {
    return 12;  // body text of a 300 dpi page at half size
  }
  std::nth_element(heights.begin(), heights.begin() + static_cast<ptrdiff_t>(heights.size() / 2),
                   heights.end());
  return heights[heights.size() / 2];
}

}  // namespace

std::vector<FoundBarcode> BarcodeReader::read(const Pix* page) {
  std::vector<FoundBarcode> found;
  for (const TextBox& region : codeRegions(page)) {
    readRegion(page, region, found);
  }
  std::stable_sort(found.begin(), found.end(), [](const FoundBarcode& a, const FoundBarcode& b) {
    return a.box.top < b.box.top;
  });
  return found;
}

std::vector<TextBox> BarcodeReader::codeRegions(const Pix* page) {
  Pix* source = const_cast<Pix*>(page);
  PixPtr half;
  if (pixGetDepth(source) == 1) {
    half.reset(pixReduceRankBinaryCascade(source, 1, 0, 0, 0));
  } else {
    PixPtr grey(pixConvertTo8(source, 0));
    PixPtr small(grey ? pixScaleAreaMap2(grey.get()) : nullptr);
    Pix* binary = nullptr;
    if (small &&
        pixOtsuAdaptiveThreshold(small.get(), 1000, 1000, 0, 0, 0.0f, nullptr, &binary) == 0) {
      half.reset(binary);
    }
  }
  if (!half) {
    return {};
  }
  const int textHeight = letterHeight(half.get());
  const int tall = textHeight * 5 / 2;
  const int margin = 3 * textHeight;
  std::vector<TextBox> regions;
  auto addLarge = [&](Pix* mask, int minWidth, int minHeight, bool dense) {
    forEachComponentBox(mask, 8, [&](const ComponentBox& c) {
      if (c.w < minWidth || c.h < minHeight) {
        return;
      }
      if (dense) {
        // Matrix codes are about half black; frames and table borders are not.
        BOX* box = boxCreate(c.x, c.y, c.w, c.h);
        PixPtr inside(box != nullptr ? pixClipRectangle(half.get(), box, nullptr) : nullptr);
        boxDestroy(&box);
        l_int32 black = 0;
        if (!inside || pixCountPixels(inside.get(), &black, nullptr) != 0 ||
            black * 4 < c.w * c.h) {
          return;
        }
      }
      // With a margin for the quiet zone that linear codes need around them.
      regions.push_back({2 * (c.x - margin), 2 * (c.y - margin), 2 * (c.x + c.w + margin),
                         2 * (c.y + c.h + margin)});
    });
  };
  // Matrix codes and stacked codes: dense components larger than any letter.
  addLarge(half.get(), tall, tall, true);
  // Linear codes: bars longer than any letter stroke, standing side by side.
  for (const bool upright : {true, false}) {
    PixPtr bars(upright ? pixOpenBrick(nullptr, half.get(), 1, tall)
                        : pixOpenBrick(nullptr, half.get(), tall, 1));
    PixPtr joined(!bars     ? nullptr
                  : upright ? pixCloseSafeBrick(nullptr, bars.get(), textHeight, 1)
                            : pixCloseSafeBrick(nullptr, bars.get(), 1, textHeight));
    if (joined) {
      addLarge(joined.get(), upright ? 2 * textHeight : tall, upright ? tall : 2 * textHeight,
               false);
    }
  }
  // Overlapping regions are read as one.
  const int width = pixGetWidth(source);
  const int height = pixGetHeight(source);
  for (auto& r : regions) {
    r = {std::max(0, r.left), std::max(0, r.top), std::min(width, r.right),
         std::min(height, r.bottom)};
  }
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < regions.size() && !merged; ++i) {
      for (size_t j = i + 1; j < regions.size() && !merged; ++j) {
        TextBox& a = regions[i];
        const TextBox& b = regions[j];
        if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) {
          a = unite(a, b);
          regions.erase(regions.begin() + static_cast<ptrdiff_t>(j));
          merged = true;
        }
      }
    }
  }
  return regions;
}

void BarcodeReader::readRegion(const Pix* page,
                               const TextBox& region,
                               std::vector<FoundBarcode>& found) {
  BOX* clip =
      boxCreate(region.left, region.top, region.right - region.left, region.bottom - region.top);
  PixPtr part(clip != nullptr ? pixClipRectangle(const_cast<Pix*>(page), clip, nullptr) : nullptr);
  boxDestroy(&clip);
  if (!part) {
    return;
  }
  PixPtr grey(pixGetDepth(part.get()) == 1 ? pixConvert1To8(nullptr, part.get(), 255, 0)
                                           : pixConvertTo8(part.get(), 0));
  if (!grey) {
    return;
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
  for (size_t pass = 0; pass < kMaxCodes && found.size() < kMaxCodes; ++pass) {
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
        dark +=
            bytes[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] <
            128;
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
      found.push_back({result.text(),
                       {box.left + region.left, box.top + region.top, box.right + region.left,
                        box.bottom + region.top}});
    }
  }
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
