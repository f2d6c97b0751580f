#include "TUpdateSettings.h"

namespace vandrel::app {

QNetworkInformation::Reachability TUpdateSettings::SystemReachability() {
  if (QNetworkInformation::instance() == nullptr && !QNetworkInformation::loadDefaultBackend()) {
    return QNetworkInformation::Reachability::Unknown;
  }
  return QNetworkInformation::instance()->reachability();
}

TUpdateSettings TUpdateSettings::Build() {
  TUpdateSettings settings;
  settings.Host = QStringLiteral(VANDREL_UPDATE_HOST);
  settings.PublicKey = QByteArray::fromHex(VANDREL_UPDATE_PUBLIC_KEY);
  return settings;
}

}  // namespace vandrel::app
