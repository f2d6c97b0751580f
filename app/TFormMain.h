// The main window: a borderless 800 x 600 window shaped by its background picture,
// holding the state every step of the wizard shares (TWizardState), the screens,
// and the window's own buttons. FormCreate runs the start-up in its fixed order.
#pragma once

#include <QLocale>
#include <QPixmap>
#include <QWidget>

#include <memory>

#include "TRecognitionOptions.h"
#include "TWizardState.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QToolButton;

namespace vandrel::app {

class TMessageSink;
class TMetroTile;
class TPanelOCR;
class TRecognitionRun;

struct TFormMainOptions {
  // Folder of the executable: help files live here and the engine in bin/.
  QString ProgramDir;
  // The engine library; empty means ProgramDir + "/bin/libzidir.so".
  QString EngineFile;
  // Decides the first interface language when none is stored.
  QLocale SystemLocale = QLocale::system();
  // Where messages go; null means message boxes over the window.
  TMessageSink* Messages = nullptr;
};

class TFormMain : public QWidget, public TWizardState {
  Q_OBJECT

 public:
  explicit TFormMain(TFormMainOptions options = {}, QWidget* parent = nullptr);
  ~TFormMain() override;

  // Start-up. Returns false when the engine library is missing: the message has been
  // shown and the program must end without showing the window.
  bool FormCreate();

  // Applies an interface language: stores it, fills the message table, sets the
  // language and version labels and resets the text-language checks.
  void InitLanguage(const QString& code);

  // The help file of the current interface language, or empty when there is none.
  QString HelpFile() const;
  // The maker's web address for the current interface language.
  QString LogoUrl() const;
  // Major, ".", minor, release and build of the program's version (1.0.0.1 gives 1.001).
  static QString VersionText();

  TRecognitionOptions& Options() { return FOptions; }
  TRecognitionRun& Run() { return *FRun; }

  // Actions of the screens, reachable from tests as from clicks.
  void ShowScreen(QWidget* screen);
  void OpenImage(const QString& fileName);
  void StartRecognition();  // AdvMetroTileSettingsNextClick
  void Cancel();            // the Cancel tile of every step
  void HelpClick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void BuildStart();
  void BuildSettings();
  void SyncSettingsWidgets();
  void ReadSettingsWidgets();
  void ChooseImage();
  void Uninitialize();

  TFormMainOptions FStartup;
  std::unique_ptr<TMessageSink> FOwnMessages;
  TMessageSink* FMessages;
  TRecognitionOptions FOptions;
  TRecognitionRun* FRun = nullptr;
  QPixmap FBackground;
  bool FEngineStarted = false;
  QString FLanguage;

  QLabel* RzLabelLanguage = nullptr;
  QLabel* RzLabelVersion = nullptr;
  QToolButton* ImageHelp = nullptr;
  QToolButton* ImageMinimize = nullptr;
  QToolButton* ImageClose = nullptr;
  QLabel* ImageLogo = nullptr;
  QWidget* RzPanelStart = nullptr;
  QWidget* RzPanelSettings = nullptr;
  TPanelOCR* RzPanelOCR = nullptr;
  QListWidget* FlatCheckListBoxSettingsLanguages = nullptr;
  QCheckBox* FSwitches[SwitchCount] = {};
};

}  // namespace vandrel::app
