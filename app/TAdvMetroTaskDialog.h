// The wizard's error dialog: a modal window titled "Vandrel" with a bold instruction,
// a content text, a footer set apart below them, and one "OK" button.
#pragma once

#include <QDialog>

namespace vandrel::app {

class TAdvMetroTaskDialog : public QDialog {
  Q_OBJECT

 public:
  TAdvMetroTaskDialog(const QString& instruction,
                      const QString& content,
                      const QString& footer,
                      QWidget* parent = nullptr);
};

}  // namespace vandrel::app
