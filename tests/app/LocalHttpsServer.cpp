/*
 * Answers HTTPS requests from a table of prepared responses, keyed by request path. The
 * constructor builds a new certificate, installs it for TLS and listens on a port the system
 * picks, which Host() reports. Accept() gives each connection its own buffer, and once a whole
 * request head has arrived it is recorded, looked up in the table and answered. Each connection
 * gets at most one response before it is closed.
 */
#include "LocalHttpsServer.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <memory>

#include "TestCrypto.h"

namespace vandrel::apptest {

LocalHttpsServer::Response LocalHttpsServer::Ok(const QByteArray& body, const QByteArray& type) {
  return {"HTTP/1.1 200 OK\r\nContent-Type: " + type +
              "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n",
          body};
}

LocalHttpsServer::Response LocalHttpsServer::Status(int code, const QByteArray& body) {
  return {"HTTP/1.1 " + QByteArray::number(code) +
              " Status\r\nContent-Type: text/html\r\nContent-Length: " +
              QByteArray::number(body.size()) + "\r\n",
          body};
}

LocalHttpsServer::LocalHttpsServer() {
  const SelfSignedCertificate made = MakeSelfSignedCertificate();
  FCertificate = made.Certificate;
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setLocalCertificate(made.Certificate);
  tls.setPrivateKey(made.Key);
  tls.setPeerVerifyMode(QSslSocket::VerifyNone);
  FServer.setSslConfiguration(tls);
  connect(&FServer, &QTcpServer::pendingConnectionAvailable, this, &LocalHttpsServer::Accept);
  FServer.listen(QHostAddress::LocalHost);
}

QString LocalHttpsServer::Host() const {
  return QStringLiteral("localhost:") + QString::number(FServer.serverPort());
}

void LocalHttpsServer::Accept() {
  while (QTcpSocket* socket = FServer.nextPendingConnection()) {
    // Freed with the connection that holds it when the socket goes.
    auto request = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
      request->append(socket->readAll());
      const qsizetype end = request->indexOf("\r\n\r\n");
      if (end < 0) {
        return;
      }
      const QByteArray head = request->left(end);
      request->clear();
      Requests.push_back(head);
      // The second word of the request line is the key: "GET /a.zip HTTP/1.1" looks up "/a.zip". A
      // head without a space gives an empty key instead of an index error.
      const QByteArray path = head.split(' ').value(1);
      const auto route = FRoutes.find(path);
      const Response response = route != FRoutes.end()
                                    ? route->second
                                    : Status(404, "<html><body>Not Found</body></html>");
      // The request is already recorded here, and the socket stays open, so the client is left
      // waiting.
      if (response.Silent) {
        return;
      }
      socket->write(response.Head + "Connection: close\r\n\r\n");
      // The head still announces the full length: a 10-byte body from Ok() with SendOnly 4 closes
      // after 4 of 10 promised bytes, which the client sees as a broken download.
      socket->write(response.SendOnly < 0 ? response.Body : response.Body.left(response.SendOnly));
      socket->disconnectFromHost();
    });
  }
}

}  // namespace vandrel::apptest
