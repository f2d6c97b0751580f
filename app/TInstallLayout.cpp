#include "TInstallLayout.h"

#include <QDir>
#include <QFileInfo>

namespace vandrel::app {

TInstallLayout TInstallLayout::Find(const QString& programDir) {
  const QString beside = programDir + QStringLiteral("/bin/libzidir.so");
  const QString installedData = QDir::cleanPath(programDir + QStringLiteral("/../share/vandrel"));
  const QString installedEngine =
      QDir::cleanPath(programDir + QStringLiteral("/../lib/vandrel/libzidir.so"));
  const bool installed = !QFileInfo(beside).isFile() &&
                         !QFileInfo(programDir + QStringLiteral("/de.ini")).isFile() &&
                         QFileInfo(installedEngine).isFile();
  if (installed) {
    return {installedData, installedEngine};
  }
  return {programDir, beside};
}

}  // namespace vandrel::app
