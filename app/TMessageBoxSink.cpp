#include "TMessageBoxSink.h"

#include <QMessageBox>

namespace vandrel::app {

void TMessageBoxSink::ShowMessage(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vandrel"), text, QMessageBox::Ok,
                  FParent);
  box.exec();
}

}  // namespace vandrel::app
