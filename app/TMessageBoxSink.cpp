#include "TMessageBoxSink.h"

#include <QMessageBox>

#include "TAdvMetroTaskDialog.h"

namespace vandrel::app {

void TMessageBoxSink::ShowMessage(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vandrel"), text, QMessageBox::Ok, FParent);
  box.exec();
}

void TMessageBoxSink::ShowTaskDialog(const QString& instruction,
                                     const QString& content,
                                     const QString& footer) {
  TAdvMetroTaskDialog dialog(instruction, content, footer, FParent);
  dialog.exec();
}

void TMessageBoxSink::ShowWarning(const QString& text) {
  // Application-modal and without a parent: it also shows before the window does.
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Vandrel"), text, QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

bool TMessageBoxSink::AskYesNo(const QString& text) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Vandrel"), text,
                  QMessageBox::Yes | QMessageBox::No, FParent);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace vandrel::app
