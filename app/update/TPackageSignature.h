// Checks that a downloaded package is the one its publisher signed: an Ed25519
// signature (RFC 8032) of the file's bytes, made with the publisher's private key.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace vandrel::app {

inline constexpr qsizetype PackageSignatureSize = 64;
inline constexpr qsizetype PackagePublicKeySize = 32;

// Whether signature (64 bytes) is a valid signature of the whole file by publicKey
// (32 bytes). A file that cannot be read, or arguments of the wrong size, are not.
// Never throws.
bool VerifyPackageSignature(const QString& fileName,
                            QByteArrayView signature,
                            QByteArrayView publicKey);

}  // namespace vandrel::app
