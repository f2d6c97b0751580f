#include "TUpdateTransfer.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrl>

namespace vandrel::app {

namespace {

QNetworkRequest makeRequest(const QUrl& url,
                            const QSslConfiguration& tls,
                            std::chrono::milliseconds stall) {
  QNetworkRequest request(url);
  request.setSslConfiguration(tls);
  request.setRawHeader("Accept", "*/*");
  request.setRawHeader("Referer", "Vandrel - Update Wizard");
  request.setRawHeader("User-Agent", "Mirekon UpdInfo");
  // Never from a cache, neither ours nor one on the way.
  request.setRawHeader("Cache-Control", "no-cache");
  request.setRawHeader("Pragma", "no-cache");
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  // The body is counted against the announced length, so it must arrive as sent.
  request.setRawHeader("Accept-Encoding", "identity");
  // A redirect is an answer other than 200 and fails: the host serves its files
  // itself, and a captive portal answers with redirects.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  request.setTransferTimeout(static_cast<int>(stall.count()));
  return request;
}

}  // namespace

TUpdateTransfer::TUpdateTransfer(QNetworkAccessManager& manager,
                                 const QUrl& url,
                                 const QSslConfiguration& tls,
                                 TRules rules,
                                 QIODevice& sink,
                                 QObject* parent)
    : QObject(parent), FRules(rules), FSink(sink) {
  FReply = manager.get(makeRequest(url, tls, FRules.Stall));
  connect(FReply, &QNetworkReply::metaDataChanged, this, &TUpdateTransfer::HeadersArrived);
  connect(FReply, &QNetworkReply::readyRead, this, &TUpdateTransfer::BodyArrived);
  connect(FReply, &QNetworkReply::finished, this, &TUpdateTransfer::ReplyFinished);
  if (FRules.Total.count() > 0) {
    FDeadline.setSingleShot(true);
    connect(&FDeadline, &QTimer::timeout, this, &TUpdateTransfer::Fail);
    FDeadline.start(FRules.Total);
  }
}

TUpdateTransfer::~TUpdateTransfer() {
  FDone = true;
  if (FReply) {
    FReply->disconnect(this);
    if (!FReply->isFinished()) {
      FReply->abort();
    }
    FReply->deleteLater();
  }
}

void TUpdateTransfer::HeadersArrived() {
  const QVariant status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid() && status.toInt() != 200) {
    Fail();
    return;
  }
  const QVariant length = FReply->header(QNetworkRequest::ContentLengthHeader);
  if (length.isValid()) {
    FLength = length.toLongLong();
    if (FLength < 0 || FLength > FRules.MaxSize) {
      Fail();
    }
  }
}

void TUpdateTransfer::BodyArrived() {
  if (FRejected || !FReply->isReadable()) {
    return;
  }
  const QByteArray chunk = FReply->readAll();
  FReceived += chunk.size();
  if (FReceived > FRules.MaxSize || (FLength >= 0 && FReceived > FLength) ||
      FSink.write(chunk) != chunk.size()) {
    Fail();
  }
}

void TUpdateTransfer::ReplyFinished() {
  if (FDone) {
    return;
  }
  BodyArrived();
  if (FRejected) {
    Finish(false);
    return;
  }
  const bool whole = FLength >= 0 ? FReceived == FLength : !FRules.LengthRequired;
  Finish(FReply->error() == QNetworkReply::NoError &&
         FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200 && whole &&
         FReceived > 0);
}

void TUpdateTransfer::Fail() {
  // Called from the reply's own signals, which must not see it aborted under them:
  // the reply is dropped once they are done.
  if (FRejected) {
    return;
  }
  FRejected = true;
  QMetaObject::invokeMethod(
      this, [this] { Finish(false); }, Qt::QueuedConnection);
}

void TUpdateTransfer::Finish(bool ok) {
  if (FDone) {
    return;
  }
  FDone = true;
  FDeadline.stop();
  if (FReply) {
    FReply->disconnect(this);
    if (!FReply->isFinished()) {
      FReply->abort();
    }
    FReply->deleteLater();
    FReply = nullptr;
  }
  emit Finished(ok);
}

}  // namespace vandrel::app
