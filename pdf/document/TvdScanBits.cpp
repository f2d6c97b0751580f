#include "TvdScanBits.h"

#include "TvdPDArray.h"
#include "TvdPDExceptions.h"
#include "TvdPDStream.h"

namespace vandrel::pdf {

namespace {

// Whether a decoded 1 is black: [1 0] maps sample 1 to black, no array or [0 1] to
// white; empty for any other decode array.
std::optional<bool> OneIsBlack(const TvdPDDictionary& dict) {
  TvdPDBaseObject* decode = dict.LookUp("Decode");
  if (decode == nullptr) {
    return false;
  }
  auto* array = As<TvdPDArray>(decode);
  if (array == nullptr || array->GetLength() != 2) {
    return std::nullopt;
  }
  const double low = array->GetNumber(0, -1);
  const double high = array->GetNumber(1, -1);
  if (low == 0 && high == 1) {
    return false;
  }
  if (low == 1 && high == 0) {
    return true;
  }
  return std::nullopt;
}

}  // namespace

std::optional<TvdScanBits> FindScanBits(const TvdScanImage& Scan, const TvdPageGeometry& Page,
                                        TvdExportResolution Dpi) {
  const TvdPDDictionary& dict = *Scan.Image->GetDict();
  const std::optional<bool> oneIsBlack = OneIsBlack(dict);
  if (!oneIsBlack || !ShownAsGreyPixels(Scan, Page, Dpi, 1)) {
    return std::nullopt;
  }
  const int64_t width = dict.LookUpInt("Width", 0);
  const int64_t height = dict.LookUpInt("Height", 0);
  const size_t stride = static_cast<size_t>(width + 7) / 8;
  const size_t size = stride * static_cast<size_t>(height);
  TvdScanBits bits{{}, static_cast<int32_t>(width), static_cast<int32_t>(height)};
  try {
    bits.Rows = Scan.Image->GetDecodedData(size);
  } catch (const EPDFProcessor&) {
    return std::nullopt;
  }
  if (bits.Rows.size() != size) {
    return std::nullopt;  // damaged data: the renderer shows what decodes
  }
  if (!*oneIsBlack) {
    for (uint8_t& byte : bits.Rows) {
      byte = static_cast<uint8_t>(~byte);
    }
  }
  return bits;
}

}  // namespace vandrel::pdf
