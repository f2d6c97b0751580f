// Records the addresses the program asks the desktop to open.
#pragma once

#include <QObject>
#include <QUrl>

#include <vector>

namespace vandrel::apptest {

class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  Q_INVOKABLE void Open(const QUrl& url) { Urls.push_back(url); }
  std::vector<QUrl> Urls;
};

}  // namespace vandrel::apptest
