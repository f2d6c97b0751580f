// One GET from the product's web host, made the way every update request is made,
// and judged strictly: the body counts only with status 200, within the size limit,
// and, when the response announces a length, with exactly that many bytes. Runs
// asynchronously; Finished arrives on the thread that owns the network manager.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QSslConfiguration;
class QUrl;

namespace vandrel::app {

class TUpdateTransfer : public QObject {
  Q_OBJECT

 public:
  struct TRules {
    // Largest body accepted.
    qint64 MaxSize = 0;
    // Whether a response without a length counts (only for small texts).
    bool LengthRequired = true;
    // Fails when nothing arrives for this long.
    std::chrono::milliseconds Stall{30'000};
    // Fails when the whole transfer takes longer; zero means no limit.
    std::chrono::milliseconds Total{0};
  };

  // Starts the request at once. The body is written to sink, which must be open for
  // writing and outlive the transfer (borrowed).
  TUpdateTransfer(QNetworkAccessManager& manager,
                  const QUrl& url,
                  const QSslConfiguration& tls,
                  TRules rules,
                  QIODevice& sink,
                  QObject* parent = nullptr);
  // A transfer still running is aborted without Finished.
  ~TUpdateTransfer() override;

  qint64 Received() const { return FReceived; }

 signals:
  // Once per transfer: whether the body arrived whole and acceptable.
  void Finished(bool ok);

 private:
  void HeadersArrived();
  void BodyArrived();
  void ReplyFinished();
  void Fail();
  void Finish(bool ok);

  TRules FRules;
  QIODevice& FSink;
  QPointer<QNetworkReply> FReply;
  QTimer FDeadline;
  qint64 FLength = -1;
  qint64 FReceived = 0;
  // The transfer has failed; Finished follows once the reply's signal has returned.
  bool FRejected = false;
  bool FDone = false;
};

}  // namespace vandrel::app
