/*
 * Makes throwaway key material with OpenSSL and hands it over as Qt types or raw bytes. The
 * certificate path fills an X509 around a new P-256 key, signs it with that same key, and passes
 * both through in-memory PEM text, which Qt parses. The signing path keeps one Ed25519 key for the
 * object's life. Results wrapped in check throw when a call fails, so a test stops there.
 */
#include "TestCrypto.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace vandrel::apptest {

namespace {

void check(bool ok) {
  if (!ok) {
    throw std::runtime_error("OpenSSL call failed");
  }
}

// Free is a template argument, so the deleter holds no state. It must return void, which
// BIO_free_all does and BIO_free does not.
template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

QByteArray bioBytes(BIO* bio) {
  char* data = nullptr;
  // data points into the BIO's own buffer, so the bytes are copied out before the BIO is freed.
  const long size = BIO_get_mem_data(bio, &data);
  return QByteArray(data, size);
}

void addExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // Issuer and subject are the same certificate because it signs itself.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  const Extension ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
  // X509_add_ext stores a copy, so ext still frees its own; -1 appends.
  check(ext != nullptr && X509_add_ext(cert, ext.get(), -1) == 1);
}

}  // namespace

SelfSignedCertificate MakeSelfSignedCertificate() {
  const Key key(EVP_EC_gen("P-256"));
  check(key != nullptr);
  const Cert cert(X509_new());
  // The version field counts from zero: 2 means X.509 v3, which extensions require.
  check(cert != nullptr && X509_set_version(cert.get(), 2) == 1);
  unsigned char serial[8];
  check(RAND_bytes(serial, sizeof serial) == 1);
  // A clear top bit keeps the DER integer within 8 bytes: a first byte of 0xff becomes 0x7f and
  // needs no leading zero.
  serial[0] &= 0x7f;
  BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
  check(number != nullptr && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get())));
  BN_free(number);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
  check(X509_set_pubkey(cert.get(), key.get()) == 1);
  X509_NAME* name = X509_get_subject_name(cert.get());
  check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("localhost"), -1, -1,
                                   0) == 1);
  // name points into the certificate and is copied here, so the CN entry has to be added first.
  check(X509_set_issuer_name(cert.get(), name) == 1);
  addExtension(cert.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
  addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  // The signature covers the fields set above, so signing comes last. Success is the signature's
  // length, not 1.
  check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0);

  const Bio certPem(BIO_new(BIO_s_mem()));
  const Bio keyPem(BIO_new(BIO_s_mem()));
  check(PEM_write_bio_X509(certPem.get(), cert.get()) == 1);
  check(PEM_write_bio_PrivateKey(keyPem.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) ==
        1);
  return {QSslCertificate(bioBytes(certPem.get()), QSsl::Pem),
          QSslKey(bioBytes(keyPem.get()), QSsl::Ec, QSsl::Pem)};
}

SigningKey::SigningKey() : FKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {
  // If this throws, the destructor does not run, but FKey is then null and there is nothing to
  // free.
  check(FKey != nullptr);
}

SigningKey::~SigningKey() {
  EVP_PKEY_free(static_cast<EVP_PKEY*>(FKey));
}

QByteArray SigningKey::PublicKey() const {
  QByteArray key(32, '\0');
  size_t size = static_cast<size_t>(key.size());
  check(EVP_PKEY_get_raw_public_key(static_cast<EVP_PKEY*>(FKey),
                                    reinterpret_cast<unsigned char*>(key.data()), &size) == 1 &&
        size == 32);
  return key;
}

QByteArray SigningKey::Sign(QByteArrayView data) const {
  const MdCtx ctx(EVP_MD_CTX_new());
  // The digest stays null because Ed25519 does its own hashing; it also needs the one-shot
  // EVP_DigestSign below.
  check(ctx != nullptr && EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr,
                                             static_cast<EVP_PKEY*>(FKey)) == 1);
  QByteArray signature(64, '\0');
  size_t size = static_cast<size_t>(signature.size());
  check(EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(data.data()),
                       static_cast<size_t>(data.size())) == 1 &&
        size == 64);
  return signature;
}

}  // namespace vandrel::apptest
