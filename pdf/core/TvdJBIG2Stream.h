// JBIG2Decode: a JBIG2 stream in the embedded organisation (ISO 32000-1 7.4.7, ITU-T T.88
// Annex D.3) decoded into the packed rows of its page, 0 = black (each byte of the page
// bitmap inverted). The whole page is decoded on the first read, by the JBIG2 core of
// pdf_codecs, and kept until the stream is destroyed; Reset rewinds to its first byte.
//
// Damaged or unsupported data never throws: decoding stops at the first segment that
// cannot be decoded, the page as far as it got is delivered, and GetError tells why. A
// stream without page information yields no bytes. The page is page 1, or the first
// page the stream describes when its segments name another page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TvdFilterStream.h"

namespace vandrel::pdf {

class TvdJBIG2Decoder;

class TvdJBIG2Stream final : public TvdFilterStream {
 public:
  // Owns AStream. AGlobals are the decoded bytes of the JBIG2Globals stream (or empty).
  TvdJBIG2Stream(std::unique_ptr<TvdStream> AStream, std::vector<uint8_t> AGlobals);

  // Why decoding stopped early; empty when the page decoded completely (or not yet).
  const std::string& GetError() const;
  // Page size in pixels, known after the first read (0 before or without a page).
  uint32_t GetWidth() const;
  uint32_t GetHeight() const;

 private:
  TvdJBIG2Decoder* FJBIG2Decoder;  // owned by the filter stream as its decoder
};

}  // namespace vandrel::pdf
