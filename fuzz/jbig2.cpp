// Fuzz target of the JBIG2 decoding core. The first two input bytes give the length of
// the globals, which follow them; the rest is the embedded JBIG2 stream. The page is
// decoded with a lower pixel limit than the filter's, so that one input stays fast.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "JBIG2Decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1 << 18)) {
    return 0;
  }
  const size_t globalsSize = std::min<size_t>((data[0] << 8) | data[1], size - 2);
  const std::span<const uint8_t> globals(data + 2, globalsSize);
  const std::span<const uint8_t> stream(data + 2 + globalsSize, size - 2 - globalsSize);
  vandrel::codecs::JBIG2Decoder decoder(stream, globals);
  decoder.FPixelLimit = uint64_t{1} << 22;
  decoder.Decode();
  return 0;
}
