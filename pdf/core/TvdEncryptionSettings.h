// What a document's Encrypt dictionary says (ISO 32000-1 7.6.1, 7.6.3; ISO 32000-2
// 7.6.4 for revisions 5 and 6), read once when the document is opened.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vandrel::pdf {

class TvdPDDictionary;

// How a crypt filter enciphers: not at all (/Identity, /CFM /None), RC4 (/V2 and the
// whole-document ciphers of V 1 to 3), AES-128 (/AESV2) or AES-256 (/AESV3).
enum class TvdCryptMethod : uint8_t { cmNone, cmRC4, cmAESV2, cmAESV3 };

// Permissions, bit 0 upwards; one byte, 255 = all.
enum class TvdUserPermissionsType : uint8_t {
  AllowCopy,
  AllowModify,
  AllowPrint,
  AllowAnnotation,
  AllowFormFill,
  AllowAccessibility,
  AllowDocAssembly,
  AllowHighResPrint,
};
using TvdUserPermissions = uint8_t;
constexpr TvdUserPermissions Permission(TvdUserPermissionsType Type) {
  return static_cast<TvdUserPermissions>(1u << static_cast<unsigned>(Type));
}

struct TvdEncryptionSettings {
  int V = 0;
  int R = 0;
  // File key length in bytes: 5 to 16 for revisions 2 to 4, 32 for 5 and 6.
  size_t KeyLength = 5;
  // No usable Length entry gave KeyLength: it is the default of the version, which
  // some writers ignore (a 128-bit key without Length).
  bool KeyLengthAssumed = false;
  // The entries as bytes (hex strings decoded).
  std::string O, U, OE, UE;
  int32_t P = 0;
  std::string FileID;  // first element of the trailer's ID, or empty
  bool EncryptMetadata = true;
  TvdCryptMethod StmF = TvdCryptMethod::cmRC4;
  TvdCryptMethod StrF = TvdCryptMethod::cmRC4;
  TvdCryptMethod EFF = TvdCryptMethod::cmRC4;
  // The crypt filters a stream may name in its /Crypt filter; /Identity always.
  std::map<std::string, TvdCryptMethod, std::less<>> CryptFilters;

  // The settings of a standard security handler dictionary, or nothing when the
  // dictionary names another handler, lacks O, U or P, has entries of the wrong kind,
  // or describes a version or revision this reader does not know. Trailer supplies ID.
  static std::optional<TvdEncryptionSettings> Read(const TvdPDDictionary& Encrypt,
                                                   const TvdPDDictionary* Trailer);
  // The method of a crypt filter named by a stream; unknown names are not deciphered.
  TvdCryptMethod FilterMethod(std::string_view Name) const;
  // The permissions that P grants; the four upper ones count from revision 3 on.
  TvdUserPermissions PermissionsFromP() const;
};

}  // namespace vandrel::pdf
