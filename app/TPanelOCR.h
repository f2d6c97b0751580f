// The widgets of step 3 (recognition, preview and saving). They mirror the state of
// a TRecognitionRun and a TDocumentSave and forward the user's clicks to them; the
// logic lives there.
#pragma once

#include <QWidget>

#include "TMessageTable.h"

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace vandrel::app {

class TDocumentSave;
class TGaugeCircle;
class TMetroTile;
class TPaintBoxPreview;
class TRecognitionRun;

class TPanelOCR : public QWidget {
  Q_OBJECT

 public:
  TPanelOCR(TRecognitionRun& run,
            TDocumentSave& save,
            const QImage& bitmap,
            const TLangStrings& messages,
            QWidget* parent = nullptr);
  // Texts taken from the message table: the names screen readers announce.
  void LanguageChanged();

  TMetroTile* CancelTile() const { return AdvMetroTilePreviewCancel; }
  TMetroTile* StopTile() const { return AdvMetroTilePreviewStop; }
  TMetroTile* CreateTile() const { return AdvMetroTilePreviewCreate; }

 private:
  void SyncState();
  void SyncPreview();
  void SyncDestination();

  TRecognitionRun& FRun;
  TDocumentSave& FSave;
  const TLangStrings& FMessages;
  QLabel* RzLabelOCRTitle;
  QLabel* RzLabelOCRInfo;
  QScrollArea* ScrollBoxPreview;
  TPaintBoxPreview* PaintBoxPreview;
  QToolButton* ImagePreviewDown;
  QToolButton* ImagePreviewUp;
  QLabel* RzLabelPreviewPage;
  QSpinBox* RzSpinnerPreviewPage;
  TGaugeCircle* AdvGaugeCirclePreview;
  QPlainTextEdit* RzRichEditPreview;
  TMetroTile* AdvMetroTilePreviewCancel;
  TMetroTile* AdvMetroTilePreviewStop;
  TMetroTile* AdvMetroTilePreviewCreate;
  TMetroTile* AdvMetroTilePreviewBack;
  TGaugeCircle* AdvGaugeCircleDestination;
  QLabel* RzPanelSuccess;
  QLabel* RzLabelSuccessFile;
};

}  // namespace vandrel::app
