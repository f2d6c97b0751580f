#include "TPanelPDF.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <cmath>
#include <exception>

#include "TCrashReporter.h"
#include "TDropZone.h"
#include "TGaugeCircle.h"
#include "TMessageSink.h"
#include "TMetroTile.h"
#include "TPasswordDialog.h"
#include "TWidgetKit.h"
#include "TvdExProPDFDocument.h"
#include "TvdPDFViewer.h"

namespace vandrel::app {

namespace {

constexpr QRect ContentRect{32, 100, 714, 305};
constexpr int kPasswordTries = 3;

}  // namespace

TPanelPDF::TPanelPDF(TWizardState& state,
                     TMessageSink& messages,
                     QString tempFolder,
                     QWidget* parent)
    : QWidget(parent),
      FState(state),
      FMessages(messages),
      FTempFolder(std::move(tempFolder)),
      FDocument(std::make_unique<pdf::TvdPDFDocument>()) {
  setObjectName(QStringLiteral("RzPanelPDF"));
  MakeTitle(this, QStringLiteral("RzLabelPDFTitle"),
            QStringLiteral("1. Schritt: PDF-Dokument auswählen"));
  MakeInfo(this, QStringLiteral("RzLabelPDFInfo"),
           QStringLiteral("Ziehen Sie ein PDF-Dokument hierher oder wählen Sie eine Datei aus."));
  FDrop = new TDropZone(QStringLiteral("RzPanelPDFDrop"), QStringLiteral("PDF"),
                        QStringLiteral("RzBmpButtonPDFFile"), this);
  FDrop->setGeometry(ContentRect);
  connect(FDrop->Button(), &QPushButton::clicked, this, &TPanelPDF::ChooseFile);
  connect(FDrop, &TDropZone::FilesDropped, this, &TPanelPDF::DropFiles);

  FViewer = new TvdPDFViewer(this);
  FViewer->setObjectName(QStringLiteral("vdPDFViewerPDF"));
  FViewer->setGeometry(ContentRect);
  FViewer->setStyleSheet(QStringLiteral("TvdPDFViewer { border: 1px solid #d3dbe4; }"));
  FViewer->hide();

  FClear = MakeResetLink(this, QStringLiteral("RzLabelPDFClear"));
  connect(FClear, &QPushButton::clicked, this, &TPanelPDF::ClearDocument);

  FGauge = new TGaugeCircle(this);
  FGauge->setObjectName(QStringLiteral("AdvGaugeCirclePDF"));
  FGauge->setGeometry(ContentRect.center().x() - 90, ContentRect.center().y() - 90, 180, 180);
  FGauge->hide();

  FCancel = MakeTile(this, QStringLiteral("AdvMetroTilePDFCancel"), QStringLiteral("Abbrechen"), 0);
  FNext = MakeTile(this, QStringLiteral("AdvMetroTilePDFNext"), QStringLiteral("Weiter"), 2);
  FNext->setEnabled(false);
  connect(FNext, &TMetroTile::clicked, this, &TPanelPDF::Convert);
}

TPanelPDF::~TPanelPDF() {
  FViewer->SetDocument(nullptr);
}

void TPanelPDF::LanguageChanged() {
  FViewer->SetMenuTexts(FState.LangStrings[36], FState.LangStrings[37], FState.LangStrings[38]);
}

void TPanelPDF::ChooseFile() {
  if (FConverting) {
    return;
  }
  QFileDialog dialog(this, FState.LangStrings[40], QString(), QtFileFilter(FState.LangStrings[39]));
  dialog.setObjectName(QStringLiteral("OpenDialogPDF"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    OpenDocument(dialog.selectedFiles().constFirst());
  }
}

bool TPanelPDF::OpenDocument(const QString& fileName) {
  if (FConverting) {
    return false;
  }
  // A fresh facade, so that a file that fails to open leaves the shown one as it was.
  auto document = std::make_unique<pdf::TvdPDFDocument>();
  int tries = 0;
  bool cancelled = false;
  document->OnPassword = [&](pdf::TvdCustomPDFDocument&, std::string& password, bool& proceed) {
    if (++tries > kPasswordTries) {
      proceed = false;
    } else if (!AskPassword(tries > 1, password)) {
      cancelled = true;
      proceed = false;
    }
  };
  bool loaded = false;
  try {
    loaded = document->LoadFromFile(QFile::encodeName(fileName).toStdString());
  } catch (const std::exception& e) {
    // The general error handler reports what the facade raised; the step stays as it was.
    document->OnPassword = nullptr;
    TCrashReporter::Instance().Report(QString::fromLocal8Bit(e.what()));
    return false;
  }
  document->OnPassword = nullptr;
  if (!loaded) {
    // Refused without an error: after wrong passwords say so; Cancel changes nothing.
    if (!cancelled) {
      ShowConversionError(fileName);
    }
    return false;
  }
  FViewer->SetDocument(nullptr);
  FDocument = std::move(document);
  FState.SourceFile = fileName;
  FClear->show();
  FDrop->hide();
  FViewer->SetDocument(FDocument.get());
  FViewer->SetZoomType(TvdZoomType::sztFitPage);
  FViewer->show();
  FViewer->setFocus();
  FNext->setEnabled(true);
  return true;
}

bool TPanelPDF::IsDocumentLoaded() const {
  return FDocument->GetIsLoaded();
}

void TPanelPDF::DropFiles(const QStringList& files) {
  if (!files.isEmpty()) {
    OpenDocument(files.constFirst());
  }
}

void TPanelPDF::ClearDocument() {
  if (!FConverting) {
    CloseDocument();
  }
}

void TPanelPDF::CloseDocument() {
  FNext->setEnabled(false);
  FViewer->SetDocument(nullptr);
  FDocument->Reset();
  FViewer->hide();
  FDrop->show();
  FClear->hide();
}

bool TPanelPDF::AskPassword(bool retry, std::string& password) {
  TPasswordDialog dialog(FState.LangStrings[59], FState.LangStrings[retry ? 61 : 60], FNext->text(),
                         FCancel->text(), this);
  if (dialog.exec() != QDialog::Accepted) {
    return false;
  }
  password = dialog.Take().toStdString();
  return true;
}

void TPanelPDF::ShowConversionError(const QString& fileName) {
  FMessages.ShowTaskDialog(FState.LangStrings[19],
                           FState.LangStrings[20] + QStringLiteral("\n\n") + fileName,
                           FState.LangStrings[21]);
}

void TPanelPDF::Convert() {
  if (FConverting || !FDocument->GetIsLoaded()) {
    return;
  }
  FState.OCRMode = 1;
  // The engine may still hold the TIFF of an earlier conversion open.
  if (FState.ZIDIR) {
    FState.ZIDIR->Img_Unload(FState.ImgObj);
  }
  const int64_t count = FDocument->GetPageCount();
  FConverting = true;
  FNext->setEnabled(false);
  FCancel->setEnabled(false);
  FGauge->SetProgress(0, FState.LangStrings[33].arg(0));
  FGauge->show();
  bool converted = false;
  if (count > 0) {
    int64_t written = 0;
    FDocument->OnSaving = [&](pdf::TvdExProPDFDocument&, std::string& name, bool&, bool&) {
      emit TmpFileExported(FTempFolder + QLatin1Char('/') + QString::fromStdString(name));
      ++written;
      // Rounded to the nearest, halves to even.
      const int percent = static_cast<int>(std::nearbyint(100.0 * written / count));
      FGauge->SetProgress(percent, FState.LangStrings[33].arg(percent));
      QCoreApplication::processEvents();
    };
    try {
      const pdf::TvdImageProperties properties{100, 100};
      FDocument->SaveAsImage(
          "", count < 2 ? pdf::TvdImageType::itSinglePageTIFF : pdf::TvdImageType::itMultiPageTIFF,
          FTempFolder.toStdString(), "", &properties);
      converted = true;
    } catch (const std::exception&) {
      converted = false;
    }
    FDocument->OnSaving = nullptr;
  }
  FConverting = false;
  if (!converted) {
    ShowConversionError(FState.SourceFile);
  }
  FCancel->setEnabled(true);
  FNext->setEnabled(true);
  FGauge->hide();
  if (converted) {
    emit Converted();
  }
  emit ConversionFinished();
}

}  // namespace vandrel::app
