// The AES block cipher (FIPS 197) with 128- or 256-bit keys, and CBC mode helpers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vandrel::pdf {

class TvdAES {
 public:
  static constexpr size_t kBlock = 16;
  // Key of 16 or 32 bytes; any other length is treated as its first 16 bytes, padded
  // with zeros when shorter.
  explicit TvdAES(std::span<const uint8_t> Key);

  void EncryptBlock(const uint8_t* In, uint8_t* Out) const;
  void DecryptBlock(const uint8_t* In, uint8_t* Out) const;

  // CBC decryption of whole blocks in place: Data.size() must be a multiple of 16.
  // IV is updated to the last ciphertext block, so consecutive calls chain.
  void DecryptCBC(std::span<uint8_t> Data, std::array<uint8_t, 16>& IV) const;
  // CBC encryption of whole blocks in place, IV chained likewise.
  void EncryptCBC(std::span<uint8_t> Data, std::array<uint8_t, 16>& IV) const;

 private:
  int FRounds;
  std::array<uint32_t, 60> FEncKeys{};
  std::array<uint32_t, 60> FDecKeys{};
};

}  // namespace vandrel::pdf
