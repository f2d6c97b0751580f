// Fuzz target of the DCT decoding core. The first input byte picks the ColorTransform
// parameter; the rest is the JPEG stream. Every row is decoded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "DCTDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) {
    return 0;
  }
  using namespace vandrel::codecs;
  DCTOptions options;
  options.ColorTransform = static_cast<int>(data[0] % 3) - 1;
  options.MaxCoefficientBytes = size_t{16} << 20;
  MemoryByteSource source({data + 1, size - 1});
  DCTDecoder decoder(source, options);
  if (!decoder.ReadHeader()) {
    return 0;
  }
  std::vector<uint8_t> row(decoder.RowBytes());
  while (decoder.ReadRow(row.data())) {
  }
  return 0;
}
