// A stream that decodes the bytes of the stream it wraps.
//
// The filter stream owns its source (when made by the chain builder) and its decoder,
// and serves LookChar/GetChar from a buffer that the decoder fills. The first read
// resets the chain if nobody did, so a freshly built chain reads from its start.
#pragma once

#include <memory>

#include "TvdDecode.h"
#include "TvdStream.h"

namespace vandrel::pdf {

class TvdFilterStream : public TvdStream {
 public:
  // Owns AStream.
  TvdFilterStream(std::unique_ptr<TvdStream> AStream, TvdStreamType AType);
  // Borrows AStream, which must outlive this stream.
  TvdFilterStream(TvdStream* AStream, TvdStreamType AType);
  ~TvdFilterStream() override;

  void Reset() override;
  int64_t GetPosition() const override;
  TvdStreamType GetType() const override { return FType; }
  TvdStream* GetBaseStream() override;
  TvdStream* GetUndecodedStream() override;
  // The stream this one decodes.
  TvdStream* GetNextStream() const { return FStream; }
  // Forwarded to the decoder (decryption checks its password this way).
  virtual bool CheckPassword(const std::string& Password);

 protected:
  bool Refill() override;
  // Installs the decoder; descendants call it from their constructors.
  void SetDecoder(std::unique_ptr<TvdDecode> ADecoder) { FDecoder = std::move(ADecoder); }

  std::unique_ptr<TvdStream> FOwnedStream;
  TvdStream* FStream;  // the source, owned through FOwnedStream or borrowed
  std::unique_ptr<TvdDecode> FDecoder;

 private:
  static constexpr size_t kBufferSize = 16384;
  TvdStreamType FType;
  bool FResetDone = false;
  bool FAtEnd = false;
  std::unique_ptr<uint8_t[]> FBuffer;
};

// A stream with an unknown or unusable filter: it yields no data.
class TvdEOFStream final : public TvdFilterStream {
 public:
  explicit TvdEOFStream(std::unique_ptr<TvdStream> AStream)
      : TvdFilterStream(std::move(AStream), TvdStreamType::stWeird) {}
};

}  // namespace vandrel::pdf
