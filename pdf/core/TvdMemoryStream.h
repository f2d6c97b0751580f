// Raw stream over bytes in memory. The bytes are shared between a stream and the
// sub-streams made from it and live as long as the last of them.
#pragma once

#include <memory>
#include <vector>

#include "TvdBaseStream.h"

namespace vandrel::pdf {

class TvdMemoryStream final : public TvdBaseStream {
 public:
  using Bytes = std::vector<uint8_t>;
  // The whole buffer, unlimited.
  explicit TvdMemoryStream(std::shared_ptr<const Bytes> AMemStream);
  // Convenience for tests and small callers: copies Data.
  explicit TvdMemoryStream(std::span<const uint8_t> Data);
  explicit TvdMemoryStream(std::string_view Data);
  TvdMemoryStream(std::shared_ptr<const Bytes> AMemStream, uint64_t AStart, uint64_t ALength,
                  bool ALimited);

  void Reset() override;
  int64_t GetPosition() const override;
  void SetPosition(int64_t APosition) override;
  TvdStreamType GetType() const override { return TvdStreamType::stFile; }
  uint64_t GetSize() const override { return FMemStream->size(); }
  std::unique_ptr<TvdBaseStream> MakeSubStream(uint64_t AStart, uint64_t ALength,
                                               bool ALimited) const override;
  uint64_t GetStart() const override { return FStart; }
  void MoveStart(int64_t Delta) override;

 protected:
  bool Refill() override;

 private:
  uint64_t EndOffset() const;
  std::shared_ptr<const Bytes> FMemStream;
  uint64_t FStart = 0;
  uint64_t FLength = 0;
  bool FLimited = false;
  uint64_t FNext = 0;  // offset to continue at when the window is not set
};

}  // namespace vandrel::pdf
