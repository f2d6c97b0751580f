// A small HTTPS server on 127.0.0.1 for the update tests. It runs on the test's own
// thread, so it answers only while that thread runs its event loop: a client that
// blocked the thread would never get an answer. Its certificate is made fresh and is
// trusted only by clients given Certificates().
#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslServer>
#include <QString>
#include <map>
#include <vector>

namespace vandrel::apptest {

class LocalHttpsServer : public QObject {
  Q_OBJECT

 public:
  struct Response {
    // Status line and headers, each line ended by CR LF, without the blank line.
    QByteArray Head;
    QByteArray Body;
    // Bytes of the body sent before the connection is closed; -1 sends all of it.
    qsizetype SendOnly = -1;
    // Reads the request and never answers.
    bool Silent = false;
  };
  // 200 with the body and its length.
  static Response Ok(const QByteArray& body,
                     const QByteArray& type = QByteArrayLiteral("application/octet-stream"));
  // Any status with an HTML body and its length.
  static Response Status(int code, const QByteArray& body);

  LocalHttpsServer();

  // "localhost:port".
  QString Host() const;
  QList<QSslCertificate> Certificates() const { return {FCertificate}; }
  // What a request for path gets; paths without a response get a 404 page.
  void Serve(const QByteArray& path, Response response) { FRoutes[path] = std::move(response); }
  // The heads of the requests received, in order.
  std::vector<QByteArray> Requests;

 private:
  void Accept();

  QSslServer FServer;
  QSslCertificate FCertificate;
  std::map<QByteArray, Response> FRoutes;
};

}  // namespace vandrel::apptest
