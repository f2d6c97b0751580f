#include "TFormMain.h"

#include <QApplication>
#include <QBitmap>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include "TCrashReporter.h"
#include "TMessageBoxSink.h"
#include "TMetroTile.h"
#include "TPanelOCR.h"
#include "TRecognitionRun.h"
#include "TSettingsStore.h"
#include "TTheme.h"
#include "TWidgetKit.h"

namespace vandrel::app {

namespace {

// The maker's web site, opened by the logo: a German page for the German interface.
constexpr char16_t LogoUrlGerman[] = u"https://www.mirekon.example/de/vandrel/";
constexpr char16_t LogoUrlOther[] = u"https://www.mirekon.example/en/vandrel/";

constexpr QSize ClientSize{800, 600};
constexpr QRect ScreenRect{11, 52, 778, 503};

QToolButton* makeWindowButton(QWidget* parent, const QString& name, const QString& symbol,
                              int x) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(symbol);
  button->setGeometry(x, 12, 30, 28);
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::NoFocus);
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
  if (FStartup.ProgramDir.isEmpty()) {
    FStartup.ProgramDir = QCoreApplication::applicationDirPath();
  }
  if (FStartup.EngineFile.isEmpty()) {
    FStartup.EngineFile = FStartup.ProgramDir + QStringLiteral("/bin/libzidir.so");
  }
  if (FStartup.Messages == nullptr) {
    FOwnMessages = std::make_unique<TMessageBoxSink>(this);
    FStartup.Messages = FOwnMessages.get();
  }
  FMessages = FStartup.Messages;
  LangStrings = BuiltinGermanMessages();
  UpdInfo.ThisVersion = VersionText();
  FRun = new TRecognitionRun(*this, *FMessages, this);
  BuildWindow();
}

TFormMain::~TFormMain() { Uninitialize(); }

QString TFormMain::VersionText() {
  return QString::number(VANDREL_VERSION_MAJOR) + QLatin1Char('.') +
         QString::number(VANDREL_VERSION_MINOR) + QString::number(VANDREL_VERSION_PATCH) +
         QString::number(VANDREL_VERSION_TWEAK);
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

  // 9. The update check starts here once the program can check for updates.
  return true;
}

void TFormMain::InitLanguage(const QString& code) {
  FLanguage = code.toLower();
  if (FLanguage.isEmpty()) {
    FLanguage = QStringLiteral("de");
  }
  TSettingsStore().WriteText(QStringLiteral("Language"), FLanguage);
  // Until language files are read, every language shows the built-in German texts.
  LangStrings = BuiltinGermanMessages();
  RzLabelLanguage->setText(FLanguage.left(2).toUpper());
  RzLabelVersion->setText(LangStrings[1] + QLatin1Char(' ') + VersionText());
  TCrashReporter::Instance().SetTexts(LangStrings);
  FOptions.ResetLanguageChecks(FLanguage);
  SyncSettingsWidgets();
}

QString TFormMain::HelpFile() const {
  const QString file =
      FStartup.ProgramDir + QLatin1Char('/') + RzLabelLanguage->text().toLower() +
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
  FBackground = QPixmap(QStringLiteral(":/vandrel/background.png"));
  if (!FBackground.isNull()) {
    const QImage picture = FBackground.toImage().convertToFormat(QImage::Format_RGB32);
    // createMaskFromColor marks the matching pixels with bit 1, which
    // QBitmap::fromImage reads as white, that is clear: the colour key falls out.
    setMask(QBitmap::fromImage(
        picture.createMaskFromColor(TTheme::ColourKey.rgb(), Qt::MaskInColor)));
  }

  RzLabelLanguage = new QLabel(this);
  RzLabelLanguage->setObjectName(QStringLiteral("RzLabelLanguage"));
  RzLabelLanguage->setGeometry(640, 12, 44, 28);
  RzLabelLanguage->setAlignment(Qt::AlignCenter);
  RzLabelLanguage->setStyleSheet(QStringLiteral(
      "QLabel { color: #e8eef5; border: 1px solid rgba(255, 255, 255, 90);"
      " border-radius: 6px; font-weight: 600; }"));

  ImageHelp = makeWindowButton(this, QStringLiteral("ImageHelp"), QStringLiteral("?"), 692);
  ImageMinimize =
      makeWindowButton(this, QStringLiteral("ImageMinimize"), QStringLiteral("–"), 726);
  ImageClose = makeWindowButton(this, QStringLiteral("ImageClose"), QStringLiteral("✕"), 760);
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

  ImageLogo = new QLabel(this);
  ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
  ImageLogo->setPixmap(QPixmap(QStringLiteral(":/vandrel/logo.png")));
  ImageLogo->setGeometry(340, 562, 120, 30);
  ImageLogo->setAlignment(Qt::AlignCenter);
  ImageLogo->setCursor(Qt::PointingHandCursor);
  ImageLogo->installEventFilter(this);

  BuildStart();
  BuildSettings();
  RzPanelOCR = new TPanelOCR(*FRun, bmp, this);
  RzPanelOCR->setGeometry(ScreenRect);
  connect(RzPanelOCR->CancelTile(), &TMetroTile::clicked, this, &TFormMain::Cancel);
  // Saving the recognised text is the output step's; the save tile waits for it.
  connect(FRun, &TRecognitionRun::ShowStep3Requested, this,
          [this] { ShowScreen(RzPanelOCR); });
  connect(FRun, &TRecognitionRun::BackRequested, this, [this] { ShowScreen(RzPanelSettings); });
  connect(FRun, &TRecognitionRun::RepaintRequested, this, [this] { repaint(); });
  ShowScreen(RzPanelStart);

  RzLabelLanguage->setText(QStringLiteral("DE"));
  RzLabelVersion->setText(LangStrings[1] + QLatin1Char(' ') + VersionText());

  // Centred on the screen it opens on.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(), ClientSize);
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void TFormMain::BuildStart() {
  RzPanelStart = new QWidget(this);
  RzPanelStart->setObjectName(QStringLiteral("RzPanelStart"));
  RzPanelStart->setGeometry(ScreenRect);
  MakeTitle(RzPanelStart, QStringLiteral("RzLabelStartTitle"),
            QStringLiteral("Willkommen in Vandrel"));
  MakeInfo(RzPanelStart, QStringLiteral("RzLabelStartInfo"),
           QStringLiteral("Wählen Sie, woraus Vandrel Text erkennen soll."));

  auto* pdf = new TMetroTile(QStringLiteral("Text in PDF-Dokument erkennen"), RzPanelStart);
  pdf->setObjectName(QStringLiteral("AdvMetroTilePDF"));
  pdf->setGeometry(32, 130, 345, 230);
  pdf->SetColor(TTheme::AccentDark);
  // The PDF source step is not part of this build yet.
  pdf->setEnabled(false);

  auto* image = new TMetroTile(QStringLiteral("Text in Bilddatei erkennen"), RzPanelStart);
  image->setObjectName(QStringLiteral("AdvMetroTileImage"));
  image->setGeometry(401, 130, 345, 230);
  connect(image, &TMetroTile::clicked, this, &TFormMain::ChooseImage);
}

void TFormMain::BuildSettings() {
  RzPanelSettings = new QWidget(this);
  RzPanelSettings->setObjectName(QStringLiteral("RzPanelSettings"));
  RzPanelSettings->setGeometry(ScreenRect);
  MakeTitle(RzPanelSettings, QStringLiteral("RzLabelSettingsTitle"),
            QStringLiteral("2. Schritt: Einstellungen festlegen"));
  MakeInfo(RzPanelSettings, QStringLiteral("RzLabelSettingsInfo"),
           QStringLiteral("Wählen Sie die Sprachen des Textes und wie das Bild aufbereitet "
                          "werden soll."));

  FlatCheckListBoxSettingsLanguages = new QListWidget(RzPanelSettings);
  FlatCheckListBoxSettingsLanguages->setObjectName(
      QStringLiteral("FlatCheckListBoxSettingsLanguages"));
  FlatCheckListBoxSettingsLanguages->setGeometry(32, 100, 300, 300);
  FlatCheckListBoxSettingsLanguages->setStyleSheet(QStringLiteral(
      "QListWidget { border: 1px solid #d3dbe4; border-radius: 6px; background: white;"
      " padding: 2px; }"
      "QListWidget::item { padding: 2px 4px; }"));
  for (const TTextLanguage& language : TextLanguages) {
    auto* item = new QListWidgetItem(QString::fromUtf16(language.GermanName),
                                     FlatCheckListBoxSettingsLanguages);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setCheckState(Qt::Unchecked);
  }

  for (int i = 0; i < SwitchCount; ++i) {
    auto* box = new QCheckBox(QString::fromUtf16(Switches[i].GermanCaption), RzPanelSettings);
    box->setObjectName(QString::fromUtf16(Switches[i].ComponentName));
    box->setGeometry(370, 104 + i * 40, 376, 30);
    box->setChecked(true);
    FSwitches[i] = box;
  }

  auto* cancel = MakeTile(RzPanelSettings, QStringLiteral("AdvMetroTileSettingsCancel"),
                          QStringLiteral("Abbrechen"), 0);
  auto* back = MakeTile(RzPanelSettings, QStringLiteral("AdvMetroTileSettingsBack"),
                        QStringLiteral("Zurück"), 1);
  auto* next = MakeTile(RzPanelSettings, QStringLiteral("AdvMetroTileSettingsNext"),
                        QStringLiteral("Erkennung starten"), 2);
  connect(cancel, &TMetroTile::clicked, this, &TFormMain::Cancel);
  // Until the first step has a screen of its own, Back returns to the start.
  connect(back, &TMetroTile::clicked, this, [this] { ShowScreen(RzPanelStart); });
  connect(next, &TMetroTile::clicked, this, &TFormMain::StartRecognition);
}

void TFormMain::SyncSettingsWidgets() {
  if (FlatCheckListBoxSettingsLanguages == nullptr) {
    return;
  }
  for (int i = 0; i < TextLanguageCount; ++i) {
    FlatCheckListBoxSettingsLanguages->item(i)->setCheckState(
        FOptions.LanguageChecked[i] ? Qt::Checked : Qt::Unchecked);
  }
  for (int i = 0; i < SwitchCount; ++i) {
    FSwitches[i]->setChecked(FOptions.SwitchOn[i]);
  }
}

void TFormMain::ReadSettingsWidgets() {
  for (int i = 0; i < TextLanguageCount; ++i) {
    FOptions.LanguageChecked[i] =
        FlatCheckListBoxSettingsLanguages->item(i)->checkState() == Qt::Checked;
  }
  for (int i = 0; i < SwitchCount; ++i) {
    FOptions.SwitchOn[i] = FSwitches[i]->isChecked();
  }
}

void TFormMain::ShowScreen(QWidget* screen) {
  for (QWidget* panel : {RzPanelStart, RzPanelSettings, static_cast<QWidget*>(RzPanelOCR)}) {
    if (panel != nullptr) {
      panel->setVisible(panel == screen);
    }
  }
}

void TFormMain::ChooseImage() {
  const QString file =
      QFileDialog::getOpenFileName(this, LangStrings[42], QString(), LangStrings[41]);
  if (!file.isEmpty()) {
    OpenImage(file);
  }
}

void TFormMain::OpenImage(const QString& fileName) {
  // Whether the file is a picture the engine can read is the engine's to say when
  // it loads it; Qt's own readers lack TIFF, the commonest scan format.
  if (!QFileInfo(fileName).isFile()) {
    return;
  }
  SourceFile = fileName;
  TmpFile = fileName;
  OCRMode = 2;
  ShowScreen(RzPanelSettings);
}

void TFormMain::StartRecognition() {
  ReadSettingsWidgets();
  FOptions.ApplyToEngine(*ZIDIR, CfgObj);
  if (!FOptions.AnyLanguageChecked()) {
    FMessages->ShowMessage(LangStrings[27] + QStringLiteral("\n\n") + LangStrings[28]);
    return;
  }
  FRun->BeginRun();
  const auto set = [this](const QString& path, const QString& value) {
    ZIDIR->Cfg_SetOption(CfgObj, 0, reinterpret_cast<const ZidirChar*>(path.utf16()),
                         reinterpret_cast<const ZidirChar*>(value.utf16()));
  };
  set(QStringLiteral("ImgAlizer/AutoScale"), QStringLiteral("1"));
  set(QStringLiteral("ImgAlizer/ScaleFactor"), QStringLiteral("1.0"));
  if (FRun->LoadAndRun()) {
    TSettingsStore store;
    FOptions.Store(store);
  }
}

void TFormMain::Cancel() {
  ZIDIR->Img_Unload(ImgObj);
  FRun->ResetForCancel();
  ShowScreen(RzPanelStart);
}

void TFormMain::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (FBackground.isNull()) {
    p.fillRect(rect(), QColor(0xf4, 0xf6, 0xf9));
  } else {
    p.drawPixmap(0, 0, FBackground);
  }
}

void TFormMain::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && windowHandle() != nullptr) {
    windowHandle()->startSystemMove();
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void TFormMain::closeEvent(QCloseEvent* event) {
  // Closing during a run stops the engine's job; the waiting run then ends quietly.
  if (FRun->IsRunning()) {
    FRun->Abandon();
  }
  Uninitialize();
  QWidget::closeEvent(event);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ImageLogo && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    QDesktopServices::openUrl(QUrl(LogoUrl()));
    return true;
  }
  // Presses on the logo would otherwise reach the window and start a move.
  if (watched == ImageLogo && event->type() == QEvent::MouseButtonPress) {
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
