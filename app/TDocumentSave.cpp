#include "TDocumentSave.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include "TMessageSink.h"
#include "TOffThread.h"
#include "TRecognitionRun.h"
#include "TWizardState.h"

namespace vandrel::app {

namespace {

using ocr::TZidirOCR;

void processPendingEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Ocr_ProcessPages: recognise the pages on the engine's worker threads.
constexpr int PagesInBackground = 257;

const ZidirChar* engineText(const QString& text) {
  return reinterpret_cast<const ZidirChar*>(text.utf16());
}

}  // namespace

TDocumentSave::TDocumentSave(TWizardState& state,
                             TRecognitionRun& run,
                             TMessageSink& messages,
                             TSaveDialog dialog,
                             QObject* parent)
    : QObject(parent),
      FWizard(state),
      FRun(run),
      FMessages(messages),
      FDialog(std::move(dialog)),
      FTimerDestination(new QTimer(this)) {
  FTimerDestination->setObjectName(QStringLiteral("TimerDestination"));
  FTimerDestination->setInterval(100);
  connect(FTimerDestination, &QTimer::timeout, this, &TDocumentSave::DestinationTick);
  // Going back to the settings, or recognising a page anew, leaves the saved state.
  connect(&FRun, &TRecognitionRun::BackRequested, this, &TDocumentSave::Reset);
  connect(&FRun, &TRecognitionRun::ShowStep3Requested, this, &TDocumentSave::Reset);
}

QString TDocumentSave::ProposedFileName(const QString& sourceFile) {
  // Only the name part: dots in folder names are no extension.
  const QString name = QFileInfo(sourceFile).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return (dot < 0 ? name : name.left(dot)) + QStringLiteral(" (OCR).pdf");
}

bool TDocumentSave::IsRunning() const {
  return FTimerDestination->isActive();
}

void TDocumentSave::Show(const QString& text) {
  if (!FAbandoned) {
    FMessages.ShowMessage(text);
  }
}

void TDocumentSave::SetOption(const QString& path, const QString& value) {
  FWizard.ZIDIR->Cfg_SetOption(FWizard.CfgObj, 0, engineText(path), engineText(value));
}

void TDocumentSave::SetGauge(int position) {
  FState.GaugePosition = position;
  FState.GaugeText = QString::number(position) + QLatin1Char('%');
  emit StateChanged();
}

void TDocumentSave::Reset() {
  FState.GaugeVisible = false;
  FState.SuccessVisible = false;
  FState.SavedFile.clear();
  FRun.SetCreateCaption(FWizard.LangStrings[6]);
  emit StateChanged();
}

void TDocumentSave::LanguageChanged() {
  if (FState.SuccessVisible) {
    FRun.SetCreateCaption(FWizard.LangStrings[16]);
  }
}

void TDocumentSave::Fail() {
  FRun.EnableTiles(true);
  FState.GaugeVisible = false;
  emit StateChanged();
}

void TDocumentSave::DestroySaver() {
  FWizard.ZIDIR->Svr_Destroy(FWizard.SvrObj);
  FWizard.SvrObj = 0;
}

void TDocumentSave::CreateClick() {
  if (FRun.State().CreateCaption == FWizard.LangStrings[16]) {
    emit StartOverRequested();
    return;
  }
  FWizard.SvrObj = 0;
  // The dialog opens beside the file the user picked.
  const TSaveDialogRequest request{FWizard.LangStrings[44], FWizard.LangStrings[43],
                                   ProposedFileName(FWizard.SourceFile), 1,
                                   QFileInfo(FWizard.SourceFile).absolutePath()};
  if (const std::optional<TSaveDialogAnswer> answer = FDialog(request)) {
    Save(*answer);
  }
}

void TDocumentSave::Save(const TSaveDialogAnswer& answer) {
  TZidirOCR& engine = *FWizard.ZIDIR;

  // Choosing another page would start a recognition while the saver is filled: the
  // page selector rests until saving has ended, however it ends.
  struct TSelectorRest {
    TRecognitionRun& Run;
    bool WasEnabled;
    ~TSelectorRest() { Run.SetSelectorEnabled(WasEnabled); }
  } selectorRest{FRun, FRun.State().SelectorEnabled};
  FRun.SetSelectorEnabled(false);

  FRun.EnableTiles(false);
  FState.GaugeVisible = true;
  FState.SuccessVisible = false;
  SetGauge(0);
  processPendingEvents();

  for (const TSaverOption& option : FormatOptions(answer.FilterIndex)) {
    SetOption(QString::fromUtf16(option.Path), QString::fromUtf16(option.Value));
  }

  FWizard.res = engine.Svr_Create(FWizard.CfgObj, answer.FilterIndex, &FWizard.SvrObj);
  if (TZidirOCR::IsError(FWizard.res)) {
    ShowEngineError(
        EngineErrorText(FWizard.LangStrings[17], QStringLiteral("Svr_Create"), FWizard.res));
    FWizard.SvrObj = 0;
    Fail();
    return;
  }
  engine.Svr_NewDocument(FWizard.SvrObj);
  if (FWizard.SvrObj == 0) {
    Fail();
    return;
  }

  if (!FRun.State().SelectorVisible) {
    // One page: it has been recognised for the preview already.
    FWizard.mode = 0;
    // Compressing a large page's picture takes a while: off the window's thread.
    FWizard.res = RunOffThread([&engine, saver = FWizard.SvrObj, image = FWizard.ImgObj] {
      return engine.Svr_AddPage(saver, image, ZIDIR_ADD_RECOGNISED_PAGE);
    });
    if (TZidirOCR::IsError(FWizard.res)) {
      ShowEngineError(
          EngineErrorText(FWizard.LangStrings[17], QStringLiteral("Svr_AddPage"), FWizard.res));
      DestroySaver();
      Fail();
      return;
    }
    if (!WaitForJob()) {
      return;
    }
  } else {
    // Several pages: the preview showed one, so every page is recognised into the
    // saver on the engine's worker threads.
    FWizard.mode = 1;
    FWizard.res =
        engine.Ocr_ProcessPages(FWizard.ImgObj, FWizard.SvrObj, 0, -1, 0, PagesInBackground);
    if (TZidirOCR::IsError(FWizard.res)) {
      ShowEngineError(EngineErrorText(FWizard.LangStrings[17], QStringLiteral("Ocr_ProcessPages1"),
                                      FWizard.res));
      DestroySaver();
      Fail();
      return;
    }
    if (!WaitForJob()) {
      return;
    }
    const int result = FWizard.res;
    const QString reason = TZidirOCR::IsError(result) ? FRun.EngineReason() : QString();
    SetOption(QStringLiteral("Main/NumKernels"), QStringLiteral("0"));
    FWizard.res = result;
    if (TZidirOCR::IsError(result)) {
      DestroySaver();
      Fail();
      if (result == ZIDIR_ERR_JOB_STOPPED) {
        // Stop unloaded the pages; they come back for the next save or page.
        FRun.ReloadAfterStop();
        Show(FWizard.LangStrings[18]);
      } else {
        ShowEngineError(
            QStringLiteral("Ocr_ProcessPages (") + QString::number(result) + QLatin1Char(')'),
            reason);
      }
      return;
    }
  }

  // The name exactly as the dialog returned it: its extension is the user's choice.
  FWizard.res = RunOffThread([&engine, saver = FWizard.SvrObj, file = answer.FileName] {
    return engine.Svr_SaveToFile(saver, engineText(file));
  });
  const int saved = FWizard.res;
  const QString reason = TZidirOCR::IsError(saved) ? FRun.EngineReason() : QString();
  DestroySaver();
  if (TZidirOCR::IsError(saved)) {
    ShowEngineError(QStringLiteral("Svr_SaveToFile (") + QString::number(saved) + QLatin1Char(')'),
                    reason);
    Fail();
    return;
  }

  FRun.SetCreateCaption(FWizard.LangStrings[16]);
  FState.SuccessVisible = true;
  FState.SavedFile = QDir::toNativeSeparators(QFileInfo(answer.FileName).absoluteFilePath());
  emit StateChanged();
  // The file is written either way; without an application to open it the user
  // is told where it is.
  if (!QDesktopServices::openUrl(
          QUrl::fromLocalFile(QFileInfo(answer.FileName).absoluteFilePath()))) {
    Show(FWizard.LangStrings[NoOpenerMessage].arg(FState.SavedFile));
  }
}

bool TDocumentSave::WaitForJob() {
  // As in the preview: 50 ms steps that handle the window's events as they come.
  FRun.SetRunning(true);
  FTimerDestination->start();
  while (FTimerDestination->isActive()) {
    WaitHandlingEvents(50);
  }
  FRun.SetRunning(false);
  return !FAbandoned;
}

void TDocumentSave::ShowEngineError(const QString& text, const QString& reason) {
  Show(reason.isEmpty() ? text : text + QStringLiteral("\n\n") + reason);
}

void TDocumentSave::ShowEngineError(const QString& text) {
  ShowEngineError(text, FRun.EngineReason());
}

void TDocumentSave::DestinationTick() {
  // A tick can arrive while the previous one still pumps events; one poll at a time.
  if (FPolling) {
    return;
  }
  FPolling = true;
  if (FRun.PollFinished()) {
    FTimerDestination->stop();
    FRun.EnableTiles(true);
    SetGauge(100);
  } else {
    const int p = FRun.PollProgress();
    if (p > 0 && p < ZIDIR_ERROR_BASE && p != FState.GaugePosition) {
      SetGauge(p);
      processPendingEvents();
    }
  }
  FPolling = false;
}

}  // namespace vandrel::app
