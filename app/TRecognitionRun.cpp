#include "TRecognitionRun.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <string>

#include "TMessageSink.h"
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
}

void TRecognitionRun::Show(const QString& text) {
  if (!FAbandoned) {
    FMessages.ShowMessage(text);
  }
}

void TRecognitionRun::Report(int message, const QString& operation, int code) {
  Show(EngineErrorText(FWizard.LangStrings[message], operation, code));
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
  const QString& file = FWizard.TmpFile;
  FWizard.res =
      FWizard.ZIDIR->Img_LoadFile(FWizard.ImgObj, reinterpret_cast<const ZidirChar*>(file.utf16()));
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
  FWizard.res = FWizard.ZIDIR->Img_OCR(FWizard.ImgObj, ZIDIR_STEP_FIRST, ZIDIR_STEP_LAST,
                                       ZIDIR_OCR_START);
  if (TZidirOCR::IsError(FWizard.res)) {
    Report(25, QStringLiteral("Ocr_OcrImg1"), FWizard.res);
    FState.CancelEnabled = true;
    FState.BackEnabled = true;
    Changed();
    return;
  }

  // The job runs on the engine's threads. Waiting here in short sleeps, with the
  // window's events handled in between, keeps painting, the timer and the window
  // buttons live while this handler has not returned.
  FTimerPreview->start();
  while (FTimerPreview->isActive()) {
    QThread::msleep(50);
    processPendingEvents();
  }

  if (!TZidirOCR::IsError(FWizard.res)) {
    if (FState.SelectorMax > 1) {
      FState.SelectorEnabled = true;
      Changed();
    }
  } else if (FWizard.res == ZIDIR_ERR_JOB_STOPPED) {
    Show(FWizard.LangStrings[26]);
  } else {
    Report(25, QStringLiteral("Ocr_OcrImg2"), FWizard.res);
  }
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

  FWizard.res = FWizard.ZIDIR->Img_OCR(FWizard.ImgObj, ZIDIR_STEP_FIRST, ZIDIR_STEP_ZONING - 1,
                                       ZIDIR_OCR_SYNC);
  if (TZidirOCR::IsError(FWizard.res)) {
    Report(23, QStringLiteral("Img_OCR: OCRSTEP_FIRST...OCRSTEP_ZONING-1"), FWizard.res);
    return;
  }

  int angle = 0;
  FWizard.res = FWizard.ZIDIR->Img_GetSkewAngle(FWizard.ImgObj, &angle);
  if (TZidirOCR::IsError(FWizard.res)) {
    Report(23, QStringLiteral("Img_GetSkewAngle"), FWizard.res);
  }

  DrawPreview();
  FState.ViewportVisible = true;
  Changed();
}

void TRecognitionRun::DrawPreview() {
  int width = 0;
  int height = 0;
  if (!ImageSize(width, height)) {
    return;
  }
  FWizard.bmp = QImage();
  FWizard.bmp = QImage(FState.PreviewSize, QImage::Format_ARGB32);
  if (FWizard.bmp.isNull()) {
    // Out of memory for this zoom level: nothing to draw into.
    emit PreviewChanged();
    return;
  }
  FWizard.bmp.fill(Qt::white);
  ZidirPixelBuffer dc{FWizard.bmp.bits(), FWizard.bmp.width(), FWizard.bmp.height(),
                      static_cast<int32_t>(FWizard.bmp.bytesPerLine())};
  FWizard.ZIDIR->Img_DrawToDC(FWizard.ImgObj, &dc, 0, 0, FWizard.bmp.width(),
                              FWizard.bmp.height(), 0);
  emit PreviewChanged();  // PaintPreview
}

void TRecognitionRun::ZoomOut() {
  const QSize smaller = FState.PreviewSize - QSize(ZoomStep, ZoomStep);
  if (smaller.width() < StartPreviewSize.width()) {
    return;
  }
  FState.PreviewSize = smaller;
  DrawPreview();
}

void TRecognitionRun::ZoomIn() {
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
    std::u16string text;
    FWizard.ZIDIR->GetImgText(FWizard.ImgObj, ZIDIR_TEXT_PLAIN, text);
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
