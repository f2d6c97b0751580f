#include "TUpdatePopup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vandrel::app {

TUpdatePopup::TUpdatePopup(QWidget* owner) : QGroupBox(QStringLiteral("Update-Assistent"), owner) {
  setObjectName(QStringLiteral("AdvPopupUpdate"));
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setWindowOpacity(0.94);
  setFixedSize(340, 150);
  setStyleSheet(QStringLiteral(
      "QGroupBox#AdvPopupUpdate { background: white; border: 1px solid #d3dbe4;"
      " border-radius: 6px; margin-top: 0; padding-top: 28px; font-weight: 600;"
      " color: #1f6fb2; }"
      "QGroupBox#AdvPopupUpdate::title { subcontrol-origin: padding; left: 12px; top: 8px; }"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 4, 12, 10);
  RzLabelUpdateInfo = new QLabel(this);
  RzLabelUpdateInfo->setObjectName(QStringLiteral("RzLabelUpdateInfo"));
  RzLabelUpdateInfo->setWordWrap(true);
  RzLabelUpdateInfo->setTextFormat(Qt::PlainText);
  RzLabelUpdateInfo->setStyleSheet(QStringLiteral("color: #232f3b; font-weight: normal;"));
  layout->addWidget(RzLabelUpdateInfo, 1);

  FBusy = new QProgressBar(this);
  FBusy->setObjectName(QStringLiteral("ProgressUpdateBusy"));
  FBusy->setRange(0, 0);
  FBusy->setTextVisible(false);
  FBusy->setFixedHeight(6);
  FBusy->hide();
  layout->addWidget(FBusy);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  RzBmpButtonUpdateCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  RzBmpButtonUpdateCancel->setObjectName(QStringLiteral("RzBmpButtonUpdateCancel"));
  RzBmpButtonUpdateDownload = new QPushButton(QStringLiteral("Installation starten"), this);
  RzBmpButtonUpdateDownload->setObjectName(QStringLiteral("RzBmpButtonUpdateDownload"));
  RzBmpButtonUpdateDownload->setDefault(true);
  buttons->addWidget(RzBmpButtonUpdateCancel);
  buttons->addWidget(RzBmpButtonUpdateDownload);
  layout->addLayout(buttons);

  connect(RzBmpButtonUpdateCancel, &QPushButton::clicked, this, &QWidget::close);
  connect(RzBmpButtonUpdateDownload, &QPushButton::clicked, this, [this] {
    // One download at a time: a second click while it runs does nothing.
    if (!IsBusy()) {
      emit InstallClicked();
    }
  });
}

void TUpdatePopup::SetInfo(const QString& text) {
  RzLabelUpdateInfo->setText(text);
}

void TUpdatePopup::SetBusy(bool busy) {
  FBusy->setVisible(busy);
  RzBmpButtonUpdateDownload->setEnabled(!busy);
}

bool TUpdatePopup::IsBusy() const {
  return !FBusy->isHidden();
}

}  // namespace vandrel::app
