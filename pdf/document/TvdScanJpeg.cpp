#include "TvdScanJpeg.h"

#include "ByteSource.h"
#include "DCTDecoder.h"
#include "TvdFilterStream.h"
#include "TvdPDArray.h"
#include "TvdPDExceptions.h"
#include "TvdPDStream.h"

namespace vandrel::pdf {

namespace {

constexpr size_t kMaxJpegBytes = size_t{1} << 28;

bool OnlyDctFilter(const TvdPDDictionary& dict) {
  TvdPDBaseObject* filter = dict.LookUp("Filter");
  if (auto* array = As<TvdPDArray>(filter)) {
    filter = array->GetLength() == 1 ? array->Get(0) : nullptr;
  }
  auto* name = As<TvdPDName>(filter);
  return name != nullptr && name->GetValue() == "DCTDecode";
}

// The bytes under the DCT filter (decrypted when the file is), up to the end of
// image marker; empty when there is none or the stream cannot be read.
std::vector<uint8_t> JpegData(TvdPDStream& image) {
  auto* filter = dynamic_cast<TvdFilterStream*>(image.GetStream());
  if (filter == nullptr || filter->GetType() != TvdStreamType::stDCT) {
    return {};
  }
  std::vector<uint8_t> data;
  try {
    TvdStream* source = filter->GetNextStream();
    source->Reset();
    data = source->ReadAll(kMaxJpegBytes + 1);
    image.Reset();  // the filter reads its source from the start again
  } catch (const EPDFProcessor&) {
    return {};
  }
  if (data.size() > kMaxJpegBytes) {
    return {};
  }
  // Writers may leave a line end or padding after the marker.
  size_t end = data.size();
  while (end >= 2 && !(data[end - 2] == 0xFF && data[end - 1] == 0xD9) && data.size() - end < 64) {
    --end;
  }
  if (end < 4 || data[end - 2] != 0xFF || data[end - 1] != 0xD9) {
    return {};
  }
  data.resize(end);
  return data;
}

}  // namespace

std::optional<TvdScanJpeg> FindScanJpeg(const TvdScanImage& Scan, const TvdPageGeometry& Page,
                                        TvdExportResolution Dpi) {
  const TvdPDDictionary& dict = *Scan.Image->GetDict();
  const int64_t width = dict.LookUpInt("Width", 0);
  const int64_t height = dict.LookUpInt("Height", 0);
  // A decode array or filter parameters (ColorTransform) would change what the data means.
  if (!OnlyDctFilter(dict) || dict.LookUp("Decode") != nullptr ||
      dict.LookUp("DecodeParms") != nullptr || !ShownAsGreyPixels(Scan, Page, Dpi, 8)) {
    return std::nullopt;
  }
  TvdScanJpeg jpeg{JpegData(*Scan.Image), static_cast<int32_t>(width),
                   static_cast<int32_t>(height)};
  codecs::MemoryByteSource bytes(jpeg.Data);
  codecs::DCTDecoder decoder(bytes, codecs::DCTOptions{});
  if (jpeg.Data.empty() || !decoder.ReadHeader() || decoder.Width() != width ||
      decoder.Height() != height || decoder.Components() != 1) {
    return std::nullopt;
  }
  return jpeg;
}

}  // namespace vandrel::pdf
