// Where the program's parts are. A build keeps everything in the executable's folder:
// the engine in bin/libzidir.so beside it, the language files and help next to it. An
// installation puts the executable in <prefix>/bin, the engine in the private folder
// <prefix>/lib/vandrel and the language files and help in <prefix>/share/vandrel.
#pragma once

#include <QString>

namespace vandrel::app {

struct TInstallLayout {
  QString DataDir;     // language files and help
  QString EngineFile;  // the engine library

  // The layout around an executable in programDir: the build's when the language files
  // or the engine are beside it, else the installation's.
  static TInstallLayout Find(const QString& programDir);
};

}  // namespace vandrel::app
