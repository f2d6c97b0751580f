// SHA-256, SHA-384 and SHA-512 message digests (FIPS 180-4), incremental.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vandrel::pdf {

class TvdSHA256 {
 public:
  using Digest = std::array<uint8_t, 32>;
  TvdSHA256();
  void Update(std::span<const uint8_t> Data);
  Digest Final();
  static Digest Hash(std::span<const uint8_t> Data);

 private:
  void Transform(const uint8_t* Block);
  std::array<uint32_t, 8> FState;
  uint64_t FCount = 0;
  std::array<uint8_t, 64> FBuffer{};
};

// SHA-512 and its truncated form SHA-384, which differs only in the initial values
// and the digest length (48 bytes).
class TvdSHA512 {
 public:
  explicit TvdSHA512(bool As384 = false);
  void Update(std::span<const uint8_t> Data);
  // 64 bytes, or 48 for SHA-384.
  std::vector<uint8_t> Final();
  static std::vector<uint8_t> Hash(std::span<const uint8_t> Data, bool As384 = false);

 private:
  void Transform(const uint8_t* Block);
  std::array<uint64_t, 8> FState;
  bool F384;
  uint64_t FCount = 0;
  std::array<uint8_t, 128> FBuffer{};
};

}  // namespace vandrel::pdf
