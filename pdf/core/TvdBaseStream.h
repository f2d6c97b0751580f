// A raw stream: bytes of a file or of a memory buffer, or a window of them.
#pragma once

#include <memory>

#include "TvdStream.h"

namespace vandrel::pdf {

class TvdBaseStream : public TvdStream {
 public:
  // A new raw stream over the same bytes, starting at the absolute offset AStart; when
  // ALimited it ends after ALength bytes. The caller owns it; it shares the bytes.
  virtual std::unique_ptr<TvdBaseStream> MakeSubStream(uint64_t AStart, uint64_t ALength,
                                                       bool ALimited) const = 0;
  // Absolute start offset of this window.
  virtual uint64_t GetStart() const = 0;
  // Moves the start by Delta and restarts reading there.
  virtual void MoveStart(int64_t Delta) = 0;
};

}  // namespace vandrel::pdf
