#include "TvdFilterStream.h"

#include "TvdPDExceptions.h"

namespace vandrel::pdf {

TvdFilterStream::TvdFilterStream(std::unique_ptr<TvdStream> AStream, TvdStreamType AType)
    : FOwnedStream(std::move(AStream)), FStream(FOwnedStream.get()), FType(AType) {
  if (FStream == nullptr) {
    throw ExInvalidStream();
  }
}

TvdFilterStream::TvdFilterStream(TvdStream* AStream, TvdStreamType AType)
    : FStream(AStream), FType(AType) {
  if (FStream == nullptr) {
    throw ExInvalidStream();
  }
}

// The decoder borrows the source, so it goes first.
TvdFilterStream::~TvdFilterStream() {
  FDecoder.reset();
}

void TvdFilterStream::Reset() {
  FResetDone = true;
  FAtEnd = false;
  FPos = FEnd = nullptr;
  if (FDecoder) {
    FDecoder->Reset();
  } else {
    FStream->Reset();
  }
}

bool TvdFilterStream::Refill() {
  if (!FResetDone) {
    Reset();
  }
  if (FAtEnd || !FDecoder) {
    return false;
  }
  if (!FBuffer) {
    FBuffer.reset(new uint8_t[kBufferSize]);
  }
  size_t n = FDecoder->Decode(FBuffer.get(), kBufferSize);
  if (n == 0) {
    // Documents keep their streams: a stream read to its end keeps no buffers.
    FAtEnd = true;
    FPos = FEnd = nullptr;
    FBuffer.reset();
    FDecoder->ReleaseBuffers();
    return false;
  }
  FPos = FBuffer.get();
  FEnd = FPos + n;
  return true;
}

int64_t TvdFilterStream::GetPosition() const {
  return FStream->GetPosition();
}

TvdStream* TvdFilterStream::GetBaseStream() {
  return FStream->GetBaseStream();
}

TvdStream* TvdFilterStream::GetUndecodedStream() {
  return FStream->GetUndecodedStream();
}

bool TvdFilterStream::CheckPassword(const std::string& Password) {
  return FDecoder ? FDecoder->CheckPassword(Password) : false;
}

}  // namespace vandrel::pdf
