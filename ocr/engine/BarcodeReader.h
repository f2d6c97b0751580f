// Finds and decodes the barcodes of a page with zxing-cpp: linear codes (EAN-13,
// EAN-8, UPC, Code 128, Code 39, Code 93, Codabar, ITF) and matrix codes (QR,
// Data Matrix, Aztec, PDF417). A search over a whole page takes long, so the page
// is first looked over at half size for code-like structure (bars longer than any
// letter stroke side by side, dense patches larger than any letter), and only
// those regions are searched; a page of plain text has none and is done at once.
#pragma once

#include <string>
#include <vector>

#include "PageResult.h"

struct Pix;

namespace zidir {

struct FoundBarcode {
  std::string text;  // the decoded content, UTF-8
  TextBox box;       // the code's bounding box in page pixels
};

class BarcodeReader {
 public:
  // Every barcode decoded on the page (1, 8 or 32 bpp), top to bottom.
  static std::vector<FoundBarcode> read(const Pix* page);

  // Appends each barcode as a block of its own, one paragraph whose lines are
  // the lines of its content, words split at spaces.
  static void addToPage(const std::vector<FoundBarcode>& codes, PageResult& page);

 private:
  // The regions of the page, in page pixels, that may hold a code.
  static std::vector<TextBox> codeRegions(const Pix* page);
  // Appends the codes decoded in one region of the page.
  static void readRegion(const Pix* page, const TextBox& region, std::vector<FoundBarcode>& found);
};

}  // namespace zidir
