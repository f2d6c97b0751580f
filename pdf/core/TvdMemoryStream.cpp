#include "TvdMemoryStream.h"

#include <algorithm>

namespace vandrel::pdf {

TvdMemoryStream::TvdMemoryStream(std::shared_ptr<const Bytes> AMemStream)
    : TvdMemoryStream(std::move(AMemStream), 0, 0, false) {}

TvdMemoryStream::TvdMemoryStream(std::span<const uint8_t> Data)
    : TvdMemoryStream(std::make_shared<const Bytes>(Data.begin(), Data.end())) {}

TvdMemoryStream::TvdMemoryStream(std::string_view Data)
    : TvdMemoryStream(std::make_shared<const Bytes>(Data.begin(), Data.end())) {}

TvdMemoryStream::TvdMemoryStream(std::shared_ptr<const Bytes> AMemStream, uint64_t AStart,
                                 uint64_t ALength, bool ALimited)
    : FMemStream(std::move(AMemStream)),
      FStart(AStart),
      FLength(ALength),
      FLimited(ALimited),
      FNext(AStart) {}

uint64_t TvdMemoryStream::EndOffset() const {
  uint64_t size = FMemStream->size();
  if (!FLimited) {
    return size;
  }
  uint64_t end = FStart + FLength;
  return (end < FStart || end > size) ? size : end;
}

bool TvdMemoryStream::Refill() {
  if (FPos != nullptr) {
    return false;  // the whole window was handed out at once
  }
  uint64_t end = EndOffset();
  if (FNext >= end) {
    FNext = std::max(FNext, end);
    return false;
  }
  FPos = FMemStream->data() + FNext;
  FEnd = FMemStream->data() + end;
  return true;
}

int64_t TvdMemoryStream::GetPosition() const {
  return FPos != nullptr ? static_cast<int64_t>(FPos - FMemStream->data())
                         : static_cast<int64_t>(FNext);
}

void TvdMemoryStream::SetPosition(int64_t APosition) {
  FNext = APosition < 0 ? 0 : static_cast<uint64_t>(APosition);
  FPos = FEnd = nullptr;
}

void TvdMemoryStream::Reset() {
  SetPosition(static_cast<int64_t>(FStart));
}

std::unique_ptr<TvdBaseStream> TvdMemoryStream::MakeSubStream(uint64_t AStart, uint64_t ALength,
                                                              bool ALimited) const {
  return std::make_unique<TvdMemoryStream>(FMemStream, AStart, ALength, ALimited);
}

void TvdMemoryStream::MoveStart(int64_t Delta) {
  FStart = static_cast<uint64_t>(static_cast<int64_t>(FStart) + Delta);
  Reset();
}

}  // namespace vandrel::pdf
