// Where the update check asks and what it trusts. The program's own values are
// build settings; tests point it at a server of their own.
#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkInformation>
#include <QSslCertificate>
#include <QString>
#include <chrono>
#include <functional>

namespace vandrel::app {

struct TUpdateSettings {
  // The product's web host as "name" or "name:port", reached over HTTPS. Empty turns
  // the update check off.
  QString Host;
  // The 32-byte Ed25519 public key whose private half signs every package.
  QByteArray PublicKey;
  // Certificates the host's certificate must chain to; empty means the system's.
  QList<QSslCertificate> TrustedCertificates;
  // Largest package accepted; a larger announced or delivered body fails the download.
  qint64 MaxPackageSize = qint64{512} << 20;
  // A transfer that receives nothing for this long fails.
  std::chrono::milliseconds StallTimeout{30'000};
  // The whole check, when the system reports a live connection.
  std::chrono::milliseconds CheckTimeout{20'000};
  // The whole check when the system cannot tell whether it is online.
  std::chrono::milliseconds ShortCheckTimeout{4'000};

  // Whether the system is online: by default what Qt's network information reports,
  // Unknown when no backend answers.
  std::function<QNetworkInformation::Reachability()> Reachability = SystemReachability;

  static QNetworkInformation::Reachability SystemReachability();
  // The values this program was built with.
  static TUpdateSettings Build();
};

}  // namespace vandrel::app
