// Decryption pieces with small fixtures: reading Encrypt dictionaries, the password
// forms tried, and AES data at its edges (padding, short data, chunk boundaries).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TestObjects.h"
#include "TvdCryptStream.h"
#include "TvdEncryptionSettings.h"
#include "TvdMemoryStream.h"
#include "TvdPDParser.h"
#include "TvdPasswordText.h"
#include "crypto/TvdAES.h"

namespace vandrel::pdf {
namespace {

const std::string k32(32, 'x');
const std::string k48(48, 'x');

std::optional<TvdEncryptionSettings> Read(const std::string& Entries) {
  auto dict = testing::ParseDict("<< /Filter /Standard " + Entries + " >>");
  return TvdEncryptionSettings::Read(*dict, nullptr);
}

std::string Hex(const std::string& Bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out = "<";
  for (unsigned char c : Bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out + ">";
}

TEST(Decrypt, EncryptDictionariesThatCannotBeUsedAreRefused) {
  const std::string ou = " /O " + Hex(k32) + " /U " + Hex(k32) + " /P -4";
  const std::string cases[] = {
      "/V 1 /R 2 /U " + Hex(k32) + " /P -4",             // no O
      "/V 1 /R 2 /O " + Hex(k32) + " /U <0011> /P -4",   // U too short
      "/V 1 /R 2 /O (short) /U " + Hex(k32) + " /P -4",  // O too short
      "/V 1 /R 2 /O 5 /U " + Hex(k32) + " /P -4",        // O not a string
      "/V 1 /R 2" + ou.substr(0, ou.size() - 6),         // no P
      "/V 1 /R 7" + ou,                                  // unknown revision
      "/V 3 /R 3" + ou,                                  // unpublished algorithm
      "/V 5 /R 6" + ou,                                  // 32-byte O and U, no OE/UE
      "/V 5 /R 6 /O " + Hex(k48) + " /U " + Hex(k48) + " /P -4 /OE <00> /UE " + Hex(k32),
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Read(c)) << c;
  }
  auto foreign = testing::ParseDict("<< /Filter /Adobe.PubSec /V 1 /R 2 " + ou.substr(1) + " >>");
  EXPECT_FALSE(TvdEncryptionSettings::Read(*foreign, nullptr));
}

TEST(Decrypt, CipherAndKeyLengthFollowTheCryptFilters) {
  using M = TvdCryptMethod;
  const std::string ou = " /O " + Hex(k32) + " /U " + Hex(k32) + " /P -4";
  struct Case {
    std::string Entries;
    M Stm, Str;
    size_t KeyLength;
  };
  const Case cases[] = {
      {"/V 1 /R 2" + ou, M::cmRC4, M::cmRC4, 5},
      {"/V 2 /R 3 /Length 128" + ou, M::cmRC4, M::cmRC4, 16},
      {"/V 2 /R 3 /Length 56" + ou, M::cmRC4, M::cmRC4, 7},
      // AESV2 is AES-128 whatever Length says.
      {"/V 4 /R 4 /Length 40 /CF << /StdCF << /CFM /AESV2 >> >> /StmF /StdCF /StrF /StdCF" + ou,
       M::cmAESV2, M::cmAESV2, 16},
      {"/V 4 /R 4 /Length 128 /CF << /StdCF << /CFM /V2 >> >> /StmF /StdCF /StrF /StdCF" + ou,
       M::cmRC4, M::cmRC4, 16},
      // /Identity, a missing StmF and /CFM /None leave the data in the clear.
      {"/V 4 /R 4 /CF << /StdCF << /CFM /AESV2 >> >> /StmF /Identity /StrF /StdCF" + ou, M::cmNone,
       M::cmAESV2, 16},
      {"/V 4 /R 4 /CF << /StdCF << /CFM /AESV2 >> >> /StrF /StdCF" + ou, M::cmNone, M::cmAESV2, 16},
      {"/V 4 /R 4 /CF << /StdCF << /CFM /None >> >> /StmF /StdCF /StrF /StdCF" + ou, M::cmNone,
       M::cmNone, 16},
  };
  for (const auto& c : cases) {
    auto s = Read(c.Entries);
    ASSERT_TRUE(s) << c.Entries;
    EXPECT_EQ(s->StmF, c.Stm) << c.Entries;
    EXPECT_EQ(s->StrF, c.Str) << c.Entries;
    EXPECT_EQ(s->KeyLength, c.KeyLength) << c.Entries;
  }
}

TEST(Decrypt, PermissionsOfP) {
  using T = TvdUserPermissionsType;
  const std::string ou = " /O " + Hex(k32) + " /U " + Hex(k32);
  // Print and copy allowed, form filling (an upper bit) too.
  auto r2 = Read("/V 1 /R 2 /P " + std::to_string(-4096 | 0x4 | 0x10 | 0x100) + ou);
  auto r3 = Read("/V 2 /R 3 /P " + std::to_string(-4096 | 0x4 | 0x10 | 0x100) + ou);
  ASSERT_TRUE(r2 && r3);
  const auto base = Permission(T::AllowPrint) | Permission(T::AllowCopy);
  EXPECT_EQ(r2->PermissionsFromP(), base);  // the upper bits count from revision 3
  EXPECT_EQ(r3->PermissionsFromP(), base | Permission(T::AllowFormFill));
}

TEST(Decrypt, PasswordForms) {
  // UTF-8 text within Latin-1 is tried as Latin-1 first for the older revisions.
  EXPECT_EQ(LegacyPasswordForms("h\xC3\xB4tel"),
            (std::vector<std::string>{"h\xF4tel", "h\xC3\xB4tel"}));
  EXPECT_EQ(LegacyPasswordForms("plain"), (std::vector<std::string>{"plain"}));
  EXPECT_EQ(LegacyPasswordForms("\xE2\x82\xAC"), (std::vector<std::string>{"\xE2\x82\xAC"}));
  // SASLprep maps other spaces to U+0020 and drops soft hyphens and joiners.
  EXPECT_EQ(UnicodePasswordForms("a\xC2\xA0"
                                 "b\xC2\xAD"
                                 "c"),
            (std::vector<std::string>{"a bc",
                                      "a\xC2\xA0"
                                      "b\xC2\xAD"
                                      "c"}));
  // Latin-1 bytes that are not UTF-8 are also tried re-encoded.
  EXPECT_EQ(UnicodePasswordForms("\xE9t\xE9"),
            (std::vector<std::string>{"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"}));
  EXPECT_EQ(UnicodePasswordForms(std::string(200, 'p'))[0].size(), 127u);
}

// AES-128-CBC of Plain with the vector in front, as a PDF writer stores it.
std::string AesData(const std::string& Plain, const std::vector<uint8_t>& Key) {
  std::array<uint8_t, 16> iv;
  for (size_t i = 0; i < 16; ++i) {
    iv[i] = static_cast<uint8_t>(i * 7);
  }
  std::string out(iv.begin(), iv.end());
  std::vector<uint8_t> body(Plain.begin(), Plain.end());
  TvdAES(Key).EncryptCBC(body, iv);
  return out + std::string(body.begin(), body.end());
}

TEST(Decrypt, AesDataAtItsEdges) {
  const std::vector<uint8_t> key(16, 0x5A);
  const std::string pad16(16, '\x10');
  struct Case {
    std::string Data;
    std::string Plain;
  };
  const Case cases[] = {
      {AesData("hello world\x05\x05\x05\x05\x05", key), "hello world"},
      {AesData(pad16, key), ""},                                         // a block of padding
      {AesData("sixteen bytes!!!", key), "sixteen bytes!!!"},            // bad padding is data
      {AesData("", key), ""},                                            // the vector alone
      {"short", ""},                                                     // not even a vector
      {AesData("0123456789abcde\x01", key) + "xyz", "0123456789abcde"},  // partial tail
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TvdCryptStream::DecryptBytes(c.Data, TvdCryptMethod::cmAESV2, key), c.Plain);
  }
}

TEST(Decrypt, StreamDecryptionMatchesWholeDataAcrossChunks) {
  const std::vector<uint8_t> key(32, 0x33);
  std::string plain;
  for (int i = 0; plain.size() < 40000; ++i) {
    plain += std::to_string(i) + " ";
  }
  std::string padded = plain + std::string(16 - plain.size() % 16, char(16 - plain.size() % 16));
  for (auto method : {TvdCryptMethod::cmAESV3, TvdCryptMethod::cmRC4}) {
    const std::string data = method == TvdCryptMethod::cmRC4
                                 ? TvdCryptStream::DecryptBytes(plain, method, key)
                                 : AesData(padded, key);
    TvdCryptStream stream(std::make_unique<TvdMemoryStream>(data), method, key);
    stream.Reset();
    const auto got = stream.ReadAll();
    EXPECT_EQ(std::string(got.begin(), got.end()), plain);
    // A second pass after Reset gives the same.
    stream.Reset();
    EXPECT_EQ(stream.ReadAll().size(), plain.size());
  }
}

}  // namespace
}  // namespace vandrel::pdf
