// Saving the recognised document from step 3, without the widgets: asks for a file
// name and a format, has the engine's document saver take the recognised page (or
// recognise every page of the file into it on the engine's worker threads while a
// 100 ms timer polls the job), writes the file under exactly the chosen name and
// opens it with the desktop's default application. The controls of step 3 mirror
// TDestinationState; the tiles and the save tile's caption belong to the
// TRecognitionRun, whose polling this class shares.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <span>

#include "TSaverFormats.h"

class QTimer;

namespace vandrel::app {

class TMessageSink;
class TRecognitionRun;
struct TWizardState;

// What the save dialog is asked to show.
struct TSaveDialogRequest {
  QString Title;     // LangStrings[44]
  QString Filter;    // LangStrings[43], "Name|*.ext|..." with six entries
  QString FileName;  // proposed name, without a folder
  int FilterIndex = 1;
  QString Folder;  // where the dialog opens: the folder of the picked file
};

// The user's answer: the file name exactly as the dialog returned it and the 1-based
// position of the chosen filter entry, which is the engine's format code.
struct TSaveDialogAnswer {
  QString FileName;
  int FilterIndex = 1;
};

// Shows the save dialog; no answer when the user cancels.
using TSaveDialog = std::function<std::optional<TSaveDialogAnswer>(const TSaveDialogRequest&)>;

// What the destination gauge and the success panel show.
struct TDestinationState {
  bool GaugeVisible = false;  // AdvGaugeCircleDestination
  int GaugePosition = 0;
  QString GaugeText = QStringLiteral("0%");
  bool SuccessVisible = false;  // RzPanelSuccess
  QString SavedFile;            // where the document went, shown under the panel
};

class TDocumentSave : public QObject {
  Q_OBJECT

 public:
  static constexpr int FormatCount = 6;

  // dialog is called on every save; it must not be empty.
  TDocumentSave(TWizardState& state,
                TRecognitionRun& run,
                TMessageSink& messages,
                TSaveDialog dialog,
                QObject* parent = nullptr);

  const TDestinationState& State() const { return FState; }
  QTimer* TimerDestination() const { return FTimerDestination; }

  // The file name part of sourceFile with its last extension replaced by " (OCR).pdf".
  static QString ProposedFileName(const QString& sourceFile);
  // The options a format's saver needs (empty for an unknown format).
  static std::span<const TSaverOption> FormatOptions(int format) {
    return SaverFormatOptions(format);
  }

  // AdvMetroTilePreviewCreateClick. After a successful save it asks to start over
  // instead (StartOverRequested).
  void CreateClick();
  // Hides the gauge and the success panel: Back, Cancel and a new recognition run
  // leave the saved state.
  void Reset();
  // The interface language changed: in the saved state the save tile keeps saying
  // that it starts over, in the new language.
  void LanguageChanged();
  bool IsRunning() const;
  // The window is closing and the engine stops the running job: nothing more is
  // reported, written or opened.
  void Abandon() { FAbandoned = true; }

 signals:
  // The gauge or the success panel changed.
  void StateChanged();
  // The save tile was pressed in the saved state: the wizard's cancel should run.
  void StartOverRequested();

 private:
  void Save(const TSaveDialogAnswer& answer);
  bool WaitForJob();
  void DestinationTick();  // TimerDestination
  void SetGauge(int position);
  // An error ends the save: the tiles come back and the gauge goes.
  void Fail();
  void DestroySaver();
  void SetOption(const QString& path, const QString& value);
  void Show(const QString& text);
  // An engine error with the engine's own reason after it (taken now unless given).
  void ShowEngineError(const QString& text);
  void ShowEngineError(const QString& text, const QString& reason);

  TWizardState& FWizard;
  TRecognitionRun& FRun;
  TMessageSink& FMessages;
  TSaveDialog FDialog;
  TDestinationState FState;
  QTimer* FTimerDestination;
  bool FPolling = false;
  bool FAbandoned = false;
};

}  // namespace vandrel::app
