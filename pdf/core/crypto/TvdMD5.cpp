#include "TvdMD5.h"

#include <cstring>

namespace vandrel::pdf {

namespace {

constexpr uint32_t Rot(uint32_t x, int n) {
  return (x << n) | (x >> (32 - n));
}

// Per-step additive constants and rotation amounts, RFC 1321 3.4.
constexpr uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int kS[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

}  // namespace

TvdMD5::TvdMD5() : FState{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void TvdMD5::Transform(const uint8_t* Block) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) {
    x[i] = uint32_t(Block[i * 4]) | uint32_t(Block[i * 4 + 1]) << 8 |
           uint32_t(Block[i * 4 + 2]) << 16 | uint32_t(Block[i * 4 + 3]) << 24;
  }
  uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    const int round = i / 16;
    switch (round) {
      case 0:
        f = (b & c) | (~b & d);
        g = i;
        break;
      case 1:
        f = (d & b) | (~d & c);
        g = (5 * i + 1) % 16;
        break;
      case 2:
        f = b ^ c ^ d;
        g = (3 * i + 5) % 16;
        break;
      default:
        f = c ^ (b | ~d);
        g = (7 * i) % 16;
        break;
    }
    const uint32_t next = b + Rot(a + f + kT[i] + x[g], kS[round][i % 4]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  FState[0] += a;
  FState[1] += b;
  FState[2] += c;
  FState[3] += d;
}

void TvdMD5::Update(std::span<const uint8_t> Data) {
  if (Data.empty()) {
    return;
  }
  size_t used = FCount % 64;
  FCount += Data.size();
  size_t i = 0;
  if (used != 0) {
    const size_t take = std::min(Data.size(), 64 - used);
    std::memcpy(FBuffer.data() + used, Data.data(), take);
    i = take;
    if (used + take < 64) {
      return;
    }
    Transform(FBuffer.data());
  }
  for (; i + 64 <= Data.size(); i += 64) {
    Transform(Data.data() + i);
  }
  if (i < Data.size()) {
    std::memcpy(FBuffer.data(), Data.data() + i, Data.size() - i);
  }
}

TvdMD5::Digest TvdMD5::Final() {
  const uint64_t bits = FCount * 8;
  static constexpr uint8_t kPad[64] = {0x80};
  const size_t used = FCount % 64;
  Update({kPad, used < 56 ? 56 - used : 120 - used});
  uint8_t length[8];
  for (int i = 0; i < 8; ++i) {
    length[i] = static_cast<uint8_t>(bits >> (8 * i));
  }
  Update(length);
  Digest out;
  for (int i = 0; i < 16; ++i) {
    out[i] = static_cast<uint8_t>(FState[i / 4] >> (8 * (i % 4)));
  }
  return out;
}

TvdMD5::Digest TvdMD5::Hash(std::span<const uint8_t> Data) {
  TvdMD5 md5;
  md5.Update(Data);
  return md5.Final();
}

}  // namespace vandrel::pdf
