// Decoder of the image filters whose core in pdf_codecs delivers whole rows (CCITTFax,
// DCT): it feeds the core from the filter's source and hands the rows out as bytes.
// Whole rows go straight to the caller's buffer, a partial one through a row buffer.
//
// Codec is constructed from (codecs::ByteSource&, Options) and has RowBytes() and
// bool ReadRow(uint8_t*) (false from the end of the image on); a bool ReadHeader(), when
// it has one, is called after construction and a false result means no rows at all.
// Damaged data ends the rows without an exception; allocation failure throws
// ExOutofMemory.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "TvdCodecByteSource.h"
#include "TvdDecode.h"
#include "TvdPDExceptions.h"

namespace vandrel::pdf {

template <class Codec, class Options>
class TvdRowDecode final : public TvdDecode {
 public:
  TvdRowDecode(TvdStream* ASource, const Options& AOptions)
      : TvdDecode(ASource), FOptions(AOptions) {}

  // Rewinds the source and starts a new core (for the DCT core this reads the headers
  // and, for progressive images, every scan).
  void Reset() override {
    FSource->Reset();
    // The core borrows the byte source: it goes first.
    FDecoder.reset();
    FRowLen = FRowPos = 0;
    FEnd = true;
    try {
      FByteSource = std::make_unique<TvdCodecByteSource>(FSource);
      FDecoder = std::make_unique<Codec>(*FByteSource, FOptions);
      if constexpr (requires(Codec & c) { c.ReadHeader(); }) {
        if (!FDecoder->ReadHeader()) {
          return;
        }
      }
      FRow.resize(FDecoder->RowBytes());
      FEnd = false;
    } catch (const std::bad_alloc&) {
      throw ExOutofMemory();
    }
  }

  void ReleaseBuffers() override {
    FDecoder.reset();
    FByteSource.reset();
    std::vector<uint8_t>().swap(FRow);
    FRowLen = FRowPos = 0;
    FEnd = true;
  }

  size_t Decode(uint8_t* Out, size_t Count) override {
    size_t done = 0;
    try {
      while (done < Count) {
        if (FRowPos < FRowLen) {
          const size_t n = std::min(Count - done, FRowLen - FRowPos);
          std::memcpy(Out + done, FRow.data() + FRowPos, n);
          FRowPos += n;
          done += n;
          continue;
        }
        if (FEnd) {
          break;
        }
        const size_t rowBytes = FRow.size();
        const bool direct = Count - done >= rowBytes;
        if (!FDecoder->ReadRow(direct ? Out + done : FRow.data())) {
          FEnd = true;
          break;
        }
        if (direct) {
          done += rowBytes;
        } else {
          FRowLen = rowBytes;
          FRowPos = 0;
        }
      }
    } catch (const std::bad_alloc&) {
      throw ExOutofMemory();
    }
    return done;
  }

 private:
  Options FOptions;
  std::unique_ptr<TvdCodecByteSource> FByteSource;
  std::unique_ptr<Codec> FDecoder;
  std::vector<uint8_t> FRow;
  size_t FRowLen = 0;
  size_t FRowPos = 0;
  bool FEnd = true;  // until Reset has started a core
};

}  // namespace vandrel::pdf
