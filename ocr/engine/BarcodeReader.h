// Finds and decodes the barcodes of a page with zxing-cpp: linear codes (EAN-13,
// EAN-8, UPC, Code 128, Code 39, Code 93, Codabar, ITF) and matrix codes (QR,
// Data Matrix, Aztec, PDF417).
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
};

}  // namespace zidir
