// One page of a document being saved: its recognised text and, for the PDF
// formats, its picture already compressed for the page's image layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PageResult.h"

namespace zidir {

// A picture compressed as the data of a PDF image XObject (ISO 32000-1 8.9.5).
struct EncodedImage {
  std::vector<uint8_t> data;
  int width = 0;
  int height = 0;
  int bitsPerComponent = 8;
  std::string colourSpace;  // "DeviceGray" or "DeviceRGB"
  // The /Filter value: "/FlateDecode", "/DCTDecode", "/CCITTFaxDecode", or
  // "[/FlateDecode /DCTDecode]" for JPEG data deflated once more.
  std::string filter;
  std::string decodeParms;  // a PDF dictionary, or empty
  std::string decode;       // a PDF array for /Decode, or empty
};

struct SavedPage {
  PageResult result;   // word boxes in pixels of the recognised page
  double dpiX = 300.0;  // resolution of the recognised page
  double dpiY = 300.0;
  // The picture is kept as it was scanned and shown turned clockwise by these
  // quarter turns, then straightened by this skew (hundredths of a degree), as
  // the recognised page was.
  int quarterTurns = 0;
  int straightenedHundredths = 0;
  EncodedImage image;  // empty unless the format shows the picture
};

// The saver settings a format reads, taken from the configuration at Svr_Create.
struct SaverSettings {
  int format = 4;
  int imageDpi = 0;        // "Saver/PDF/ImageDPI": 0 keeps the page's resolution
  int imageQuality = 100;  // "Saver/PDF/ImageQual": JPEG quality 1 .. 100
  std::vector<std::string> languages;  // checked language codes, table order
};

}  // namespace zidir
