// Fuzz target of the CCITT fax decoding core. The first four input bytes pick the
// parameters (K, the four flags, Columns, Rows); the rest is the coded data. Every
// row is decoded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CCITTFaxDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > (1 << 20)) {
    return 0;
  }
  using namespace vandrel::codecs;
  CCITTOptions options;
  options.K = static_cast<int>(data[0] & 7) - 2;  // -2 .. 5
  options.EndOfLine = (data[0] & 0x08) != 0;
  options.EncodedByteAlign = (data[0] & 0x10) != 0;
  options.EndOfBlock = (data[0] & 0x20) == 0;
  options.BlackIs1 = (data[0] & 0x40) != 0;
  options.Columns = ((data[1] << 8) | data[2]) % 5000 - 2;  // includes 0 and negatives
  options.Rows = data[3];
  MemoryByteSource source({data + 4, size - 4});
  CCITTFaxDecoder decoder(source, options);
  std::vector<uint8_t> row(decoder.RowBytes());
  while (decoder.ReadRow(row.data())) {
  }
  return 0;
}
