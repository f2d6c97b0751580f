#include "TPackageSignature.h"

#include <openssl/evp.h>

#include <QFile>
#include <memory>

namespace vandrel::app {

namespace {

struct PKeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

bool verify(QByteArrayView data, QByteArrayView signature, QByteArrayView publicKey) {
  const std::unique_ptr<EVP_PKEY, PKeyFree> key(EVP_PKEY_new_raw_public_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.data()),
      static_cast<size_t>(publicKey.size())));
  const std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
    return false;
  }
  // Ed25519 signs the message itself, not a digest of it: one call over all bytes.
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                          static_cast<size_t>(signature.size()),
                          reinterpret_cast<const unsigned char*>(data.data()),
                          static_cast<size_t>(data.size())) == 1;
}

}  // namespace

bool VerifyPackageSignature(const QString& fileName,
                            QByteArrayView signature,
                            QByteArrayView publicKey) {
  if (signature.size() != PackageSignatureSize || publicKey.size() != PackagePublicKeySize) {
    return false;
  }
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    return false;
  }
  const qint64 size = file.size();
  if (size == 0) {
    return verify(QByteArrayView(), signature, publicKey);
  }
  // Mapped rather than read, so a package of many megabytes is not copied to memory.
  uchar* bytes = file.map(0, size);
  if (bytes == nullptr) {
    return false;
  }
  const bool valid = verify(QByteArrayView(bytes, size), signature, publicKey);
  file.unmap(bytes);
  return valid;
}

}  // namespace vandrel::app
