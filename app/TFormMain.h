// The main window: a borderless 800 x 600 window shaped by its background picture,
// holding the state every step of the wizard shares (TWizardState), the screens,
// and the window's own buttons. FormCreate runs the start-up in its fixed order.
#pragma once

#include <QDir>
#include <QLocale>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTranslator>
#include <QWidget>
#include <memory>
#include <optional>

#include "TDocumentSave.h"
#include "TRecognitionOptions.h"
#include "TUpdateSettings.h"
#include "TWizardState.h"

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace vandrel::app {

class TDropZone;
class TGaugeCircle;
class TMessageSink;
class TMetroTile;
class TOnOffSlider;
class TPanelOCR;
class TPanelPDF;
class TRecognitionRun;
class TsmlFormLangRes;
class TsmlMsgLangRes;
class TUpdateCheck;
class TUpdatePopup;
class TWindowBackground;

struct TFormMainOptions {
  // Folder of the executable: help files live here and the engine in bin/.
  QString ProgramDir;
  // The engine library; empty means ProgramDir + "/bin/libzidir.so".
  QString EngineFile;
  // Decides the first interface language when none is stored.
  QLocale SystemLocale = QLocale::system();
  // Where messages go; null means message boxes over the window.
  TMessageSink* Messages = nullptr;
  // Asks where to save the document; empty means the file dialog over the window.
  TSaveDialog SaveDialog;
  // Where the update check asks; empty means the values the program was built with.
  std::optional<TUpdateSettings> Update;
};

class TFormMain : public QWidget, public TWizardState {
  Q_OBJECT

 public:
  explicit TFormMain(TFormMainOptions options = {}, QWidget* parent = nullptr);
  ~TFormMain() override;

  // Start-up. Returns false when the engine library is missing: the message has been
  // shown and the program must end without showing the window.
  bool FormCreate();

  // Applies an interface language: falls back to German when its file is missing,
  // stores it, translates the window and the message table from its file, sets the
  // language and version labels and resets the text-language checks.
  void InitLanguage(const QString& code);
  // Captions of the language menu: one per "*.ini" file of the program's folder.
  QStringList LanguageMenuEntries() const;
  TsmlFormLangRes& FormLangRes() { return *smlFormLangRes; }
  TsmlMsgLangRes& MsgLangRes() { return *smlMsgLangRes; }

  // The help file of the current interface language, or empty when there is none.
  QString HelpFile() const;
  // The maker's web address for the current interface language.
  QString LogoUrl() const;
  // Major, ".", minor, release and build of the program's version (1.0.0.1 gives 1.001).
  static QString VersionText();

  TRecognitionOptions& Options() { return FOptions; }
  TRecognitionRun& Run() { return *FRun; }
  TDocumentSave& Save() { return *FSave; }
  TPanelPDF& PanelPDF() { return *RzPanelPDF; }
  // The program's private temporary folder (mode 0700, removed when the program ends).
  QString TempFolder() const { return FTempDir.path(); }

  // Actions of the screens, reachable from tests as from clicks.
  void ShowScreen(QWidget* screen);
  QWidget* VisibleScreen() const;
  // A file given on the command line (or by the desktop's "Open with"): a PDF opens
  // in the PDF step, anything else in the image step. Returns whether it loaded.
  bool OpenGivenFile(const QString& fileName);
  // Loads a picture into the image step; a file that cannot be shown changes nothing
  // and is reported in the error dialog.
  bool OpenImage(const QString& fileName);
  // Files dropped on the image step's drop zone: only the first counts, if it exists.
  void DropImageFiles(const QStringList& files);
  void ClearImage();        // the image step's reset link
  void StartRecognition();  // AdvMetroTileSettingsNextClick
  void Cancel();            // AdvMetroTilePDFCancelClick: the Cancel tile of every step
  void HelpClick();
  // Esc: Stop while a job runs, else the visible step's Cancel tile.
  void EscapePressed();
  // Marks TmpFile as a TIFF the PDF step exported, which Cancel deletes.
  void SetExportedTmpFile(const QString& fileName);
  TUpdateCheck& UpdateCheck() { return *FUpdate; }
  // The update link and icon: opens the popup with the offer (ignored while it is open).
  void ShowUpdateOffer();
  // The popup's install button: downloads, verifies and hands the package to the
  // desktop's installer. While a document is being worked on it asks first.
  void StartUpdateDownload();

 signals:
  // The language files are missing: the program should end once the current event
  // has been handled.
  void QuitRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void BuildStart();
  void BuildPDF();
  void BuildImage();
  void BuildSettings();
  void SyncSettingsWidgets();
  void ReadSettingsWidgets();
  void ChooseImage();
  void ShowLanguageMenu();
  void Uninitialize();
  void BuildUpdate();
  void StartUpdateCheck();
  void UpdateChecked(bool offered);
  void UpdateFailed(const QString& instruction, const QString& content, const QString& footer);
  bool WorkInProgress() const;
  void NameSymbolButtons();
  void LoadQtTranslations();

  TFormMainOptions FStartup;
  std::unique_ptr<TMessageSink> FOwnMessages;
  TMessageSink* FMessages;
  TRecognitionOptions FOptions;
  TRecognitionRun* FRun = nullptr;
  TDocumentSave* FSave = nullptr;
  std::unique_ptr<TWindowBackground> FBackground;
  bool FEngineStarted = false;
  QString FLanguage;
  bool FTmpFileExported = false;
  QTemporaryDir FTempDir{QDir::tempPath() + QStringLiteral("/vandrel-XXXXXX")};
  bool FCloseAfterConversion = false;
  TsmlFormLangRes* smlFormLangRes = nullptr;
  TsmlMsgLangRes* smlMsgLangRes = nullptr;
  QMenu* FLanguageMenu = nullptr;
  QTranslator FQtTranslator;
  QPoint FDragStart;
  bool FDragArmed = false;

  QLabel* RzLabelLanguage = nullptr;
  QLabel* RzLabelVersion = nullptr;
  QLabel* RzLabelUpdate = nullptr;
  QToolButton* ImageUpdate = nullptr;
  TUpdatePopup* FUpdatePopup = nullptr;
  TUpdateCheck* FUpdate = nullptr;
  QToolButton* ImageHelp = nullptr;
  QToolButton* ImageMinimize = nullptr;
  QToolButton* ImageClose = nullptr;
  QLabel* ImageLogo = nullptr;
  QWidget* RzPanelStart = nullptr;
  TPanelPDF* RzPanelPDF = nullptr;
  QWidget* RzPanelImage = nullptr;
  QWidget* RzPanelSettings = nullptr;
  TPanelOCR* RzPanelOCR = nullptr;
  TDropZone* RzPanelImageOCR = nullptr;
  QScrollArea* ScrollBoxImage = nullptr;
  QLabel* ImageImage = nullptr;
  QLabel* RzLabelImageFile = nullptr;  // name and page count of the picked picture
  QString FImageFileName;
  int FImagePageCount = 0;
  QPushButton* RzLabelImageClear = nullptr;
  TMetroTile* AdvMetroTileImageNext = nullptr;
  QListWidget* FlatCheckListBoxSettingsLanguages = nullptr;
  TOnOffSlider* FSwitches[SwitchCount] = {};
};

}  // namespace vandrel::app
