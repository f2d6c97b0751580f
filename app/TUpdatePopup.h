// The update popup: an always-on-top, slightly see-through box over the window's
// bottom left with the header "Update-Assistent", the offer text, a busy animation
// for the download and the buttons Cancel and Install. Its header and buttons are
// translated from the language file like the window's other controls; the offer
// text is set by the window.
#pragma once

#include <QGroupBox>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vandrel::app {

class TUpdatePopup : public QGroupBox {
  Q_OBJECT

 public:
  // owner is the main window; the popup is one of its components.
  explicit TUpdatePopup(QWidget* owner);

  void SetInfo(const QString& text);
  // Shows or hides the busy animation.
  void SetBusy(bool busy);
  bool IsBusy() const;

 signals:
  void InstallClicked();

 private:
  QLabel* RzLabelUpdateInfo = nullptr;
  QProgressBar* FBusy = nullptr;
  QPushButton* RzBmpButtonUpdateCancel = nullptr;
  QPushButton* RzBmpButtonUpdateDownload = nullptr;
};

}  // namespace vandrel::app
