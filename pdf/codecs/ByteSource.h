// The byte input of the image decoding cores. The cores never see PDF objects: they
// pull encoded bytes through this interface in blocks and keep their own buffer, so a
// PDF filter stream, a file or a memory block can feed them alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vandrel::codecs {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Copies up to `buffer.size()` bytes into `buffer` and returns how many it copied;
  // 0 means the end of the data. Never throws on damaged data.
  virtual size_t Read(std::span<uint8_t> buffer) = 0;
};

// A source over bytes owned by the caller, which must outlive it.
class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(std::span<const uint8_t> bytes) : FBytes(bytes) {}
  size_t Read(std::span<uint8_t> buffer) override;

 private:
  std::span<const uint8_t> FBytes;
  size_t FPos = 0;
};

}  // namespace vandrel::codecs
