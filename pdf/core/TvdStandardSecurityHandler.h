// The standard security handler of one document: checks a password against the
// Encrypt dictionary's O and U entries, derives the file key, and deciphers the
// document's strings and streams with per-object keys.
//
// Revisions 2 to 4 follow ISO 32000-1 7.6.3 (Algorithms 1 to 7), revisions 5 and 6
// ISO 32000-2 7.6.4.3 (Algorithms 2.A and 2.B). The state belongs to its document;
// any number of documents may be open at once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TvdEncryptionSettings.h"
#include "TvdStream.h"

namespace vandrel::pdf {

class TvdPDDictionary;

class TvdStandardSecurityHandler {
 public:
  // EncryptObjNum: the object holding the Encrypt dictionary (its strings are never
  // enciphered), or -1 when it is direct.
  TvdStandardSecurityHandler(TvdEncryptionSettings Settings, int32_t EncryptObjNum);

  // Tries Password (UTF-8 text) as owner password, then as user password. True when
  // either matches; the file key is then ready. Never throws.
  bool Authenticate(const std::string& Password);
  bool GetIsOwner() const { return FIsOwner; }
  // All permissions for the owner, those P grants for a user.
  TvdUserPermissions GetPermissions() const;
  const TvdEncryptionSettings& GetSettings() const { return FSettings; }
  const std::vector<uint8_t>& GetFileKey() const { return FFileKey; }

  // Whether the strings and streams of object Num are enciphered at all.
  bool IsEncrypted(int32_t Num) const { return Num > 0 && Num != FEncryptObjNum; }
  // A string of object Num, generation Gen, deciphered with the string filter.
  std::string DecryptString(std::string_view Data, int32_t Num, uint32_t Gen) const;
  // The raw data of a stream whose dictionary is Dict, wrapped in the decipherment that
  // applies to it; returned as it is when the stream is in the clear (cross-reference
  // streams, an /Identity crypt filter, metadata left clear).
  std::unique_ptr<TvdStream> DecryptStream(std::unique_ptr<TvdStream> Raw,
                                           const TvdPDDictionary& Dict,
                                           int32_t Num,
                                           uint32_t Gen) const;
  // The cipher that applies to a stream with dictionary Dict.
  TvdCryptMethod StreamMethod(const TvdPDDictionary& Dict) const;

 private:
  std::vector<uint8_t> ObjectKey(TvdCryptMethod Method, int32_t Num, uint32_t Gen) const;
  // Revisions 2 to 4.
  std::vector<uint8_t> LegacyFileKey(const std::string& Padded) const;
  bool CheckLegacyUser(const std::string& Password);
  bool CheckLegacyOwner(const std::string& Password);
  // Revisions 5 and 6.
  std::vector<uint8_t> Hash(const std::string& Password,
                            std::string_view Salt,
                            std::string_view UserKey) const;
  bool CheckUnicodeUser(const std::string& Password);
  bool CheckUnicodeOwner(const std::string& Password);

  TvdEncryptionSettings FSettings;
  int32_t FEncryptObjNum;
  std::vector<uint8_t> FFileKey;
  bool FIsOwner = false;
};

}  // namespace vandrel::pdf
