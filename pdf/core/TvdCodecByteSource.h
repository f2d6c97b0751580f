// Feeds the bytes of a stream to an image decoding core of pdf_codecs in blocks, taken
// straight from the stream's buffer window.
#pragma once

#include <algorithm>
#include <cstring>

#include "ByteSource.h"
#include "TvdStream.h"

namespace vandrel::pdf {

class TvdCodecByteSource final : public codecs::ByteSource {
 public:
  // Borrows AStream, which must outlive this object.
  explicit TvdCodecByteSource(TvdStream* AStream) : FStream(AStream) {}

  size_t Read(std::span<uint8_t> Buffer) override {
    const std::span<const uint8_t> avail = FStream->Peek();
    const size_t n = std::min(avail.size(), Buffer.size());
    if (n > 0) {
      std::memcpy(Buffer.data(), avail.data(), n);
      FStream->Consume(n);
    }
    return n;
  }

 private:
  TvdStream* FStream;
};

}  // namespace vandrel::pdf
