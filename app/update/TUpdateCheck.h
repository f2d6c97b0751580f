// The update check and the download of an offered package. The check fetches
// "/update.ini" from the product's web host and tells whether it offers a newer
// version; the download fetches the package and its detached signature into a
// private work folder, verifies the signature against the built-in public key, and
// only then moves the package to its target. Everything runs asynchronously on the
// thread that owns this object; nothing unverified ever reaches the target's folder.
#pragma once

#include <QBuffer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <chrono>

#include "TUpdateInfo.h"
#include "TUpdateSettings.h"
#include "TVersionNumber.h"

namespace vandrel::app {

class TUpdateTransfer;

class TUpdateCheck : public QObject {
  Q_OBJECT

 public:
  // File name of the package on the host (below "/download/") and on disk; the
  // signature is the same name followed by ".sig".
  static inline const QString PackageName = QStringLiteral("vandrelVV.deb");

  explicit TUpdateCheck(TUpdateSettings settings, QObject* parent = nullptr);
  ~TUpdateCheck() override;

  // Whether a host and a well-formed public key are set.
  bool Enabled() const;

  // Starts the check unless the system reports itself offline; when it cannot tell,
  // the check gets the short time limit. Does nothing when disabled or already started.
  void StartWhenOnline(TVersionNumber thisVersion);
  // Starts the check with the given time limit for the whole request.
  void Start(TVersionNumber thisVersion, std::chrono::milliseconds timeout);
  // The result of the last check that read the update information file.
  const TUpdateInfo& Info() const { return FInfo; }

  // Deletes a previous package at target, then downloads and verifies the offered
  // package in workFolder and moves it to target. Does nothing while a download runs.
  void StartDownload(const QString& target, const QString& workFolder);
  bool Downloading() const { return FDownloading; }

 signals:
  // The check is over; offered tells whether the host offers a newer version. A
  // failed request or a malformed file offers none and leaves Info() as it was.
  void CheckEnded(bool offered);
  // The previous package at target exists and cannot be deleted.
  void PreviousNotDeletable(const QString& target);
  // The download, its signature or the move failed; no file of it is left.
  void DownloadFailed();
  // The verified package lies at target.
  void PackageReady(const QString& target);

 private:
  QUrl HostUrl(const QString& path) const;
  // A transfer from the host, owned by this object until its Finished has been handled.
  TUpdateTransfer* Transfer(const QString& path,
                            qint64 maxSize,
                            bool lengthRequired,
                            std::chrono::milliseconds total,
                            QIODevice& sink);
  void InfoArrived(bool ok);
  void PackageArrived(bool ok);
  void SignatureArrived(bool ok);
  void EndDownload(bool ok);

  TUpdateSettings FSettings;
  QNetworkAccessManager FNetwork;
  TVersionNumber FThisVersion;
  TUpdateInfo FInfo;
  bool FStarted = false;
  QBuffer FText;
  QPointer<TUpdateTransfer> FCheckTransfer;
  bool FDownloading = false;
  QString FTarget;
  QFile FPart;
  QBuffer FSignature;
  QPointer<TUpdateTransfer> FDownloadTransfer;
};

}  // namespace vandrel::app
