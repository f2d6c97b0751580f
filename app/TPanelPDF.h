// Step 1 for a PDF document: the drop zone and open dialog, the viewer, the reset link,
// and Next, which has the document facade write every page into a TIFF file in the
// program's private temporary folder while the gauge counts the pages. From then on the
// wizard treats that TIFF like a chosen image.
//
// While pages are converted nothing may close or replace the document: the step's own
// controls ignore input, and the window asks IsConverting before closing or changing
// the interface language.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <string>

#include "TWizardState.h"

class QPushButton;

namespace vandrel::pdf {
class TvdPDFDocument;
}

namespace vandrel::app {

class TDropZone;
class TGaugeCircle;
class TMessageSink;
class TMetroTile;
class TvdPDFViewer;

class TPanelPDF : public QWidget {
  Q_OBJECT

 public:
  // TempFolder is the private folder the TIFF files go to (it must exist).
  TPanelPDF(TWizardState& state,
            TMessageSink& messages,
            QString tempFolder,
            QWidget* parent = nullptr);
  ~TPanelPDF() override;

  // Opens a PDF through the facade. A file that the empty password does not open asks
  // for its password, up to three times; Cancel changes nothing, three wrong passwords
  // show the conversion dialog. Errors the facade raises go to the application's
  // general error handler and change nothing. True when the document is shown.
  bool OpenDocument(const QString& fileName);
  // Files dropped on the drop zone: only the first counts.
  void DropFiles(const QStringList& files);
  // The reset link: the document is closed and the drop zone shown again.
  void ClearDocument();
  // Next: converts every page; on success emits Converted.
  void Convert();
  // Cancel's part: closes the document, hides the viewer and disables Next.
  void CloseDocument();
  // Texts that come from the message table (viewer menu).
  void LanguageChanged();

  bool IsConverting() const { return FConverting; }
  bool IsDocumentLoaded() const;
  TvdPDFViewer* Viewer() const { return FViewer; }
  TMetroTile* CancelTile() const { return FCancel; }

 signals:
  // The pages are in the TIFF file TmpFile names; show step 2.
  void Converted();
  // TmpFile now names a TIFF this step writes.
  void TmpFileExported(const QString& fileName);
  // A conversion has ended, successfully or not.
  void ConversionFinished();

 private:
  void ChooseFile();
  void ShowConversionError(const QString& fileName);
  // The password dialog: true with Password (UTF-8) set when the user gave one, false
  // on Cancel. Retry says that the last password was wrong. The password is only held
  // in memory for the load.
  bool AskPassword(bool retry, std::string& password);

  TWizardState& FState;
  TMessageSink& FMessages;
  QString FTempFolder;
  std::unique_ptr<pdf::TvdPDFDocument> FDocument;
  bool FConverting = false;
  TDropZone* FDrop;
  TvdPDFViewer* FViewer;
  QPushButton* FClear;
  TGaugeCircle* FGauge;
  TMetroTile* FCancel;
  TMetroTile* FNext;
};

}  // namespace vandrel::app
