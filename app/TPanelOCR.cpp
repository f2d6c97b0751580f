#include "TPanelOCR.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

#include "TDocumentSave.h"
#include "TGaugeCircle.h"
#include "TMetroTile.h"
#include "TPaintBoxPreview.h"
#include "TRecognitionRun.h"
#include "TWidgetKit.h"

namespace vandrel::app {

TPanelOCR::TPanelOCR(TRecognitionRun& run,
                     TDocumentSave& save,
                     const QImage& bitmap,
                     const TLangStrings& messages,
                     QWidget* parent)
    : QWidget(parent), FRun(run), FSave(save), FMessages(messages) {
  setObjectName(QStringLiteral("RzPanelOCR"));
  RzLabelOCRTitle = MakeTitle(this, QStringLiteral("RzLabelOCRTitle"),
                              QStringLiteral("3. Schritt: Texterkennung"));
  RzLabelOCRInfo = MakeInfo(this, QStringLiteral("RzLabelOCRInfo"),
                            QStringLiteral("Vandrel liest den Text der Seite. Links sehen Sie "
                                           "das Bild, rechts den erkannten Text."));

  ImagePreviewDown = MakeIconButton(this, QStringLiteral("ImagePreviewDown"), QStringLiteral("−"));
  ImagePreviewDown->setGeometry(32, 96, 30, 30);
  ImagePreviewDown->setToolTip(QStringLiteral("Verkleinern"));
  ImagePreviewUp = MakeIconButton(this, QStringLiteral("ImagePreviewUp"), QStringLiteral("+"));
  ImagePreviewUp->setGeometry(68, 96, 30, 30);
  ImagePreviewUp->setToolTip(QStringLiteral("Vergrößern"));

  RzLabelPreviewPage = new QLabel(QStringLiteral("Seite:"), this);
  RzLabelPreviewPage->setObjectName(QStringLiteral("RzLabelPreviewPage"));
  RzLabelPreviewPage->setGeometry(216, 96, 60, 30);
  RzLabelPreviewPage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  RzSpinnerPreviewPage = new QSpinBox(this);
  RzSpinnerPreviewPage->setObjectName(QStringLiteral("RzSpinnerPreviewPage"));
  RzSpinnerPreviewPage->setGeometry(282, 96, 90, 30);
  RzSpinnerPreviewPage->setRange(1, 1);
  RzLabelPreviewPage->setBuddy(RzSpinnerPreviewPage);

  // A quiet frame around the picture's place, also while the picture is hidden.
  auto* previewFrame = new QFrame(this);
  previewFrame->setGeometry(31, 135, 342, 273);
  previewFrame->setStyleSheet(
      QStringLiteral("QFrame { border: 1px solid #d3dbe4; background: #eef2f6; }"));

  ScrollBoxPreview = new QScrollArea(this);
  ScrollBoxPreview->setObjectName(QStringLiteral("ScrollBoxPreview"));
  ScrollBoxPreview->setFrameShape(QFrame::NoFrame);
  ScrollBoxPreview->setGeometry(32, 136, 340, 271);
  ScrollBoxPreview->setWidgetResizable(false);
  FRun.SetPixelRatio(devicePixelRatioF());
  PaintBoxPreview = new TPaintBoxPreview(bitmap);
  PaintBoxPreview->setObjectName(QStringLiteral("PaintBoxPreview"));
  PaintBoxPreview->resize(TRecognitionRun::StartPreviewSize);
  ScrollBoxPreview->setWidget(PaintBoxPreview);

  AdvGaugeCirclePreview = new TGaugeCircle(this);
  AdvGaugeCirclePreview->setObjectName(QStringLiteral("AdvGaugeCirclePreview"));
  AdvGaugeCirclePreview->setGeometry(477, 176, 190, 190);

  RzRichEditPreview = new QPlainTextEdit(this);
  RzRichEditPreview->setObjectName(QStringLiteral("RzRichEditPreview"));
  RzRichEditPreview->setReadOnly(true);
  RzRichEditPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
  RzRichEditPreview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RzRichEditPreview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RzRichEditPreview->setGeometry(398, 135, 348, 273);
  RzRichEditPreview->setStyleSheet(QStringLiteral(
      "QPlainTextEdit { border: 1px solid #d3dbe4; background: white; color: #232f3b;"
      " padding: 4px; }"));
  RzRichEditPreview->hide();

  AdvMetroTilePreviewCancel =
      MakeTile(this, QStringLiteral("AdvMetroTilePreviewCancel"), QStringLiteral("Abbrechen"), 0);
  // While a job runs, Stop takes Cancel's place.
  AdvMetroTilePreviewStop =
      MakeTile(this, QStringLiteral("AdvMetroTilePreviewStop"), FRun.State().StopCaption, 0);
  AdvMetroTilePreviewStop->hide();
  AdvMetroTilePreviewBack =
      MakeTile(this, QStringLiteral("AdvMetroTilePreviewBack"), QStringLiteral("Zurück"), 1);
  AdvMetroTilePreviewCreate =
      MakeTile(this, QStringLiteral("AdvMetroTilePreviewCreate"), FRun.State().CreateCaption, 2);

  // Saving covers the middle of the step: the picture and the text underneath stay
  // as they are and show again when the wizard leaves the saved state.
  AdvGaugeCircleDestination = new TGaugeCircle(this);
  AdvGaugeCircleDestination->setObjectName(QStringLiteral("AdvGaugeCircleDestination"));
  AdvGaugeCircleDestination->setGeometry(31, 135, 716, 273);
  AdvGaugeCircleDestination->SetCard(Qt::white, 170);
  AdvGaugeCircleDestination->hide();
  RzPanelSuccess = new QLabel(QStringLiteral("Vorgang erfolgreich abgeschlossen!"), this);
  RzPanelSuccess->setObjectName(QStringLiteral("RzPanelSuccess"));
  RzPanelSuccess->setGeometry(132, 356, 514, 28);
  RzPanelSuccess->setAlignment(Qt::AlignCenter);
  RzPanelSuccess->setStyleSheet(
      QStringLiteral("QLabel { color: #1f6fb2; background: white; font-weight: 600;"
                     " font-size: 15px; }"));
  RzPanelSuccess->hide();
  RzLabelSuccessFile = new QLabel(this);
  RzLabelSuccessFile->setObjectName(QStringLiteral("RzLabelSuccessFile"));
  RzLabelSuccessFile->setGeometry(60, 384, 658, 20);
  RzLabelSuccessFile->setAlignment(Qt::AlignCenter);
  RzLabelSuccessFile->setTextFormat(Qt::PlainText);
  RzLabelSuccessFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
  RzLabelSuccessFile->setStyleSheet(QStringLiteral("QLabel { color: #63707d; }"));
  RzLabelSuccessFile->hide();

  connect(ImagePreviewDown, &QToolButton::clicked, &FRun, &TRecognitionRun::ZoomOut);
  connect(ImagePreviewUp, &QToolButton::clicked, &FRun, &TRecognitionRun::ZoomIn);
  connect(RzSpinnerPreviewPage, &QSpinBox::valueChanged, &FRun, &TRecognitionRun::SelectPage);
  connect(AdvMetroTilePreviewBack, &TMetroTile::clicked, &FRun, &TRecognitionRun::Back);
  connect(AdvMetroTilePreviewStop, &TMetroTile::clicked, &FRun, &TRecognitionRun::Stop);
  connect(AdvMetroTilePreviewCreate, &TMetroTile::clicked, &FSave, &TDocumentSave::CreateClick);
  connect(&FSave, &TDocumentSave::StateChanged, this, &TPanelOCR::SyncDestination);
  connect(&FRun, &TRecognitionRun::StateChanged, this, &TPanelOCR::SyncState);
  connect(&FRun, &TRecognitionRun::PreviewChanged, this, &TPanelOCR::SyncPreview);
  connect(&FRun, &TRecognitionRun::GaugeChanged, AdvGaugeCirclePreview,
          &TGaugeCircle::SetProgress);
  SyncState();
  SyncDestination();
}

void TPanelOCR::SyncState() {
  const TPreviewState& s = FRun.State();
  ScrollBoxPreview->setVisible(s.ViewportVisible);
  // The gauge and the text share their place: the text replaces the gauge when done.
  RzRichEditPreview->setVisible(s.TextVisible);
  AdvGaugeCirclePreview->setVisible(!s.TextVisible);
  if (RzRichEditPreview->toPlainText() != s.Text) {
    RzRichEditPreview->setPlainText(s.Text);
  }
  AdvMetroTilePreviewCancel->setEnabled(s.CancelEnabled);
  AdvMetroTilePreviewStop->setText(s.StopCaption);
  if (s.Running != AdvMetroTilePreviewStop->isVisible()) {
    // The keyboard focus moves with the tile that takes the place.
    const bool focused =
        (s.Running ? AdvMetroTilePreviewCancel : AdvMetroTilePreviewStop)->hasFocus();
    AdvMetroTilePreviewStop->setVisible(s.Running);
    AdvMetroTilePreviewCancel->setVisible(!s.Running);
    if (focused) {
      (s.Running ? AdvMetroTilePreviewStop : AdvMetroTilePreviewCancel)->setFocus();
    }
  }
  if (s.Running) {
    setCursor(Qt::BusyCursor);
  } else {
    unsetCursor();
  }
  AdvMetroTilePreviewCreate->setEnabled(s.CreateEnabled);
  AdvMetroTilePreviewBack->setEnabled(s.BackEnabled);
  AdvMetroTilePreviewCreate->setText(s.CreateCaption);
  {
    // The selector's own changes come from the user only.
    const QSignalBlocker block(RzSpinnerPreviewPage);
    RzSpinnerPreviewPage->setMaximum(s.SelectorMax);
    RzSpinnerPreviewPage->setValue(s.SelectorValue);
  }
  RzSpinnerPreviewPage->setSuffix(QStringLiteral(" / ") + QString::number(s.SelectorMax));
  RzSpinnerPreviewPage->setVisible(s.SelectorVisible);
  RzLabelPreviewPage->setVisible(s.SelectorVisible);
  RzSpinnerPreviewPage->setEnabled(s.SelectorEnabled);
}

void TPanelOCR::SyncDestination() {
  const TDestinationState& s = FSave.State();
  AdvGaugeCircleDestination->SetProgress(s.GaugePosition, s.GaugeText);
  AdvGaugeCircleDestination->setVisible(s.GaugeVisible);
  RzPanelSuccess->setVisible(s.SuccessVisible);
  if (!s.SavedFile.isEmpty()) {
    RzLabelSuccessFile->setText(FMessages[SavedFileMessage].arg(s.SavedFile));
  }
  RzLabelSuccessFile->setVisible(s.SuccessVisible && !s.SavedFile.isEmpty());
  // The panel lies on the gauge's card.
  RzPanelSuccess->raise();
  RzLabelSuccessFile->raise();
  // The page picture is covered while saving and after: its zoom has nothing to do.
  ImagePreviewDown->setVisible(!s.GaugeVisible);
  ImagePreviewUp->setVisible(!s.GaugeVisible);
}

void TPanelOCR::LanguageChanged() {
  PaintBoxPreview->setAccessibleName(FMessages[PagePictureName]);
  ScrollBoxPreview->setAccessibleName(FMessages[PagePictureName]);
  RzRichEditPreview->setAccessibleName(FMessages[RecognisedTextName]);
  AdvGaugeCirclePreview->setAccessibleName(FMessages[ProgressName]);
  AdvGaugeCircleDestination->setAccessibleName(FMessages[ProgressName]);
  SyncState();
  SyncDestination();
}

void TPanelOCR::SyncPreview() {
  PaintBoxPreview->resize(FRun.State().PreviewSize);
  PaintBoxPreview->update();
}

}  // namespace vandrel::app
