// The cipher and digest primitives against published test vectors: RFC 1321 (MD5),
// FIPS 197 and SP 800-38A (AES), FIPS 180-4 examples (SHA-2), and the widely used RC4
// vectors (RFC 6229 and the classic short ones).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "TvdPDLexer.h"
#include "crypto/TvdAES.h"
#include "crypto/TvdMD5.h"
#include "crypto/TvdRC4.h"
#include "crypto/TvdSHA2.h"

namespace vandrel::pdf {
namespace {

std::vector<uint8_t> Hex(std::string_view Text) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < Text.size(); i += 2) {
    out.push_back(static_cast<uint8_t>(TvdPDLexer::HexValue(Text[i]) * 16 +
                                       TvdPDLexer::HexValue(Text[i + 1])));
  }
  return out;
}

std::vector<uint8_t> Bytes(std::string_view Text) {
  return {Text.begin(), Text.end()};
}

template <class C>
std::vector<uint8_t> Vec(const C& Digest) {
  return {Digest.begin(), Digest.end()};
}

TEST(CryptoTest, MD5MatchesRfc1321Suite) {
  const std::pair<std::string, std::string_view> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"1234567890123456789012345678901234567890"
       "1234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [message, digest] : cases) {
    EXPECT_EQ(Vec(TvdMD5::Hash(Bytes(message))), Hex(digest)) << message;
    // Fed in uneven pieces, the digest is the same.
    TvdMD5 md5;
    for (size_t at = 0; at < message.size(); at += 7) {
      md5.Update(Bytes(std::string_view(message).substr(at, 7)));
    }
    EXPECT_EQ(Vec(md5.Final()), Hex(digest)) << message;
  }
}

TEST(CryptoTest, RC4MatchesPublishedKeyStreams) {
  struct Case {
    std::vector<uint8_t> Key;
    std::vector<uint8_t> Plain;
    std::string_view Cipher;
  };
  const Case cases[] = {
      {Bytes("Key"), Bytes("Plaintext"), "bbf316e8d940af0ad3"},
      {Bytes("Wiki"), Bytes("pedia"), "1021bf0420"},
      {Bytes("Secret"), Bytes("Attack at dawn"), "45a01f645fc35b383552544b9bf5"},
      // RFC 6229, 40-bit key, key stream at offset 0.
      {Hex("0102030405"), std::vector<uint8_t>(16, 0), "b2396305f03dc027ccc3524a0a1118a8"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> data = c.Plain;
    TvdRC4(c.Key).Crypt(data);
    EXPECT_EQ(data, Hex(c.Cipher));
  }
}

TEST(CryptoTest, AESBlocksMatchFips197) {
  struct Case {
    std::string_view Key, Plain, Cipher;
  };
  const Case cases[] = {
      {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
       "3925841d02dc09fbdc118597196a0b32"},
      {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
       "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
       "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
  };
  for (const auto& c : cases) {
    const TvdAES aes(Hex(c.Key));
    uint8_t out[16];
    aes.EncryptBlock(Hex(c.Plain).data(), out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 16), Hex(c.Cipher)) << c.Key;
    aes.DecryptBlock(Hex(c.Cipher).data(), out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 16), Hex(c.Plain)) << c.Key;
  }
}

TEST(CryptoTest, AESCbcMatchesSp80038a) {
  const auto key = Hex("2b7e151628aed2a6abf7158809cf4f3c");
  const auto plain = Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
  const auto cipher = Hex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");
  const auto iv = Hex("000102030405060708090a0b0c0d0e0f");
  const TvdAES aes(key);
  std::array<uint8_t, 16> chain;
  std::copy(iv.begin(), iv.end(), chain.begin());
  auto data = plain;
  aes.EncryptCBC(data, chain);
  EXPECT_EQ(data, cipher);
  std::copy(iv.begin(), iv.end(), chain.begin());
  // Decrypting block by block chains through the vector as one call does.
  aes.DecryptCBC(std::span(data).first(16), chain);
  aes.DecryptCBC(std::span(data).subspan(16), chain);
  EXPECT_EQ(data, plain);
}

TEST(CryptoTest, SHA2MatchesFips180Examples) {
  const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  const std::string four =
      "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
      "lmnopqrsmnopqrstnopqrstu";
  const std::string million(1000000, 'a');
  struct Case {
    const std::string* Message;
    int Bits;
    std::string_view Digest;
  };
  const std::string abc = "abc";
  const std::string empty;
  const Case cases[] = {
      {&abc, 256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {&two, 256, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {&empty, 256, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {&million, 256, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {&abc, 384,
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca1"
       "34c825a7"},
      {&four, 384,
       "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa"
       "91746039"},
      {&abc, 512,
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23"
       "a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
      {&four, 512,
       "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99de"
       "c4b5433ac7d329eeb6dd26545e96e55b874be909"},
      {&million, 512,
       "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432c"
       "e577c31beb009c5c2c49aa2e4eadb217ad8cc09b"},
  };
  for (const auto& c : cases) {
    const auto data = Bytes(*c.Message);
    std::vector<uint8_t> got =
        c.Bits == 256 ? Vec(TvdSHA256::Hash(data)) : TvdSHA512::Hash(data, c.Bits == 384);
    EXPECT_EQ(got, Hex(c.Digest)) << c.Bits << " " << c.Message->substr(0, 8);
  }
}

}  // namespace
}  // namespace vandrel::pdf
