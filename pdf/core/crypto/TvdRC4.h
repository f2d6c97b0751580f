// The RC4 stream cipher. Encryption and decryption are the same operation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vandrel::pdf {

class TvdRC4 {
 public:
  // Key of 1 to 256 bytes; a longer key uses its first 256 bytes, an empty key
  // behaves as a single zero byte.
  explicit TvdRC4(std::span<const uint8_t> Key);
  // XORs the key stream into Data in place, continuing where the last call ended.
  void Crypt(std::span<uint8_t> Data);
  void Crypt(const uint8_t* In, uint8_t* Out, size_t Count);

 private:
  std::array<uint8_t, 256> FS;
  uint8_t FI = 0;
  uint8_t FJ = 0;
};

}  // namespace vandrel::pdf
