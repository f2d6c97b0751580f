#include "TRecognitionRun.h"

#include <QCoreApplication>
#include <QTimer>
#include <string>

#include "TMessageSink.h"
#include "TOffThread.h"
#include "TWizardState.h"

namespace vandrel::app {

namespace {

using ocr::TZidirOCR;

void processPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace

TRecognitionRun::TRecognitionRun(TWizardState& state, TMessageSink& messages, QObject* parent)
    : QObject(parent), FWizard(state), FMessages(messages), FTimerPreview(new QTimer(this)) {
  FTimerPreview->setObjectName(QStringLiteral("TimerPreview"));
  FTimerPreview->setInterval(100);
  connect(FTimerPreview, &QTimer::timeout, this, &TRecognitionRun::PollTick);
  FState.CreateCaption = FWizard.LangStrings[6];
  FState.StopCaption = FWizard.LangStrings[StopMessage];
}

void TRecognitionRun::Show(const QString& text) {
  if (!FAbandoned) {
    FMessages.ShowMessage(text);
  }
}

QString TRecognitionRun::EngineReason() const {
  std::u16string text;
  const int length = FWizard.ZIDIR->Engine_GetLastErrorText(nullptr, 0);
  if (TZidirOCR::IsError(length) || length <= 0) {
    return {};
  }
  text.resize(static_cast<size_t>(length) + 1);
  FWizard.ZIDIR->Engine_GetLastErrorText(text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return QString::fromStdU16String(text);
}

void TRecognitionRun::Report(int message, const QString& operation, int code) {
  Report(message, operation, code, EngineReason());
}

void TRecognitionRun::Report(int message,
                             const QString& operation,
                             int code,
                             const QString& reason) {
  // The numbers say where it failed; the engine's sentence says why, in words.
  QString text = EngineErrorText(FWizard.LangStrings[message], operation, code);
  if (!reason.isEmpty()) {
    text += QStringLiteral("\n\n") + reason;
  }
  Show(text);
}

bool TRecognitionRun::IsRunning() const { return FTimerPreview->isActive(); }

void TRecognitionRun::SetGauge(int position) {
  FState.GaugePosition = position;
  FState.GaugeText = QString::number(position) + QLatin1Char('%');
  emit GaugeChanged(FState.GaugePosition, FState.GaugeText);
}

void TRecognitionRun::SetTiles(bool cancel, bool create, bool back) {
  FState.CancelEnabled = cancel;
  FState.CreateEnabled = create;
  FState.BackEnabled = back;
}

bool TRecognitionRun::ImageSize(int& width, int& height) const {
  width = 0;
  height = 0;
  const int result = FWizard.ZIDIR->Img_GetSize(FWizard.ImgObj, &width, &height);
  return !TZidirOCR::IsError(result) && width >= 1 && height >= 1;
}

void TRecognitionRun::BeginRun() {
  FState.SelectorEnabled = false;
  SetGauge(0);
  FState.Text.clear();
  SetTiles(false, false, false);
  FState.PreviewSize = StartPreviewSize;
  Changed();
  emit PreviewChanged();
  emit ShowStep3Requested();
  processPendingEvents();
}

bool TRecognitionRun::LoadAndRun() {
  FState.SelectorMax = 1;
  FState.SelectorValue = 1;
  FWizard.mode = 0;
  Changed();
  FWizard.res = LoadTmpFile();
  if (TZidirOCR::IsError(FWizard.res)) {
    Report(30, QStringLiteral("Img_LoadFile"), FWizard.res);
    FState.CancelEnabled = true;
    FState.BackEnabled = true;
    Changed();
    return false;
  }
  RunRecognition();
  return true;
}

void TRecognitionRun::RunRecognition() {
  FWizard.mode = 0;
  SetGauge(0);
  FState.ViewportVisible = false;
  FState.Text.clear();
  FState.TextVisible = false;
  SetTiles(false, false, false);
  Changed();
  emit ShowStep3Requested();
  processPendingEvents();

  PreparePage();

  int width = 0;
  int height = 0;
  if (!ImageSize(width, height)) {
    Show(FWizard.LangStrings[24]);
    FState.CancelEnabled = true;
    FState.BackEnabled = true;
    Changed();
    return;
  }

  emit RepaintRequested();
  // The engine prepares the page (the slow steps before zoning) and recognises it on
  // its own thread; the window only polls.
  FWizard.res = RunOffThread([&engine = *FWizard.ZIDIR, image = FWizard.ImgObj] {
    return engine.Img_OCR(image, ZIDIR_STEP_FIRST, ZIDIR_STEP_LAST, ZIDIR_OCR_START);
  });
  if (TZidirOCR::IsError(FWizard.res)) {
    Report(25, QStringLiteral("Ocr_OcrImg1"), FWizard.res);
    FState.CancelEnabled = true;
    FState.BackEnabled = true;
    Changed();
    return;
  }

  WaitForJob();
  FinishRun(TZidirOCR::IsError(FWizard.res) ? EngineReason() : QString());
}

void TRecognitionRun::WaitForJob() {
  // The job runs on the engine's threads. Waiting here in 50 ms steps that handle the
  // window's events as they come keeps painting, the timer, the Stop tile and the
  // window buttons live while this handler has not returned.
  SetRunning(true);
  FTimerPreview->start();
  while (FTimerPreview->isActive()) {
    WaitHandlingEvents(50);
  }
  SetRunning(false);
}

void TRecognitionRun::FinishRun(const QString& reason) {
  if (FAbandoned) {
    return;
  }
  const int result = FWizard.res;
  if (!TZidirOCR::IsError(result)) {
    int angle = 0;
    FWizard.res = FWizard.ZIDIR->Img_GetSkewAngle(FWizard.ImgObj, &angle);
    if (TZidirOCR::IsError(FWizard.res)) {
      Report(23, QStringLiteral("Img_GetSkewAngle"), FWizard.res);
    }
    FWizard.res = result;
    // The prepared page: turned and straightened as it was recognised.
    DrawPreview();
    if (FState.SelectorMax > 1) {
      FState.SelectorEnabled = true;
    }
    Changed();
    return;
  }
  // Nothing was recognised: there is nothing to save.
  FState.CreateEnabled = false;
  Changed();
  if (result == ZIDIR_ERR_JOB_STOPPED) {
    ReloadAfterStop();
    Show(FWizard.LangStrings[26]);
    return;
  }
  // A page that never got prepared failed in the steps before zoning.
  int angle = 0;
  if (TZidirOCR::IsError(FWizard.ZIDIR->Img_GetSkewAngle(FWizard.ImgObj, &angle))) {
    Report(23, QStringLiteral("Img_OCR: OCRSTEP_FIRST...OCRSTEP_ZONING-1"), result, reason);
  } else {
    Report(25, QStringLiteral("Ocr_OcrImg2"), result, reason);
  }
}

void TRecognitionRun::Stop() {
  if (!FState.Running || FStopped) {
    return;
  }
  FStopped = true;
  FWizard.ZIDIR->Img_Unload(FWizard.ImgObj);
}

bool TRecognitionRun::ReloadAfterStop() {
  if (!FStopped) {
    return false;
  }
  FStopped = false;
  LoadTmpFile();
  if (FState.SelectorValue > 1) {
    RunOffThread([&engine = *FWizard.ZIDIR, image = FWizard.ImgObj, page = FState.SelectorValue] {
      return engine.Img_SetPage(image, page - 1);
    });
  }
  return true;
}

int TRecognitionRun::LoadTmpFile() {
  // Decoding a large scan takes a noticeable time.
  return RunOffThread([&engine = *FWizard.ZIDIR, image = FWizard.ImgObj, file = FWizard.TmpFile] {
    return engine.Img_LoadFile(image, reinterpret_cast<const ZidirChar*>(file.utf16()));
  });
}

void TRecognitionRun::PreparePage() {
  FWizard.bmp = QImage();

  FWizard.res = FWizard.ZIDIR->Img_GetPageCount(FWizard.ImgObj);
  if (TZidirOCR::IsError(FWizard.res)) {
    Report(22, QStringLiteral("Img_GetPageCount"), FWizard.res);
    return;
  }
  if (FWizard.res < 2) {
    FState.SelectorMax = 1;
    FState.SelectorVisible = false;
  } else {
    FState.SelectorMax = FWizard.res;
    FState.SelectorVisible = true;
  }
  Changed();

  // The page as decoded, at once; the recognition job prepares it in the background
  // and the prepared page replaces this picture when the job is done.
  DrawPreview();
  FState.ViewportVisible = true;
  Changed();
}

void TRecognitionRun::DrawPreview() {
  int width = 0;
  int height = 0;
  if (FDrawing || !ImageSize(width, height)) {
    return;
  }
  FWizard.bmp = QImage();
  // Drawn aside and shown when complete: shrinking a large page takes a while, and
  // the window paints meanwhile.
  // In device pixels, so that the page stays sharp on scaled screens.
  QImage picture(FState.PreviewSize * FPixelRatio, QImage::Format_ARGB32);
  if (picture.isNull()) {
    // Out of memory for this zoom level: nothing to draw into.
    emit PreviewChanged();
    return;
  }
  picture.fill(Qt::white);
  FDrawing = true;
  RunOffThread([&engine = *FWizard.ZIDIR, image = FWizard.ImgObj, &picture] {
    ZidirPixelBuffer dc{picture.bits(), picture.width(), picture.height(),
                        static_cast<int32_t>(picture.bytesPerLine())};
    return engine.Img_DrawToDC(image, &dc, 0, 0, picture.width(), picture.height(), 0);
  });
  FDrawing = false;
  picture.setDevicePixelRatio(FPixelRatio);
  FWizard.bmp = picture;
  emit PreviewChanged();  // PaintPreview
}

void TRecognitionRun::ZoomOut() {
  if (FDrawing) {
    return;
  }
  const QSize smaller = FState.PreviewSize - QSize(ZoomStep, ZoomStep);
  if (smaller.width() < StartPreviewSize.width()) {
    return;
  }
  FState.PreviewSize = smaller;
  DrawPreview();
}

void TRecognitionRun::ZoomIn() {
  if (FDrawing) {
    return;
  }
  FState.PreviewSize += QSize(ZoomStep, ZoomStep);
  DrawPreview();
}

void TRecognitionRun::SelectPage(int Value) {
  if (FState.SelectorMax < 2) {
    return;
  }
  FState.SelectorValue = Value;
  FState.SelectorEnabled = false;
  Changed();
  FWizard.res = FWizard.ZIDIR->Img_SetPage(FWizard.ImgObj, Value - 1);
  RunRecognition();
}

void TRecognitionRun::Back() {
  FState.ViewportVisible = false;
  FState.TextVisible = false;
  FState.SelectorVisible = false;
  FState.CreateCaption = FWizard.LangStrings[6];
  Changed();
  emit BackRequested();
}

void TRecognitionRun::LanguageChanged() {
  FState.CreateCaption = FWizard.LangStrings[6];
  FState.StopCaption = FWizard.LangStrings[StopMessage];
  Changed();
}

void TRecognitionRun::ResetForCancel() {
  FState.ViewportVisible = false;
  FState.TextVisible = false;
  FState.SelectorVisible = false;
  FState.CreateCaption = FWizard.LangStrings[6];
  Changed();
}

void TRecognitionRun::EnableTiles(bool enabled) {
  SetTiles(enabled, enabled, enabled);
  Changed();
}

void TRecognitionRun::SetCreateCaption(const QString& caption) {
  FState.CreateCaption = caption;
  Changed();
}

void TRecognitionRun::SetRunning(bool running) {
  FState.Running = running;
  Changed();
}

void TRecognitionRun::SetSelectorEnabled(bool enabled) {
  FState.SelectorEnabled = enabled;
  Changed();
}

int TRecognitionRun::PollProgress() const {
  return FWizard.mode == 0
             ? FWizard.ZIDIR->Img_OCR(FWizard.ImgObj, 0, 0, ZIDIR_OCR_PROGRESS)
             : FWizard.ZIDIR->Ocr_ProcessPages(FWizard.ImgObj, 0, 0, 0, 0, ZIDIR_OCR_PROGRESS);
}

bool TRecognitionRun::PollFinished() {
  if (FWizard.mode == 0) {
    FWizard.res = FWizard.ZIDIR->Img_OCR(FWizard.ImgObj, 0, 0, ZIDIR_OCR_POLL);
  } else {
    FWizard.res = FWizard.ZIDIR->Ocr_ProcessPages(FWizard.ImgObj, 0, 0, 0, 0, ZIDIR_OCR_POLL);
  }
  return FWizard.res != ZIDIR_ERR_JOB_RUNNING;
}

void TRecognitionRun::PollTick() {
  // A tick can arrive while the previous one still pumps events; one poll at a time.
  if (FPolling) {
    return;
  }
  FPolling = true;
  if (PollFinished()) {
    FTimerPreview->stop();
    // A stopped or failed job has no text; asking would replace the engine's
    // reason for the failure.
    std::u16string text;
    if (!TZidirOCR::IsError(FWizard.res)) {
      FWizard.ZIDIR->GetImgText(FWizard.ImgObj, ZIDIR_TEXT_PLAIN, text);
    }
    FState.Text = QString::fromStdU16String(text);
    FState.TextVisible = true;
    SetTiles(true, true, true);
    Changed();
  } else {
    const int p = PollProgress();
    if (p < ZIDIR_ERROR_BASE && p != FState.GaugePosition) {
      SetGauge(p);
      processPendingEvents();
    }
  }
  FPolling = false;
}

}  // namespace vandrel::app
