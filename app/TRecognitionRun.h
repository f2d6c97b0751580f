// Step 3 of the wizard without its widgets: loads the prepared image into the
// engine, prepares and recognises one page while a 100 ms timer polls the engine's
// background job, draws the page preview into the shared bitmap and keeps the
// state that the step's controls show. The widgets only mirror TPreviewState and
// forward clicks; messages go to a TMessageSink.
#pragma once

#include <QObject>
#include <QSize>
#include <QString>

class QTimer;

namespace vandrel::app {

class TMessageSink;
struct TWizardState;

// What the controls of step 3 show.
struct TPreviewState {
  bool ViewportVisible = false;  // ScrollBoxPreview
  QSize PreviewSize{340, 271};   // PaintBoxPreview: the zoom level
  bool TextVisible = false;      // RzRichEditPreview
  QString Text;
  bool CancelEnabled = true;  // AdvMetroTilePreviewCancel
  // A recognition or a save runs: the Stop tile takes Cancel's place and the step
  // shows a busy cursor.
  bool Running = false;
  bool CreateEnabled = false;  // AdvMetroTilePreviewCreate
  bool BackEnabled = true;     // AdvMetroTilePreviewBack
  QString CreateCaption;
  QString StopCaption;  // AdvMetroTilePreviewStop
  int SelectorMax = 1;  // RzSpinnerPreviewPage, RzLabelPreviewPage
  int SelectorValue = 1;
  bool SelectorVisible = false;
  bool SelectorEnabled = false;
  int GaugePosition = 0;  // AdvGaugeCirclePreview
  QString GaugeText = QStringLiteral("0%");
};

class TRecognitionRun : public QObject {
  Q_OBJECT

 public:
  static constexpr QSize StartPreviewSize{340, 271};
  static constexpr int ZoomStep = 150;

  TRecognitionRun(TWizardState& state, TMessageSink& messages, QObject* parent = nullptr);

  const TPreviewState& State() const { return FState; }
  QTimer* TimerPreview() const { return FTimerPreview; }

  // Puts step 3 into its starting look before a run from the settings step: the
  // selector disabled, the gauge at 0, no text, the tiles disabled, the picture at
  // its starting size.
  void BeginRun();
  // Loads TmpFile and recognises its first page. Returns whether the image loaded.
  bool LoadAndRun();

  void RunRecognition();
  void PreparePage();
  void DrawPreview();

  // Stop tile and Esc while a recognition or a save runs: the engine stops the job
  // (it ends with 0x7000001C, reported as usual) and the page is loaded again so
  // that step 3 stays usable. Does nothing when no job runs.
  void Stop();
  // After a stopped job: loads TmpFile again at the selected page. Returns whether
  // a stop had unloaded the page.
  bool ReloadAfterStop();
  // The engine's own sentence for its latest error, or empty.
  QString EngineReason() const;

  // Device pixels per pixel of the screen the preview shows on (1.5 on a desktop
  // scaled to 150 %): the page is drawn at that resolution.
  void SetPixelRatio(qreal ratio) { FPixelRatio = ratio; }

  void ZoomOut();  // ImagePreviewDownClick
  void ZoomIn();   // ImagePreviewUpClick
  // The page selector changed to Value (1-based).
  void SelectPage(int Value);
  // Back to the settings step; the image stays loaded.
  void Back();
  // Leaves step 3 for the start screen: hides everything that showed a page.
  void ResetForCancel();
  // The interface language changed: the save tile takes the new language's caption.
  void LanguageChanged();
  // The window is closing and the engine stops the running job: its end is not
  // reported any more.
  void Abandon() { FAbandoned = true; }
  bool IsRunning() const;

  // For the save step, which shares the tiles, the save tile and the polling.
  void EnableTiles(bool enabled);
  void SetRunning(bool running);
  void SetCreateCaption(const QString& caption);
  void SetSelectorEnabled(bool enabled);
  // Polls the job that mode names (0: the page's recognition, 1: all pages) and
  // leaves its answer in res; true when the job has finished.
  bool PollFinished();
  // The progress of the job that mode names, 0 .. 100, or an error code.
  int PollProgress() const;

 signals:
  // Visibility, enabled states, texts or the selector changed.
  void StateChanged();
  // The gauge moved; emitted only when the position really changes.
  void GaugeChanged(int position, const QString& text);
  // bmp was redrawn or the picture's size changed.
  void PreviewChanged();
  void ShowStep3Requested();
  void BackRequested();
  // The whole window should repaint before a long call.
  void RepaintRequested();

 private:
  void PollTick();  // TimerPreview
  bool ImageSize(int& width, int& height) const;
  void SetGauge(int position);
  void SetTiles(bool cancel, bool create, bool back);
  // The message, the operation and its code, and the engine's reason (taken now
  // unless given).
  void Report(int message, const QString& operation, int code);
  void Report(int message, const QString& operation, int code, const QString& reason);
  void WaitForJob();
  // Img_LoadFile of TmpFile, off the window's thread.
  int LoadTmpFile();
  void FinishRun(const QString& reason);
  void Show(const QString& text);
  void Changed() { emit StateChanged(); }

  TWizardState& FWizard;
  TMessageSink& FMessages;
  TPreviewState FState;
  QTimer* FTimerPreview;
  bool FPolling = false;
  bool FAbandoned = false;
  bool FStopped = false;
  bool FDrawing = false;
  qreal FPixelRatio = 1.0;  // a preview is being drawn; zoom waits for it  // Stop unloaded the page;
                          // ReloadAfterStop loads it again
};

}  // namespace vandrel::app
