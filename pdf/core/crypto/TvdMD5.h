// MD5 message digest (RFC 1321), incremental.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vandrel::pdf {

class TvdMD5 {
 public:
  using Digest = std::array<uint8_t, 16>;

  TvdMD5();
  void Update(std::span<const uint8_t> Data);
  // Pads, appends the length and returns the digest; the object must not be updated
  // afterwards.
  Digest Final();
  static Digest Hash(std::span<const uint8_t> Data);

 private:
  void Transform(const uint8_t* Block);

  std::array<uint32_t, 4> FState;
  uint64_t FCount = 0;  // bytes absorbed
  std::array<uint8_t, 64> FBuffer{};
};

}  // namespace vandrel::pdf
