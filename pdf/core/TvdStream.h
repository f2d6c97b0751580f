// The pull byte stream that every reader of PDF data uses.
//
// LookChar and GetChar are inline reads from a buffer window [FPos, FEnd); only when
// the window is empty does the virtual Refill run. Raw streams refill from a file or
// memory, filter streams from their decoder. Both return -1 at the end of the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vandrel::pdf {

// Kinds of stream, in this order.
enum class TvdStreamType : uint8_t {
  stFile,
  stASCIIHex,
  stASCII85,
  stLZW,
  stRunLength,
  stCCITTFax,
  stDCT,
  stFlate,
  stJBIG2,
  stJPX,
  stCrypt,
  stWeird,
};

class TvdStream {
 public:
  TvdStream() = default;
  TvdStream(const TvdStream&) = delete;
  TvdStream& operator=(const TvdStream&) = delete;
  virtual ~TvdStream() = default;

  // Next byte 0..255 without consuming it, or -1 at the end.
  int LookChar() {
    if (FPos == FEnd && !Refill()) {
      return -1;
    }
    return *FPos;
  }
  // Next byte 0..255, consumed, or -1 at the end.
  int GetChar() {
    if (FPos == FEnd && !Refill()) {
      return -1;
    }
    return *FPos++;
  }

  // Bulk access for decoders: the bytes buffered now (refilling when empty), empty at
  // the end. They stay valid until the next read from this stream; Consume takes them.
  std::span<const uint8_t> Peek() {
    if (FPos == FEnd && !Refill()) {
      return {};
    }
    return {FPos, static_cast<size_t>(FEnd - FPos)};
  }
  void Consume(size_t Count) { FPos += Count; }

  // Bulk read: fills as much of Buffer as there is data; returns the bytes read.
  size_t Read(std::span<uint8_t> Buffer);
  // Reads everything up to the end (at most Limit bytes).
  std::vector<uint8_t> ReadAll(size_t Limit = SIZE_MAX);
  // Skips up to Count bytes; returns how many were skipped.
  size_t Skip(size_t Count);
  // One line: LF or the end ends it (not stored); CR ends it when an LF follows (the LF
  // stays unread); other bytes, a lone CR included, are stored, at most Count of them.
  std::string ReadLine(size_t Count);

  // Rewinds to the start of the data and, for a filter, restarts decoding.
  virtual void Reset() = 0;
  // Absolute position of the next byte in the file (a filter reports its source's).
  virtual int64_t GetPosition() const = 0;
  // Moves a raw stream to an absolute offset; filter streams ignore it.
  virtual void SetPosition(int64_t /*APosition*/) {}
  virtual TvdStreamType GetType() const = 0;
  // The raw stream at the bottom of a chain and the stream below all decoding.
  virtual TvdStream* GetBaseStream() { return this; }
  virtual TvdStream* GetUndecodedStream() { return this; }
  // Size of the whole underlying file or buffer for raw streams, 0 for filters.
  virtual uint64_t GetSize() const { return 0; }

 protected:
  // Makes new data available in [FPos, FEnd); false at the end of the data.
  virtual bool Refill() = 0;

  const uint8_t* FPos = nullptr;
  const uint8_t* FEnd = nullptr;
};

}  // namespace vandrel::pdf
