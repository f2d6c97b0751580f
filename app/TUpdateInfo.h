// Result of the last update check.
#pragma once

#include <QString>

namespace vandrel::app {

struct TUpdateInfo {
  QString ThisVersion;
  QString NetVersion;
  qint64 NetVersionSize = 0;
};

}  // namespace vandrel::app
