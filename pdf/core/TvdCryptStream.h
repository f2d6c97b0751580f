// Deciphers the raw data of one stream (or the bytes of one string) with its object
// key: RC4, or AES in CBC mode with the 16-byte initialisation vector in front of the
// data and PKCS#5 padding at its end (ISO 32000-1 7.6.2). Decryption is incremental:
// the stream is never held whole.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "TvdEncryptionSettings.h"
#include "TvdFilterStream.h"

namespace vandrel::pdf {

class TvdCryptStream final : public TvdFilterStream {
 public:
  // Owns AStream. Method is cmRC4, cmAESV2 or cmAESV3 (cmNone passes the data on).
  TvdCryptStream(std::unique_ptr<TvdStream> AStream,
                 TvdCryptMethod Method,
                 std::vector<uint8_t> ObjectKey);

  // The whole of Data deciphered at once (strings). AES data shorter than the
  // initialisation vector gives nothing; padding that is not valid PKCS#5 is kept.
  static std::string DecryptBytes(std::string_view Data,
                                  TvdCryptMethod Method,
                                  std::span<const uint8_t> ObjectKey);
};

}  // namespace vandrel::pdf
