// Keys made fresh for each test: a self-signed TLS certificate for a local HTTPS
// server, and an Ed25519 key pair that signs update packages.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSslCertificate>
#include <QSslKey>

namespace vandrel::apptest {

struct SelfSignedCertificate {
  QSslCertificate Certificate;
  QSslKey Key;
};

// A certificate for "localhost" and 127.0.0.1, valid from an hour ago for a day.
SelfSignedCertificate MakeSelfSignedCertificate();

class SigningKey {
 public:
  SigningKey();
  ~SigningKey();
  SigningKey(const SigningKey&) = delete;
  SigningKey& operator=(const SigningKey&) = delete;

  // The 32 raw bytes of the public key.
  QByteArray PublicKey() const;
  // The 64-byte signature of data.
  QByteArray Sign(QByteArrayView data) const;

 private:
  void* FKey;  // EVP_PKEY
};

}  // namespace vandrel::apptest
