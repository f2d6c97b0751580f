/*
 * Copies a memory block out in successive pieces.
 */
#include "ByteSource.h"

#include <algorithm>
#include <cstring>

namespace vandrel::codecs {

size_t MemoryByteSource::Read(std::span<uint8_t> buffer) {
  const size_t count = std::min(buffer.size(), FBytes.size() - FPos);
  // An empty span may hold null, which memcpy forbids.
  if (count > 0) {
    std::memcpy(buffer.data(), FBytes.data() + FPos, count);
  }
  FPos += count;
  return count;
}

}  // namespace vandrel::codecs
