#include "TvdAES.h"

#include <algorithm>
#include <cstring>

namespace vandrel::pdf {

namespace {

constexpr uint8_t Mul(uint8_t a, uint8_t b) {
  uint8_t r = 0;
  while (b != 0) {
    if (b & 1) {
      r ^= a;
    }
    a = static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0));
    b >>= 1;
  }
  return r;
}

constexpr uint8_t Rotl8(uint8_t x, int n) {
  return static_cast<uint8_t>((x << n) | (x >> (8 - n)));
}

// The S-box: the multiplicative inverse in GF(2^8) followed by the affine map
// (FIPS 197 5.1.1), and the T-tables built from it, computed at compile time.
struct Tables {
  uint8_t S[256]{};
  uint8_t InvS[256]{};
  uint32_t Te[4][256]{};
  uint32_t Td[4][256]{};
};

constexpr uint32_t Rotr32(uint32_t x, int n) {
  return n == 0 ? x : (x >> n) | (x << (32 - n));
}

constexpr Tables MakeTables() {
  Tables t;
  // Inverses through powers of the generator 3: inv(3^i) = 3^(255-i).
  uint8_t exp[255]{};
  uint8_t log[256]{};
  uint8_t p = 1;
  for (int i = 0; i < 255; ++i) {
    exp[i] = p;
    log[p] = static_cast<uint8_t>(i);
    p = Mul(p, 3);
  }
  for (int x = 0; x < 256; ++x) {
    const uint8_t inv = x == 0 ? 0 : exp[(255 - log[x]) % 255];
    const uint8_t s = static_cast<uint8_t>(inv ^ Rotl8(inv, 1) ^ Rotl8(inv, 2) ^ Rotl8(inv, 3) ^
                                           Rotl8(inv, 4) ^ 0x63);
    t.S[x] = s;
    t.InvS[s] = static_cast<uint8_t>(x);
  }
  for (int x = 0; x < 256; ++x) {
    const uint8_t s = t.S[x];
    const uint32_t e =
        uint32_t(Mul(s, 2)) << 24 | uint32_t(s) << 16 | uint32_t(s) << 8 | uint32_t(Mul(s, 3));
    const uint8_t i = t.InvS[x];
    const uint32_t d = uint32_t(Mul(i, 14)) << 24 | uint32_t(Mul(i, 9)) << 16 |
                       uint32_t(Mul(i, 13)) << 8 | uint32_t(Mul(i, 11));
    for (int k = 0; k < 4; ++k) {
      t.Te[k][x] = Rotr32(e, 8 * k);
      t.Td[k][x] = Rotr32(d, 8 * k);
    }
  }
  return t;
}

constexpr Tables kT = MakeTables();

uint32_t Load(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void Store(uint32_t v, uint8_t* p) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

uint32_t SubWord(uint32_t w) {
  return uint32_t(kT.S[w >> 24]) << 24 | uint32_t(kT.S[(w >> 16) & 0xff]) << 16 |
         uint32_t(kT.S[(w >> 8) & 0xff]) << 8 | uint32_t(kT.S[w & 0xff]);
}

}  // namespace

TvdAES::TvdAES(std::span<const uint8_t> Key) {
  uint8_t key[32] = {};
  const size_t keyLen = Key.size() == 32 ? 32 : 16;
  std::memcpy(key, Key.data(), std::min(Key.size(), keyLen));
  const int nk = static_cast<int>(keyLen / 4);
  FRounds = nk + 6;
  const int words = 4 * (FRounds + 1);
  // Key expansion, FIPS 197 5.2.
  uint8_t rcon = 1;
  for (int i = 0; i < words; ++i) {
    if (i < nk) {
      FEncKeys[i] = Load(key + 4 * i);
      continue;
    }
    uint32_t temp = FEncKeys[i - 1];
    if (i % nk == 0) {
      temp = SubWord(Rotr32(temp, 24)) ^ (uint32_t(rcon) << 24);
      rcon = Mul(rcon, 2);
    } else if (nk > 6 && i % nk == 4) {
      temp = SubWord(temp);
    }
    FEncKeys[i] = FEncKeys[i - nk] ^ temp;
  }
  // The equivalent inverse cipher (FIPS 197 5.3.5): round keys in reverse order, the
  // inner ones put through InvMixColumns.
  for (int r = 0; r <= FRounds; ++r) {
    for (int c = 0; c < 4; ++c) {
      uint32_t w = FEncKeys[4 * (FRounds - r) + c];
      if (r > 0 && r < FRounds) {
        w = kT.Td[0][kT.S[w >> 24]] ^ kT.Td[1][kT.S[(w >> 16) & 0xff]] ^
            kT.Td[2][kT.S[(w >> 8) & 0xff]] ^ kT.Td[3][kT.S[w & 0xff]];
      }
      FDecKeys[4 * r + c] = w;
    }
  }
}

void TvdAES::EncryptBlock(const uint8_t* In, uint8_t* Out) const {
  const uint32_t* rk = FEncKeys.data();
  uint32_t s0 = Load(In) ^ rk[0], s1 = Load(In + 4) ^ rk[1];
  uint32_t s2 = Load(In + 8) ^ rk[2], s3 = Load(In + 12) ^ rk[3];
  const auto& te = kT.Te;
  for (int r = 1; r < FRounds; ++r) {
    rk += 4;
    const uint32_t t0 = te[0][s0 >> 24] ^ te[1][(s1 >> 16) & 0xff] ^ te[2][(s2 >> 8) & 0xff] ^
                        te[3][s3 & 0xff] ^ rk[0];
    const uint32_t t1 = te[0][s1 >> 24] ^ te[1][(s2 >> 16) & 0xff] ^ te[2][(s3 >> 8) & 0xff] ^
                        te[3][s0 & 0xff] ^ rk[1];
    const uint32_t t2 = te[0][s2 >> 24] ^ te[1][(s3 >> 16) & 0xff] ^ te[2][(s0 >> 8) & 0xff] ^
                        te[3][s1 & 0xff] ^ rk[2];
    const uint32_t t3 = te[0][s3 >> 24] ^ te[1][(s0 >> 16) & 0xff] ^ te[2][(s1 >> 8) & 0xff] ^
                        te[3][s2 & 0xff] ^ rk[3];
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  rk += 4;
  const uint8_t* S = kT.S;
  auto last = [S](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t k) {
    return (uint32_t(S[a >> 24]) << 24 | uint32_t(S[(b >> 16) & 0xff]) << 16 |
            uint32_t(S[(c >> 8) & 0xff]) << 8 | uint32_t(S[d & 0xff])) ^
           k;
  };
  Store(last(s0, s1, s2, s3, rk[0]), Out);
  Store(last(s1, s2, s3, s0, rk[1]), Out + 4);
  Store(last(s2, s3, s0, s1, rk[2]), Out + 8);
  Store(last(s3, s0, s1, s2, rk[3]), Out + 12);
}

void TvdAES::DecryptBlock(const uint8_t* In, uint8_t* Out) const {
  const uint32_t* rk = FDecKeys.data();
  uint32_t s0 = Load(In) ^ rk[0], s1 = Load(In + 4) ^ rk[1];
  uint32_t s2 = Load(In + 8) ^ rk[2], s3 = Load(In + 12) ^ rk[3];
  const auto& td = kT.Td;
  for (int r = 1; r < FRounds; ++r) {
    rk += 4;
    const uint32_t t0 = td[0][s0 >> 24] ^ td[1][(s3 >> 16) & 0xff] ^ td[2][(s2 >> 8) & 0xff] ^
                        td[3][s1 & 0xff] ^ rk[0];
    const uint32_t t1 = td[0][s1 >> 24] ^ td[1][(s0 >> 16) & 0xff] ^ td[2][(s3 >> 8) & 0xff] ^
                        td[3][s2 & 0xff] ^ rk[1];
    const uint32_t t2 = td[0][s2 >> 24] ^ td[1][(s1 >> 16) & 0xff] ^ td[2][(s0 >> 8) & 0xff] ^
                        td[3][s3 & 0xff] ^ rk[2];
    const uint32_t t3 = td[0][s3 >> 24] ^ td[1][(s2 >> 16) & 0xff] ^ td[2][(s1 >> 8) & 0xff] ^
                        td[3][s0 & 0xff] ^ rk[3];
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  rk += 4;
  const uint8_t* S = kT.InvS;
  auto last = [S](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t k) {
    return (uint32_t(S[a >> 24]) << 24 | uint32_t(S[(b >> 16) & 0xff]) << 16 |
            uint32_t(S[(c >> 8) & 0xff]) << 8 | uint32_t(S[d & 0xff])) ^
           k;
  };
  Store(last(s0, s3, s2, s1, rk[0]), Out);
  Store(last(s1, s0, s3, s2, rk[1]), Out + 4);
  Store(last(s2, s1, s0, s3, rk[2]), Out + 8);
  Store(last(s3, s2, s1, s0, rk[3]), Out + 12);
}

void TvdAES::DecryptCBC(std::span<uint8_t> Data, std::array<uint8_t, 16>& IV) const {
  uint8_t plain[kBlock];
  for (size_t at = 0; at + kBlock <= Data.size(); at += kBlock) {
    uint8_t* block = Data.data() + at;
    DecryptBlock(block, plain);
    for (size_t i = 0; i < kBlock; ++i) {
      plain[i] ^= IV[i];
    }
    std::memcpy(IV.data(), block, kBlock);
    std::memcpy(block, plain, kBlock);
  }
}

void TvdAES::EncryptCBC(std::span<uint8_t> Data, std::array<uint8_t, 16>& IV) const {
  for (size_t at = 0; at + kBlock <= Data.size(); at += kBlock) {
    uint8_t* block = Data.data() + at;
    for (size_t i = 0; i < kBlock; ++i) {
      block[i] ^= IV[i];
    }
    EncryptBlock(block, block);
    std::memcpy(IV.data(), block, kBlock);
  }
}

}  // namespace vandrel::pdf
