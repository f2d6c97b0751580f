// The main window's side of the update check: the link and icon that replace the
// version label when a newer version is offered, the popup with the offer, and what
// follows the install button. The check itself is TUpdateCheck.
#include <QDesktopServices>
#include <QLabel>
#include <QToolButton>
#include <QUrl>

#include "TDocumentSave.h"
#include "TFormMain.h"
#include "TMessageSink.h"
#include "TPanelPDF.h"
#include "TRecognitionRun.h"
#include "TUpdateCheck.h"
#include "TUpdatePopup.h"

namespace vandrel::app {

namespace {

// Where the popup opens: its left edge at this x of the window, its bottom this far
// below the update icon's top.
constexpr int PopupLeft = 5;
constexpr int PopupBelowIconTop = 35;

}  // namespace

void TFormMain::BuildUpdate() {
  ImageUpdate = new QToolButton(this);
  ImageUpdate->setObjectName(QStringLiteral("ImageUpdate"));
  ImageUpdate->setText(QStringLiteral("↓"));
  ImageUpdate->setProperty("vandrelSymbol", true);
  ImageUpdate->setToolTip(QStringLiteral("Neue Version installieren"));
  ImageUpdate->setGeometry(20, 565, 26, 26);
  ImageUpdate->setCursor(Qt::PointingHandCursor);
  ImageUpdate->setStyleSheet(
      QStringLiteral("QToolButton { border: none; border-radius: 13px; background: #1f6fb2;"
                     " color: white; font-size: 15px; font-weight: 600; }"
                     "QToolButton:hover { background: #2a80c8; }"));
  ImageUpdate->hide();
  connect(ImageUpdate, &QToolButton::clicked, this, &TFormMain::ShowUpdateOffer);

  RzLabelUpdate =
      new QLabel(QStringLiteral("Klicken Sie hier, um die neue Version zu installieren!"), this);
  RzLabelUpdate->setObjectName(QStringLiteral("RzLabelUpdate"));
  RzLabelUpdate->setGeometry(52, 561, 280, 34);
  RzLabelUpdate->setWordWrap(true);
  RzLabelUpdate->setCursor(Qt::PointingHandCursor);
  RzLabelUpdate->setStyleSheet(
      QStringLiteral("QLabel { color: #1f6fb2; text-decoration: underline; font-size: 12px; }"));
  RzLabelUpdate->installEventFilter(this);
  RzLabelUpdate->hide();

  FUpdatePopup = new TUpdatePopup(this);
  connect(FUpdatePopup, &TUpdatePopup::InstallClicked, this, &TFormMain::StartUpdateDownload);

  FUpdate = new TUpdateCheck(FStartup.Update.value_or(TUpdateSettings::Build()), this);
  connect(FUpdate, &TUpdateCheck::CheckEnded, this, &TFormMain::UpdateChecked);
  connect(FUpdate, &TUpdateCheck::PreviousNotDeletable, this, [this](const QString& target) {
    UpdateFailed(LangStrings[7], LangStrings[8] + QStringLiteral("\n\n") + target, LangStrings[9]);
  });
  connect(FUpdate, &TUpdateCheck::DownloadFailed, this,
          [this] { UpdateFailed(LangStrings[11], LangStrings[12], LangStrings[13]); });
  connect(FUpdate, &TUpdateCheck::PackageReady, this, [this](const QString& package) {
    // The desktop's package installer takes over; this program stays open until the
    // user closes it.
    FUpdatePopup->SetBusy(false);
    FUpdatePopup->close();
    QDesktopServices::openUrl(QUrl::fromLocalFile(package));
  });
}

void TFormMain::StartUpdateCheck() {
  FUpdate->StartWhenOnline(TVersionNumber::Program());
}

void TFormMain::UpdateChecked(bool offered) {
  if (offered) {
    UpdInfo = FUpdate->Info();
    RzLabelVersion->hide();
    RzLabelUpdate->show();
    ImageUpdate->show();
  }
}

void TFormMain::ShowUpdateOffer() {
  if (FUpdatePopup->isVisible()) {
    return;
  }
  FUpdatePopup->SetInfo(LangStrings[31] + UpdInfo.NetVersion + LangStrings[32] +
                        UpdInfo.ThisVersion + QLatin1Char('.'));
  FUpdatePopup->SetBusy(false);
  const QPoint topLeft(PopupLeft, ImageUpdate->y() - FUpdatePopup->height() + PopupBelowIconTop);
  FUpdatePopup->move(mapToGlobal(topLeft));
  FUpdatePopup->show();
}

void TFormMain::StartUpdateDownload() {
  if (FUpdate->Downloading()) {
    return;
  }
  // Installing may replace the running program: with a document in work the user
  // decides first, and closing stays the user's decision either way.
  if (WorkInProgress() && !FMessages->AskYesNo(LangStrings[62])) {
    return;
  }
  FUpdatePopup->SetBusy(true);
  FUpdate->StartDownload(AppDataDir + TUpdateCheck::PackageName, TempFolder());
}

void TFormMain::UpdateFailed(const QString& instruction,
                             const QString& content,
                             const QString& footer) {
  FUpdatePopup->SetBusy(false);
  FUpdatePopup->close();
  FMessages->ShowTaskDialog(instruction, content, footer);
}

bool TFormMain::WorkInProgress() const {
  return FRun->IsRunning() || FSave->IsRunning() || RzPanelPDF->IsConverting();
}

}  // namespace vandrel::app
