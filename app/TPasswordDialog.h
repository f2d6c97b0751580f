// The wizard's password question for a protected PDF: a modal window titled "Vandrel"
// in the look of the error dialog, with a bold heading, a prompt, a field that shows
// dots instead of the typed characters, and two tiles (confirm and Cancel). Enter
// confirms, Esc cancels.
//
// The typed text is kept nowhere but in the field, which Take empties: the caller
// holds the only copy, and nothing writes it to a file, a log or the settings.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

namespace vandrel::app {

class TPasswordDialog : public QDialog {
  Q_OBJECT

 public:
  TPasswordDialog(const QString& heading,
                  const QString& prompt,
                  const QString& confirmCaption,
                  const QString& cancelCaption,
                  QWidget* parent = nullptr);

  // The typed password; the field is empty afterwards.
  QString Take();

 private:
  QLineEdit* FEdit;
};

}  // namespace vandrel::app
