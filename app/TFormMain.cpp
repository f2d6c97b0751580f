#include "TFormMain.h"

#include <QApplication>
#include <QBitmap>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include "TCrashReporter.h"
#include "TDropZone.h"
#include "TGaugeCircle.h"
#include "TInstallLayout.h"
#include "TMessageBoxSink.h"
#include "TMetroTile.h"
#include "TOnOffSlider.h"
#include "TPanelOCR.h"
#include "TPanelPDF.h"
#include "TPictureFile.h"
#include "TRecognitionRun.h"
#include "TSaveDialogDestination.h"
#include "TSettingsStore.h"
#include "TTheme.h"
#include "TVersionNumber.h"
#include "TWidgetKit.h"
#include "TWindowBackground.h"
#include "TsmlFormLangRes.h"
#include "TsmlMsgLangRes.h"

namespace vandrel::app {

namespace {

// The maker's web site, opened by the logo: a German page for the German interface.
constexpr char16_t LogoUrlGerman[] = u"https://www.mirekon.example/de/vandrel/";
constexpr char16_t LogoUrlOther[] = u"https://www.mirekon.example/en/vandrel/";

constexpr QSize ClientSize{800, 600};
constexpr QRect ScreenRect{11, 52, 778, 503};

// Shown when not even the German language file is there.
constexpr char16_t MissingLanguageFiles[] =
    u"Sprachdateien nicht gefunden, bitte nehmen Sie\neine Neuinstallation der Software vor!";

QToolButton* makeWindowButton(QWidget* parent, const QString& name, const QString& symbol, int x) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(symbol);
  button->setGeometry(x, 12, 30, 28);
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::NoFocus);
  button->setProperty("vandrelSymbol", true);
  button->setStyleSheet(QStringLiteral(
      "QToolButton { border: none; border-radius: 6px; color: #e8eef5; font-size: 15px;"
      " background: transparent; }"
      "QToolButton:hover { background: rgba(255, 255, 255, 40); }"
      "QToolButton:pressed { background: rgba(255, 255, 255, 70); }"));
  return button;
}

}  // namespace

TFormMain::TFormMain(TFormMainOptions options, QWidget* parent)
    : QWidget(parent), FStartup(std::move(options)) {
  if (FStartup.ProgramDir.isEmpty() || FStartup.EngineFile.isEmpty()) {
    const TInstallLayout layout = TInstallLayout::Find(
        FStartup.ProgramDir.isEmpty() ? QCoreApplication::applicationDirPath()
                                      : FStartup.ProgramDir);
    if (FStartup.ProgramDir.isEmpty()) {
      FStartup.ProgramDir = layout.DataDir;
    }
    if (FStartup.EngineFile.isEmpty()) {
      FStartup.EngineFile = layout.EngineFile;
    }
  }
  if (FStartup.Messages == nullptr) {
    FOwnMessages = std::make_unique<TMessageBoxSink>(this);
    FStartup.Messages = FOwnMessages.get();
  }
  FMessages = FStartup.Messages;
  UpdInfo.ThisVersion = VersionText();
  FRun = new TRecognitionRun(*this, *FMessages, this);
  TSaveDialog saveDialog = FStartup.SaveDialog;
  if (!saveDialog) {
    saveDialog = [this](const TSaveDialogRequest& request) {
      return TSaveDialogDestination::Ask(request, this);
    };
  }
  FSave = new TDocumentSave(*this, *FRun, *FMessages, std::move(saveDialog), this);
  BuildWindow();

  // Both language components start out on the German file.
  smlFormLangRes = new TsmlFormLangRes(this, FStartup.ProgramDir);
  smlFormLangRes->setObjectName(QStringLiteral("smlFormLangRes"));
  smlFormLangRes->StringProperties = {QStringLiteral("Caption"), QStringLiteral("Text"),
                                      QStringLiteral("Hint"), QStringLiteral("HeaderCaption")};
  smlFormLangRes->StringsProperties = {QStringLiteral("Tabs"), QStringLiteral("Items"),
                                       QStringLiteral("CustomButtons")};
  smlFormLangRes->IgnoreControls = {
      QStringLiteral("AdvGaugeCirclePDF"), QStringLiteral("AdvGaugeCirclePreview"),
      QStringLiteral("AdvGaugeCircleDestination"), QStringLiteral("RzLabelUpdateInfo"),
      // Ours, whose texts come from the message table as well.
      QStringLiteral("AdvMetroTilePreviewStop"), QStringLiteral("RzLabelImageFile"),
      QStringLiteral("RzLabelSuccessFile")};
  smlFormLangRes->IgnoreFormCaption = true;
  smlMsgLangRes = new TsmlMsgLangRes(this, FStartup.ProgramDir);
  smlMsgLangRes->setObjectName(QStringLiteral("smlMsgLangRes"));
  smlFormLangRes->SetLangFileName(QStringLiteral("de.ini"));
  smlMsgLangRes->SetLangFileName(QStringLiteral("de.ini"));
}

TFormMain::~TFormMain() {
  Uninitialize();
}

QString TFormMain::VersionText() {
  return TVersionNumber::Program().Text();
}

bool TFormMain::FormCreate() {
  TSettingsStore store;

  // 1. The crash reporter's outgoing mail account is a deployment value of the store.
  TCrashReporter::Instance().SetMailAccount(TMailAccount::Read(store));

  // 2. The per-user data folder. Failing to create it is not reported: only update
  //    downloads need it.
  AppDataDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               QStringLiteral("/Mirekon Software/Vandrel/");
  QDir().mkpath(AppDataDir);

  // 3. The interface language: the stored one, else by the system's language.
  if (const auto stored = store.ReadText(QStringLiteral("Language"))) {
    InitLanguage(*stored);
  } else {
    InitLanguage(FStartup.SystemLocale.language() == QLocale::German ? QStringLiteral("de")
                                                                     : QStringLiteral("en"));
  }

  // 4. The engine library. Without it there is nothing this program can do.
  ZIDIR = std::make_unique<ocr::TZidirOCR>(FStartup.EngineFile.toStdString());
  if (!ZIDIR->IsDllLoaded()) {
    FMessages->ShowMessage(QStringLiteral("Cannot locate ZIDIR.dll!"));
    return false;
  }

  // 5. The engine's objects; a failure is reported and start-up goes on.
  res = ZIDIR->Engine_InitializeAdvanced(&CfgObj, &OcrObj, &ImgObj);
  FEngineStarted = true;
  if (ocr::TZidirOCR::IsError(res)) {
    FMessages->ShowMessage(
        EngineErrorText(LangStrings[10], QStringLiteral("Engine_InitializeAdvanced"), res));
  }

  // 6., 7. The scanner object and the preview surface.
  ZIDIR->Scan_Create(CfgObj, &ScanObj);
  bmp = QImage();

  // 8. The recognition choices of the last run win over the language's defaults.
  FOptions.Restore(store);
  SyncSettingsWidgets();

  // 9. The update check, unless the system reports itself offline; it runs in the
  //    background and shows the update link only when a newer version is offered.
  StartUpdateCheck();
  return true;
}

void TFormMain::InitLanguage(const QString& code) {
  // 1. The file of the language, else German; without German the program cannot go on.
  const auto exists = [this](const QString& name) {
    return QFileInfo(FStartup.ProgramDir + QLatin1Char('/') + name + QStringLiteral(".ini"))
        .isFile();
  };
  QString language = code.toLower();
  if (language.isEmpty() || !exists(language)) {
    language = QStringLiteral("de");
    if (!exists(language)) {
      FMessages->ShowWarning(QString::fromUtf16(MissingLanguageFiles));
      emit QuitRequested();
    }
  }
  FLanguage = language;
  // 2. Remember it.
  TSettingsStore().WriteText(QStringLiteral("Language"), FLanguage);
  // 3. Window texts, then messages.
  smlFormLangRes->SetLangFileName(FLanguage + QStringLiteral(".ini"));
  smlMsgLangRes->SetLangFileName(FLanguage + QStringLiteral(".ini"));
  // 4. The message table.
  for (int i = 0; i < MessageCount; ++i) {
    LangStrings[i] = smlMsgLangRes->GetResString(i);
  }
  // 5., 6. Language and version labels.
  RzLabelLanguage->setText(FLanguage.left(2).toUpper());
  RzLabelVersion->setText(LangStrings[1] + QLatin1Char(' ') + VersionText());
  // 7. Texts the window takes from the message table.
  for (TOnOffSlider* slider : FSwitches) {
    slider->SetStateCaptions(LangStrings[45], LangStrings[46]);
  }
  TCrashReporter::Instance().SetTexts(LangStrings);
  if (!FImageFileName.isEmpty()) {
    RzLabelImageFile->setText(
        LangStrings[PictureFileMessage].arg(FImageFileName).arg(FImagePageCount));
  }
  FRun->LanguageChanged();
  FSave->LanguageChanged();
  RzPanelPDF->LanguageChanged();
  RzPanelOCR->LanguageChanged();
  NameSymbolButtons();
  LoadQtTranslations();
  // 8. The text-language checks follow the interface language.
  FOptions.ResetLanguageChecks(FLanguage);
  SyncSettingsWidgets();
}

QStringList TFormMain::LanguageMenuEntries() const {
  QStringList entries;
  const QDir folder(FStartup.ProgramDir);
  for (const QString& name : folder.entryList(
           {QStringLiteral("*.ini")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted)) {
    entries.append(name.left(2).toUpper());
  }
  return entries;
}

void TFormMain::ShowLanguageMenu() {
  // Rebuilt on every opening, so newly installed language files show up.
  FLanguageMenu->clear();
  for (const QString& entry : LanguageMenuEntries()) {
    FLanguageMenu->addAction(
        entry, this, [this, entry] { InitLanguage(QString(entry).remove(QLatin1Char('&'))); });
  }
  FLanguageMenu->popup(mapToGlobal(RzLabelLanguage->geometry().topLeft() + QPoint(0, 15)));
}

QString TFormMain::HelpFile() const {
  const QString file = FStartup.ProgramDir + QLatin1Char('/') + RzLabelLanguage->text().toLower() +
                       QStringLiteral(".pdf");
  return QFileInfo(file).isFile() ? file : QString();
}

QString TFormMain::LogoUrl() const {
  return QString::fromUtf16(RzLabelLanguage->text() == QStringLiteral("DE") ? LogoUrlGerman
                                                                            : LogoUrlOther);
}

void TFormMain::HelpClick() {
  const QString file = HelpFile();
  if (!file.isEmpty()) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
  }
}

void TFormMain::BuildWindow() {
  setObjectName(QStringLiteral("FormMain"));
  setWindowTitle(QStringLiteral("Vandrel"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setFixedSize(ClientSize);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(13);
  setFont(f);

  // The see-through parts of the background picture give the window its shape.
  FBackground = std::make_unique<TWindowBackground>(QStringLiteral(":/vandrel/background.png"),
                                                    QStringLiteral(":/vandrel/background@2x.png"));
  if (!FBackground->IsNull()) {
    setMask(FBackground->Mask());
  }

  RzLabelLanguage = new QLabel(this);
  RzLabelLanguage->setObjectName(QStringLiteral("RzLabelLanguage"));
  RzLabelLanguage->setGeometry(640, 12, 44, 28);
  RzLabelLanguage->setAlignment(Qt::AlignCenter);
  RzLabelLanguage->setStyleSheet(
      QStringLiteral("QLabel { color: #e8eef5; border: 1px solid rgba(255, 255, 255, 90);"
                     " border-radius: 6px; font-weight: 600; }"
                     "QLabel:hover { background: rgba(255, 255, 255, 40); }"));
  RzLabelLanguage->setCursor(Qt::PointingHandCursor);
  RzLabelLanguage->setToolTip(QStringLiteral("Sprache der Oberfläche"));
  RzLabelLanguage->installEventFilter(this);
  FLanguageMenu = new QMenu(this);
  FLanguageMenu->setObjectName(QStringLiteral("PopupMenuLanguage"));

  ImageHelp = makeWindowButton(this, QStringLiteral("ImageHelp"), QStringLiteral("?"), 692);
  ImageHelp->setToolTip(QStringLiteral("Hilfe (F1)"));
  ImageMinimize = makeWindowButton(this, QStringLiteral("ImageMinimize"), QStringLiteral("–"), 726);
  ImageMinimize->setToolTip(QStringLiteral("Minimieren"));
  ImageClose = makeWindowButton(this, QStringLiteral("ImageClose"), QStringLiteral("✕"), 760);
  ImageClose->setToolTip(QStringLiteral("Schließen"));
  connect(ImageHelp, &QToolButton::clicked, this, &TFormMain::HelpClick);
  connect(ImageMinimize, &QToolButton::clicked, this, &QWidget::showMinimized);
  connect(ImageClose, &QToolButton::clicked, this, &QWidget::close);
  // F1 anywhere in the window, whichever control has the focus.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  help->setContext(Qt::WindowShortcut);
  connect(help, &QShortcut::activated, this, &TFormMain::HelpClick);

  RzLabelVersion = new QLabel(this);
  RzLabelVersion->setObjectName(QStringLiteral("RzLabelVersion"));
  RzLabelVersion->setGeometry(24, 566, 200, 24);
  RzLabelVersion->setStyleSheet(QStringLiteral("color: #7b8794;"));
  BuildUpdate();

  ImageLogo = new QLabel(this);
  ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
  ImageLogo->setPixmap(ScaledPicture(QStringLiteral(":/vandrel/logo.png"),
                                     QStringLiteral(":/vandrel/logo@2x.png"), devicePixelRatioF()));
  ImageLogo->setGeometry(340, 562, 120, 30);
  ImageLogo->setAlignment(Qt::AlignCenter);
  ImageLogo->setCursor(Qt::PointingHandCursor);
  ImageLogo->installEventFilter(this);

  BuildStart();
  BuildPDF();
  BuildImage();
  BuildSettings();
  RzPanelOCR = new TPanelOCR(*FRun, *FSave, bmp, LangStrings, this);
  RzPanelOCR->setGeometry(ScreenRect);
  connect(RzPanelOCR->CancelTile(), &TMetroTile::clicked, this, &TFormMain::Cancel);
  // Esc is the visible Cancel tile, or Stop while a job runs.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &TFormMain::EscapePressed);
  // After a successful save the save tile starts the wizard over.
  connect(FSave, &TDocumentSave::StartOverRequested, this, &TFormMain::Cancel);
  connect(FRun, &TRecognitionRun::ShowStep3Requested, this, [this] { ShowScreen(RzPanelOCR); });
  connect(FRun, &TRecognitionRun::BackRequested, this, [this] { ShowScreen(RzPanelSettings); });
  connect(FRun, &TRecognitionRun::RepaintRequested, this, [this] { repaint(); });
  ShowScreen(RzPanelStart);

  RzLabelLanguage->setText(QStringLiteral("DE"));
  RzLabelVersion->setText(QStringLiteral("Version ") + VersionText());

  // Centred on the screen it opens on.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(), ClientSize);
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void TFormMain::ChooseImage() {
  QFileDialog dialog(this, LangStrings[42], QString(), QtFileFilter(LangStrings[41]));
  dialog.setObjectName(QStringLiteral("OpenDialogImage"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setDefaultSuffix(QStringLiteral("bmp"));
  dialog.setOption(QFileDialog::ReadOnly, false);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    OpenImage(dialog.selectedFiles().constFirst());
  }
}

bool TFormMain::OpenImage(const QString& fileName) {
  if (!QFileInfo(fileName).isFile()) {
    return false;
  }
  const QImage picture = LoadPictureFile(fileName);
  if (picture.isNull()) {
    // Saying nothing would leave the user guessing why nothing happened.
    FMessages->ShowTaskDialog(LangStrings[NotAPictureMessage],
                              LangStrings[NotAPictureMessage + 1] + QStringLiteral("\n\n") +
                                  QDir::toNativeSeparators(fileName),
                              LangStrings[NotAPictureMessage + 2]);
    return false;
  }
  // The whole page in view, as large as the view allows, never enlarged.
  const QSize room = ScrollBoxImage->maximumViewportSize() - QSize(4, 4);
  const qreal dpr = devicePixelRatioF();
  QImage shown = picture;
  if (picture.width() > room.width() * dpr || picture.height() > room.height() * dpr) {
    shown = picture.scaled(room * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  QPixmap pixmap = QPixmap::fromImage(shown);
  pixmap.setDevicePixelRatio(dpr);
  ImageImage->setPixmap(pixmap);
  ImageImage->adjustSize();
  FImageFileName = QFileInfo(fileName).fileName();
  FImagePageCount = PictureFilePageCount(fileName);
  RzLabelImageFile->setText(
      LangStrings[PictureFileMessage].arg(FImageFileName).arg(FImagePageCount));
  RzLabelImageFile->show();
  SourceFile = fileName;
  TmpFile = fileName;
  FTmpFileExported = false;
  RzLabelImageClear->show();
  RzPanelImageOCR->hide();
  ScrollBoxImage->show();
  AdvMetroTileImageNext->setEnabled(true);
  return true;
}

bool TFormMain::OpenGivenFile(const QString& fileName) {
  TmpFile.clear();
  // PDF files are told by their content, as the engine tells images: "%PDF-" within
  // the first kilobyte (ISO 32000-1 7.5.2).
  QFile file(fileName);
  const bool pdf = file.open(QIODevice::ReadOnly) && file.read(1024).contains("%PDF-");
  file.close();
  if (pdf) {
    ShowScreen(RzPanelPDF);
    return RzPanelPDF->OpenDocument(fileName);
  }
  ShowScreen(RzPanelImage);
  return OpenImage(fileName);
}

void TFormMain::DropImageFiles(const QStringList& files) {
  if (!files.isEmpty() && QFileInfo::exists(files.constFirst())) {
    OpenImage(files.constFirst());
  }
}

void TFormMain::ClearImage() {
  AdvMetroTileImageNext->setEnabled(false);
  ScrollBoxImage->hide();
  RzLabelImageFile->hide();
  RzPanelImageOCR->show();
  RzLabelImageClear->hide();
}

void TFormMain::SetExportedTmpFile(const QString& fileName) {
  TmpFile = fileName;
  FTmpFileExported = true;
}

void TFormMain::StartRecognition() {
  ReadSettingsWidgets();
  FOptions.ApplyToEngine(*ZIDIR, CfgObj);
  if (!FOptions.AnyLanguageChecked()) {
    FMessages->ShowTaskDialog(LangStrings[27], LangStrings[28], LangStrings[29]);
    return;
  }
  FRun->BeginRun();
  TRecognitionOptions::ApplyPageScale(*ZIDIR, CfgObj);
  if (FRun->LoadAndRun()) {
    TSettingsStore store;
    FOptions.Store(store);
  }
}

void TFormMain::Cancel() {
  // 1. The engine lets go of the image; an error here changes nothing for the user.
  ZIDIR->Img_Unload(ImgObj);
  // 2. Only a TIFF made from a PDF is ours to delete, never a file the user chose.
  if (FTmpFileExported) {
    QFile::remove(TmpFile);
    TmpFile.clear();
    FTmpFileExported = false;
  }
  // 3. The PDF step's document and viewer.
  RzPanelPDF->CloseDocument();
  // 4. Everything that showed a document or a page.
  AdvMetroTileImageNext->setEnabled(false);
  ScrollBoxImage->hide();
  RzLabelImageFile->hide();
  RzPanelImageOCR->show();
  RzLabelImageClear->hide();
  FRun->ResetForCancel();
  FSave->Reset();
  // 5. Back to the start.
  ShowScreen(RzPanelStart);
}

void TFormMain::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (FBackground->IsNull()) {
    p.fillRect(rect(), QColor(0xf4, 0xf6, 0xf9));
  } else {
    FBackground->Paint(p, devicePixelRatioF());
  }
}

void TFormMain::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    FDragStart = event->position().toPoint();
    FDragArmed = true;
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void TFormMain::mouseMoveEvent(QMouseEvent* event) {
  // The window manager takes over the move only once the pointer really moves with
  // the button held: a move asked for at the press of a short click would find the
  // button already up and leave the window stuck to the pointer.
  if (FDragArmed && (event->buttons() & Qt::LeftButton) &&
      (event->position().toPoint() - FDragStart).manhattanLength() >=
          QApplication::startDragDistance()) {
    FDragArmed = false;
    if (windowHandle() != nullptr) {
      windowHandle()->startSystemMove();
    }
    event->accept();
    return;
  }
  QWidget::mouseMoveEvent(event);
}

void TFormMain::mouseReleaseEvent(QMouseEvent* event) {
  FDragArmed = false;
  QWidget::mouseReleaseEvent(event);
}

void TFormMain::EscapePressed() {
  if (FRun->State().Running) {
    FRun->Stop();
    return;
  }
  QWidget* screen = VisibleScreen();
  if (screen == nullptr || screen == RzPanelStart) {
    return;
  }
  for (TMetroTile* tile : screen->findChildren<TMetroTile*>(Qt::FindDirectChildrenOnly)) {
    if (tile->objectName().endsWith(QStringLiteral("Cancel")) && tile->isEnabled() &&
        tile->isVisibleTo(screen)) {
      tile->click();
      return;
    }
  }
}

void TFormMain::NameSymbolButtons() {
  // Buttons that show a symbol are announced by what their hint says they do.
  for (QToolButton* button : findChildren<QToolButton*>()) {
    if (!button->toolTip().isEmpty()) {
      button->setAccessibleName(button->toolTip());
    }
  }
  RzLabelLanguage->setAccessibleName(RzLabelLanguage->toolTip());
}

void TFormMain::LoadQtTranslations() {
  // Qt's own dialogs (the file dialogs' labels and buttons) speak the interface
  // language too, when Qt's translations for it are installed.
  QCoreApplication::removeTranslator(&FQtTranslator);
  if (FQtTranslator.load(QStringLiteral("qtbase_") + FLanguage,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&FQtTranslator);
  }
}

void TFormMain::closeEvent(QCloseEvent* event) {
  // The window closes once the pages being converted are written.
  if (RzPanelPDF->IsConverting()) {
    FCloseAfterConversion = true;
    event->ignore();
    return;
  }
  // Closing during a run stops the engine's job; the waiting run, or a step that
  // still waits for an engine call on a worker thread, then ends quietly.
  FRun->Abandon();
  FSave->Abandon();
  Uninitialize();
  QWidget::closeEvent(event);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == RzLabelLanguage && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (!RzPanelPDF->IsConverting()) {
      ShowLanguageMenu();
    }
    return true;
  }
  if (watched == ImageLogo && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    QDesktopServices::openUrl(QUrl(LogoUrl()));
    return true;
  }
  if (watched == RzLabelUpdate && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    ShowUpdateOffer();
    return true;
  }
  // Presses on the logo and the update link would otherwise reach the window and
  // start a move.
  if ((watched == ImageLogo || watched == RzLabelUpdate) &&
      event->type() == QEvent::MouseButtonPress) {
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TFormMain::Uninitialize() {
  if (FEngineStarted && ZIDIR) {
    FEngineStarted = false;
    ZIDIR->Engine_Uninitialize();
  }
}

}  // namespace vandrel::app
