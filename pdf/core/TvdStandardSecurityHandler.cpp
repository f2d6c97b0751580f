#include "TvdStandardSecurityHandler.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "TvdCryptStream.h"
#include "TvdPDArray.h"
#include "TvdPDDictionary.h"
#include "TvdPasswordText.h"
#include "crypto/TvdAES.h"
#include "crypto/TvdMD5.h"
#include "crypto/TvdRC4.h"
#include "crypto/TvdSHA2.h"

namespace vandrel::pdf {

namespace {

// ISO 32000-1 Algorithm 2 step a.
constexpr uint8_t kPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                  0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                  0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

std::span<const uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The password's first 32 bytes, filled up with the padding string.
std::string PadPassword(const std::string& Password) {
  std::string out = Password.substr(0, 32);
  out.append(reinterpret_cast<const char*>(kPadding), 32 - out.size());
  return out;
}

// RC4 applied 20 times with Key XOR i, i running up (encrypting) or down (decrypting),
// as revisions 3 and 4 do to the U and O values.
void Rc4Rounds(std::span<uint8_t> Data, std::span<const uint8_t> Key, bool Down) {
  std::vector<uint8_t> k(Key.begin(), Key.end());
  for (int step = 0; step < 20; ++step) {
    const int i = Down ? 19 - step : step;
    for (size_t j = 0; j < k.size(); ++j) {
      k[j] = static_cast<uint8_t>(Key[j] ^ i);
    }
    TvdRC4(k).Crypt(Data);
  }
}

}  // namespace

TvdStandardSecurityHandler::TvdStandardSecurityHandler(TvdEncryptionSettings Settings,
                                                       int32_t EncryptObjNum)
    : FSettings(std::move(Settings)), FEncryptObjNum(EncryptObjNum) {}

bool TvdStandardSecurityHandler::Authenticate(const std::string& Password) {
  if (FSettings.R >= 5) {
    for (const std::string& form : UnicodePasswordForms(Password)) {
      if (CheckUnicodeOwner(form)) {
        FIsOwner = true;
        return true;
      }
      if (CheckUnicodeUser(form)) {
        FIsOwner = false;
        return true;
      }
    }
    return false;
  }
  // Without a Length entry the key is 40 bits by the standard, but writers that leave
  // it out often use 128: both are tried from revision 3 on.
  std::vector<size_t> lengths = {FSettings.KeyLength};
  if (FSettings.KeyLengthAssumed && FSettings.R >= 3) {
    lengths.push_back(FSettings.KeyLength == 16 ? 5 : 16);
  }
  for (size_t length : lengths) {
    FSettings.KeyLength = length;
    for (const std::string& form : LegacyPasswordForms(Password)) {
      if (CheckLegacyOwner(form)) {
        FIsOwner = true;
        return true;
      }
      if (CheckLegacyUser(form)) {
        FIsOwner = false;
        return true;
      }
    }
  }
  FSettings.KeyLength = lengths.front();
  return false;
}

TvdUserPermissions TvdStandardSecurityHandler::GetPermissions() const {
  return FIsOwner ? TvdUserPermissions{255} : FSettings.PermissionsFromP();
}

// ISO 32000-1 Algorithm 2.
std::vector<uint8_t> TvdStandardSecurityHandler::LegacyFileKey(const std::string& Padded) const {
  const size_t n = FSettings.KeyLength;
  TvdMD5 md5;
  md5.Update(Bytes(Padded));
  md5.Update(Bytes(std::string_view(FSettings.O).substr(0, 32)));
  const auto p = static_cast<uint32_t>(FSettings.P);
  const uint8_t pBytes[4] = {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                             static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 24)};
  md5.Update(pBytes);
  md5.Update(Bytes(FSettings.FileID));
  if (FSettings.R >= 4 && !FSettings.EncryptMetadata) {
    static constexpr uint8_t kNoMetadata[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    md5.Update(kNoMetadata);
  }
  auto digest = md5.Final();
  if (FSettings.R >= 3) {
    for (int i = 0; i < 50; ++i) {
      digest = TvdMD5::Hash(std::span(digest).first(n));
    }
  }
  return {digest.begin(), digest.begin() + static_cast<ptrdiff_t>(n)};
}

// ISO 32000-1 Algorithms 4, 5 and 6.
bool TvdStandardSecurityHandler::CheckLegacyUser(const std::string& Password) {
  auto key = LegacyFileKey(PadPassword(Password));
  bool match;
  if (FSettings.R == 2) {
    std::vector<uint8_t> u(FSettings.U.begin(), FSettings.U.begin() + 32);
    TvdRC4(key).Crypt(u);
    match = std::memcmp(u.data(), kPadding, 32) == 0;
  } else {
    TvdMD5 md5;
    md5.Update(kPadding);
    md5.Update(Bytes(FSettings.FileID));
    auto expect = md5.Final();
    Rc4Rounds(expect, key, false);
    match = std::memcmp(expect.data(), FSettings.U.data(), 16) == 0;
  }
  if (match) {
    FFileKey = std::move(key);
  }
  return match;
}

// ISO 32000-1 Algorithm 7: the owner password deciphers O into the user password.
bool TvdStandardSecurityHandler::CheckLegacyOwner(const std::string& Password) {
  auto digest = TvdMD5::Hash(Bytes(PadPassword(Password)));
  if (FSettings.R >= 3) {
    for (int i = 0; i < 50; ++i) {
      digest = TvdMD5::Hash(digest);
    }
  }
  const auto key = std::span<const uint8_t>(digest).first(FSettings.KeyLength);
  std::vector<uint8_t> user(FSettings.O.begin(), FSettings.O.begin() + 32);
  if (FSettings.R == 2) {
    TvdRC4(key).Crypt(user);
  } else {
    Rc4Rounds(user, key, true);
  }
  return CheckLegacyUser(std::string(user.begin(), user.end()));
}

// ISO 32000-2 Algorithm 2.B (revision 6); revision 5 stops after the first SHA-256.
std::vector<uint8_t> TvdStandardSecurityHandler::Hash(const std::string& Password,
                                                      std::string_view Salt,
                                                      std::string_view UserKey) const {
  TvdSHA256 first;
  first.Update(Bytes(Password));
  first.Update(Bytes(Salt));
  first.Update(Bytes(UserKey));
  const auto d = first.Final();
  std::vector<uint8_t> k(d.begin(), d.end());
  if (FSettings.R < 6) {
    return k;
  }
  std::vector<uint8_t> k1;
  std::vector<uint8_t> e;
  for (int round = 0;; ++round) {
    k1.clear();
    for (int i = 0; i < 64; ++i) {
      k1.insert(k1.end(), Password.begin(), Password.end());
      k1.insert(k1.end(), k.begin(), k.end());
      k1.insert(k1.end(), UserKey.begin(), UserKey.end());
    }
    // k1 is a multiple of 64 bytes long, hence of the AES block.
    std::array<uint8_t, 16> iv;
    std::memcpy(iv.data(), k.data() + 16, 16);
    e = k1;
    TvdAES(std::span(k).first(16)).EncryptCBC(e, iv);
    unsigned sum = 0;
    for (int i = 0; i < 16; ++i) {
      sum += e[static_cast<size_t>(i)];
    }
    switch (sum % 3) {
      case 0: {
        const auto h = TvdSHA256::Hash(e);
        k.assign(h.begin(), h.end());
        break;
      }
      case 1:
        k = TvdSHA512::Hash(e, true);
        break;
      default:
        k = TvdSHA512::Hash(e, false);
        break;
    }
    if (round >= 63 && e.back() <= round + 1 - 32) {
      break;
    }
  }
  k.resize(32);
  return k;
}

// ISO 32000-2 Algorithm 2.A steps a to d: U holds a hash (32 bytes), a validation salt
// and a key salt (8 bytes each); UE holds the file key enciphered with AES-256.
bool TvdStandardSecurityHandler::CheckUnicodeUser(const std::string& Password) {
  const std::string_view u(FSettings.U);
  const auto hash = Hash(Password, u.substr(32, 8), {});
  if (std::memcmp(hash.data(), u.data(), 32) != 0) {
    return false;
  }
  const auto key = Hash(Password, u.substr(40, 8), {});
  std::vector<uint8_t> fileKey(FSettings.UE.begin(), FSettings.UE.begin() + 32);
  std::array<uint8_t, 16> iv{};
  TvdAES(key).DecryptCBC(fileKey, iv);
  FFileKey = std::move(fileKey);
  return true;
}

bool TvdStandardSecurityHandler::CheckUnicodeOwner(const std::string& Password) {
  const std::string_view o(FSettings.O);
  const std::string_view u = std::string_view(FSettings.U).substr(0, 48);
  const auto hash = Hash(Password, o.substr(32, 8), u);
  if (std::memcmp(hash.data(), o.data(), 32) != 0) {
    return false;
  }
  const auto key = Hash(Password, o.substr(40, 8), u);
  std::vector<uint8_t> fileKey(FSettings.OE.begin(), FSettings.OE.begin() + 32);
  std::array<uint8_t, 16> iv{};
  TvdAES(key).DecryptCBC(fileKey, iv);
  FFileKey = std::move(fileKey);
  return true;
}

// ISO 32000-1 Algorithm 1; AES-256 uses the file key itself.
std::vector<uint8_t> TvdStandardSecurityHandler::ObjectKey(TvdCryptMethod Method,
                                                           int32_t Num,
                                                           uint32_t Gen) const {
  if (Method == TvdCryptMethod::cmAESV3) {
    return FFileKey;
  }
  std::vector<uint8_t> material = FFileKey;
  const auto n = static_cast<uint32_t>(Num);
  for (int i = 0; i < 3; ++i) {
    material.push_back(static_cast<uint8_t>(n >> (8 * i)));
  }
  material.push_back(static_cast<uint8_t>(Gen));
  material.push_back(static_cast<uint8_t>(Gen >> 8));
  if (Method == TvdCryptMethod::cmAESV2) {
    material.insert(material.end(), {0x73, 0x41, 0x6C, 0x54});  // "sAlT"
  }
  const auto digest = TvdMD5::Hash(material);
  const size_t length = std::min<size_t>(FFileKey.size() + 5, 16);
  return {digest.begin(), digest.begin() + static_cast<ptrdiff_t>(length)};
}

std::string TvdStandardSecurityHandler::DecryptString(std::string_view Data,
                                                      int32_t Num,
                                                      uint32_t Gen) const {
  const TvdCryptMethod method = FSettings.StrF;
  if (method == TvdCryptMethod::cmNone || !IsEncrypted(Num)) {
    return std::string(Data);
  }
  return TvdCryptStream::DecryptBytes(Data, method, ObjectKey(method, Num, Gen));
}

TvdCryptMethod TvdStandardSecurityHandler::StreamMethod(const TvdPDDictionary& Dict) const {
  const std::string type = Dict.LookUpName("Type");
  if (type == "XRef") {
    return TvdCryptMethod::cmNone;  // cross-reference streams are never enciphered
  }
  // A /Crypt filter, which can only come first, names the stream's own crypt filter.
  TvdPDBaseObject* filter = Dict.LookUp("Filter");
  TvdPDBaseObject* parms = Dict.LookUp("DecodeParms");
  if (auto* arr = As<TvdPDArray>(filter); arr && arr->GetLength() > 0) {
    filter = arr->Get(0);
    auto* parmArr = As<TvdPDArray>(parms);
    parms = parmArr ? parmArr->Get(0) : nullptr;
  }
  if (auto* name = As<TvdPDName>(filter); name && name->GetValue() == "Crypt") {
    auto* p = As<TvdPDDictionary>(parms);
    const std::string chosen = p ? p->LookUpName("Name") : std::string();
    return FSettings.FilterMethod(chosen.empty() ? "Identity" : chosen);
  }
  if (type == "Metadata" && !FSettings.EncryptMetadata && FSettings.V >= 4) {
    return TvdCryptMethod::cmNone;
  }
  if (type == "EmbeddedFile") {
    return FSettings.EFF;
  }
  return FSettings.StmF;
}

std::unique_ptr<TvdStream> TvdStandardSecurityHandler::DecryptStream(std::unique_ptr<TvdStream> Raw,
                                                                     const TvdPDDictionary& Dict,
                                                                     int32_t Num,
                                                                     uint32_t Gen) const {
  const TvdCryptMethod method = IsEncrypted(Num) ? StreamMethod(Dict) : TvdCryptMethod::cmNone;
  if (method == TvdCryptMethod::cmNone) {
    return Raw;
  }
  return std::make_unique<TvdCryptStream>(std::move(Raw), method, ObjectKey(method, Num, Gen));
}

}  // namespace vandrel::pdf
