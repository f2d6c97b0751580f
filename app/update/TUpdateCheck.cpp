#include "TUpdateCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QSslConfiguration>
#include <QUrl>

#include "TPackageSignature.h"
#include "TUpdateTransfer.h"

namespace vandrel::app {

namespace {

// An update information file is a few lines; anything much larger is not one.
constexpr qint64 MaxInfoSize = 64 * 1024;

void release(QPointer<TUpdateTransfer>& transfer) {
  if (transfer) {
    transfer->deleteLater();
    transfer = nullptr;
  }
}

}  // namespace

TUpdateCheck::TUpdateCheck(TUpdateSettings settings, QObject* parent)
    : QObject(parent), FSettings(std::move(settings)) {}

TUpdateCheck::~TUpdateCheck() {
  // Transfers write into members of this object: they go first.
  delete FCheckTransfer;
  delete FDownloadTransfer;
  if (FPart.isOpen() || FDownloading) {
    FPart.remove();
  }
}

bool TUpdateCheck::Enabled() const {
  return !FSettings.Host.isEmpty() && FSettings.PublicKey.size() == PackagePublicKeySize &&
         HostUrl(QStringLiteral("/update.ini")).isValid();
}

QUrl TUpdateCheck::HostUrl(const QString& path) const {
  QUrl url(QStringLiteral("https://") + FSettings.Host + path, QUrl::StrictMode);
  // The setting names a host and perhaps a port, nothing else.
  if (url.host().isEmpty() || !url.userInfo().isEmpty() || url.path() != path || url.hasQuery() ||
      url.hasFragment()) {
    return {};
  }
  return url;
}

TUpdateTransfer* TUpdateCheck::Transfer(const QString& path,
                                        qint64 maxSize,
                                        bool lengthRequired,
                                        std::chrono::milliseconds total,
                                        QIODevice& sink) {
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  if (!FSettings.TrustedCertificates.isEmpty()) {
    tls.setCaCertificates(FSettings.TrustedCertificates);
  }
  tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
  const TUpdateTransfer::TRules rules{maxSize, lengthRequired, FSettings.StallTimeout, total};
  return new TUpdateTransfer(FNetwork, HostUrl(path), tls, rules, sink, this);
}

void TUpdateCheck::StartWhenOnline(TVersionNumber thisVersion) {
  if (!Enabled() || FStarted) {
    return;
  }
  switch (FSettings.Reachability()) {
    case QNetworkInformation::Reachability::Online:
      Start(thisVersion, FSettings.CheckTimeout);
      break;
    case QNetworkInformation::Reachability::Unknown:
      Start(thisVersion, FSettings.ShortCheckTimeout);
      break;
    default:
      break;
  }
}

void TUpdateCheck::Start(TVersionNumber thisVersion, std::chrono::milliseconds timeout) {
  if (!Enabled() || FStarted) {
    return;
  }
  FStarted = true;
  FThisVersion = thisVersion;
  FText.setData(QByteArray());
  FText.open(QIODevice::WriteOnly);
  FCheckTransfer = Transfer(QStringLiteral("/update.ini"), MaxInfoSize, false, timeout, FText);
  connect(FCheckTransfer, &TUpdateTransfer::Finished, this, &TUpdateCheck::InfoArrived);
}

void TUpdateCheck::InfoArrived(bool ok) {
  release(FCheckTransfer);
  FText.close();
  const std::optional<TUpdateInfo> info =
      ok ? ParseUpdateInfo(FText.data(), FThisVersion.Text()) : std::nullopt;
  FText.setData(QByteArray());
  if (!info) {
    emit CheckEnded(false);
    return;
  }
  FInfo = *info;
  const std::optional<TVersionNumber> offered = TVersionNumber::FromText(FInfo.NetVersion);
  emit CheckEnded(offered && FThisVersion < *offered);
}

void TUpdateCheck::StartDownload(const QString& target, const QString& workFolder) {
  if (FDownloading || !Enabled()) {
    return;
  }
  const QFileInfo previous(target);
  if ((previous.exists() || previous.isSymLink()) && !QFile::remove(target)) {
    emit PreviousNotDeletable(target);
    return;
  }
  FDownloading = true;
  FTarget = target;
  FPart.setFileName(QDir(workFolder).filePath(PackageName + QStringLiteral(".part")));
  // Never a relative name: without its work folder the download does not start.
  if (workFolder.isEmpty() || !QFileInfo(workFolder).isDir() ||
      !FPart.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    EndDownload(false);
    return;
  }
  FPart.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  FDownloadTransfer = Transfer(QStringLiteral("/download/") + PackageName, FSettings.MaxPackageSize,
                               true, {}, FPart);
  connect(FDownloadTransfer, &TUpdateTransfer::Finished, this, &TUpdateCheck::PackageArrived);
}

void TUpdateCheck::PackageArrived(bool ok) {
  release(FDownloadTransfer);
  FPart.close();
  if (!ok || FPart.error() != QFileDevice::NoError) {
    EndDownload(false);
    return;
  }
  FSignature.setData(QByteArray());
  FSignature.open(QIODevice::WriteOnly);
  FDownloadTransfer = Transfer(QStringLiteral("/download/") + PackageName + QStringLiteral(".sig"),
                               PackageSignatureSize, true, FSettings.CheckTimeout, FSignature);
  connect(FDownloadTransfer, &TUpdateTransfer::Finished, this, &TUpdateCheck::SignatureArrived);
}

void TUpdateCheck::SignatureArrived(bool ok) {
  release(FDownloadTransfer);
  FSignature.close();
  EndDownload(ok &&
              VerifyPackageSignature(FPart.fileName(), FSignature.data(), FSettings.PublicKey) &&
              FPart.rename(FTarget));
}

void TUpdateCheck::EndDownload(bool ok) {
  FDownloading = false;
  FSignature.setData(QByteArray());
  if (!ok) {
    FPart.close();
    FPart.remove();
    emit DownloadFailed();
    return;
  }
  emit PackageReady(FTarget);
}

}  // namespace vandrel::app
