// The widgets of step 3 (recognition, preview and saving). They mirror the state of
// a TRecognitionRun and a TDocumentSave and forward the user's clicks to them; the
// logic lives there.
#pragma once

#include <QWidget>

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
            QWidget* parent = nullptr);

  TMetroTile* CancelTile() const { return AdvMetroTilePreviewCancel; }
  TMetroTile* CreateTile() const { return AdvMetroTilePreviewCreate; }

 private:
  void SyncState();
  void SyncPreview();
  void SyncDestination();

  TRecognitionRun& FRun;
  TDocumentSave& FSave;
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
  TMetroTile* AdvMetroTilePreviewCreate;
  TMetroTile* AdvMetroTilePreviewBack;
  TGaugeCircle* AdvGaugeCircleDestination;
  QLabel* RzPanelSuccess;
};

}  // namespace vandrel::app
