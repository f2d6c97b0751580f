// Records the file addresses the program asks the desktop to open, instead of the
// desktop opening them, for as long as the recorder lives.
#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <vector>

namespace vandrel::apptest {

class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
  ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  UrlRecorder(const UrlRecorder&) = delete;
  UrlRecorder& operator=(const UrlRecorder&) = delete;

  Q_INVOKABLE void Open(const QUrl& url) { Urls.push_back(url); }
  std::vector<QUrl> Urls;
};

}  // namespace vandrel::apptest
