// The decoder interface that every filter implements.
//
// A decoder reads encoded bytes from its source (the filter stream's source, borrowed)
// and delivers decoded bytes in blocks. Damaged data never throws: the decoder ends its
// output at the first inconsistency and reports the end from then on, until Reset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vandrel::pdf {

class TvdStream;

class TvdDecode {
 public:
  explicit TvdDecode(TvdStream* ASource) : FSource(ASource) {}
  TvdDecode(const TvdDecode&) = delete;
  TvdDecode& operator=(const TvdDecode&) = delete;
  virtual ~TvdDecode() = default;

  // Rewinds the source and restarts decoding from the beginning.
  virtual void Reset() = 0;
  // Writes up to Count decoded bytes to Out; returns how many. 0 means the end of the
  // data (a decoder may return fewer than Count bytes before its end).
  virtual size_t Decode(uint8_t* Out, size_t Count) = 0;
  // Called once Decode has reported the end: frees the working memory (windows, tables,
  // codec state) that only decoding needs. Reset makes it anew.
  virtual void ReleaseBuffers() {}
  // Password check of a decrypting decoder; the others have no password.
  virtual bool CheckPassword(const std::string& /*Password*/) { return false; }

 protected:
  TvdStream* FSource;  // borrowed; owned by the filter stream
};

}  // namespace vandrel::pdf
