/*
 * Runs the recognition step without a window, against a scripted fake engine, and checks the
 * preview state, signals, messages and engine calls that result. The fixture's wizard state holds
 * the engine, its handles and the image file, and the run works on that shared state. A test first
 * scripts the engine, then calls BeginRun and LoadAndRun, and can check the outcome directly
 * afterwards because LoadAndRun waits for the job to end. What happens during the job is seen only
 * through signals and timers, which fire while it waits. The fake engine is shared too, so its
 * script has to be in place before a run starts.
 */
#include "TRecognitionRun.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AppTestSupport.h"
#include "TWizardState.h"

using namespace vandrel::app;
using vandrel::apptest::CapturingSink;

namespace {

class RecognitionRun : public ::testing::Test {
 protected:
  void SetUp() override {
    Wizard.LangStrings = vandrel::apptest::NumberedMessages();
    Wizard.ZIDIR = std::make_unique<vandrel::ocr::TZidirOCR>(
        vandrel::apptest::FakeEnginePath().toStdString());
    // Stops here if the engine library did not load, before the first call into it.
    ASSERT_TRUE(Wizard.ZIDIR->IsDllLoaded());
    Wizard.ZIDIR->Engine_InitializeAdvanced(&Wizard.CfgObj, &Wizard.OcrObj, &Wizard.ImgObj);
    Wizard.TmpFile = QStringLiteral("scan.tif");
  }

  // Sets the number of pages, the progress values the job reports in turn and the result it ends
  // with. An empty list stands for a job that ends without reporting progress.
  void Script(int pages, std::vector<int> progress, int finalResult) {
    FakeZidir_Reset(pages, progress.data(), static_cast<int>(progress.size()), finalResult);
  }

  bool StartFromSettings() {
    Run.BeginRun();
    return Run.LoadAndRun();
  }

  // The run refers to the wizard state and the sink, so it is declared after them and destroyed
  // before them.
  TWizardState Wizard;
  CapturingSink Sink;
  TRecognitionRun Run{Wizard, Sink};
};

}  // namespace

TEST_F(RecognitionRun, ThreePagesKeepTheSelectorDisabledWhileRunningAndEnableItAfter) {
  Script(3, {10, 10, 40, 40, 70}, ZIDIR_OK);
  std::vector<int> gauge;
  std::vector<bool> selectorEnabled;
  // The selector is sampled inside the signal because it is enabled again by the time LoadAndRun
  // returns.
  QObject::connect(&Run, &TRecognitionRun::GaugeChanged, [&](int position, const QString&) {
    gauge.push_back(position);
    selectorEnabled.push_back(Run.State().SelectorEnabled);
  });

  ASSERT_TRUE(StartFromSettings());

  // Repeated progress answers do not move (and so do not redraw) the gauge.
  EXPECT_EQ(gauge, (std::vector<int>{0, 0, 10, 40, 70}));
  EXPECT_EQ(selectorEnabled, std::vector<bool>(gauge.size(), false));
  const TPreviewState& s = Run.State();
  EXPECT_TRUE(Sink.Messages.empty());
  EXPECT_EQ(s.SelectorMax, 3);
  EXPECT_TRUE(s.SelectorVisible);
  EXPECT_TRUE(s.SelectorEnabled);
  EXPECT_FALSE(Run.TimerPreview()->isActive());
  EXPECT_TRUE(s.ViewportVisible);
  EXPECT_TRUE(s.TextVisible);
  EXPECT_EQ(s.Text, QStringLiteral("Seite 1"));
  EXPECT_TRUE(s.CancelEnabled && s.CreateEnabled && s.BackEnabled);
  EXPECT_EQ(Wizard.bmp.size(), QSize(340, 271));
  EXPECT_EQ(Wizard.bmp.pixel(5, 5), 0xFF808080u);
  // The page is prepared by the background job, never on the window's thread; the
  // decoded page is drawn at once and the prepared one when the job is done.
  EXPECT_EQ(FakeZidir_Calls("Img_OCR:sync"), 0);
  EXPECT_EQ(FakeZidir_Calls("Img_DrawToDC"), 2);

  // Choosing page 2 prepares and recognises that page only.
  selectorEnabled.clear();
  Run.SelectPage(2);
  // The selector counts pages from 1 and the engine from 0, so page 2 is index 1.
  EXPECT_EQ(FakeZidir_Page(), 1);
  EXPECT_EQ(Run.State().Text, QStringLiteral("Seite 2"));
  EXPECT_EQ(selectorEnabled, std::vector<bool>(selectorEnabled.size(), false));
  EXPECT_TRUE(Run.State().SelectorEnabled);
  // One job for the first page and one for page 2; page 3 has not been recognised.
  EXPECT_EQ(FakeZidir_Calls("Img_OCR:start"), 2);
}

TEST_F(RecognitionRun, SinglePageHidesTheSelector) {
  Script(1, {50}, ZIDIR_OK);
  ASSERT_TRUE(StartFromSettings());
  EXPECT_FALSE(Run.State().SelectorVisible);
  EXPECT_FALSE(Run.State().SelectorEnabled);
  EXPECT_EQ(Run.State().SelectorMax, 1);
  // The selector ignores changes while there is only one page.
  Run.SelectPage(1);
  EXPECT_EQ(FakeZidir_Calls("Img_SetPage"), 0);
}

TEST_F(RecognitionRun, ZoomStepsBy150AndNeverBelowTheStartSize) {
  Script(1, {}, ZIDIR_OK);
  ASSERT_TRUE(StartFromSettings());
  const int drawsAfterRun = FakeZidir_Calls("Img_DrawToDC");

  // At the start size, zooming out changes nothing and does not even draw again.
  Run.ZoomOut();
  EXPECT_EQ(Run.State().PreviewSize, QSize(340, 271));
  EXPECT_EQ(FakeZidir_Calls("Img_DrawToDC"), drawsAfterRun);

  Run.ZoomIn();
  Run.ZoomIn();
  // Two steps of 150 on each side: 340 + 300 = 640 and 271 + 300 = 571. One step back gives 490 by
  // 421, the next 340 by 271, and a further one stays there.
  EXPECT_EQ(Run.State().PreviewSize, QSize(640, 571));
  EXPECT_EQ(Wizard.bmp.size(), QSize(640, 571));
  EXPECT_EQ(FakeZidir_LastDrawWidth(), 640);
  Run.ZoomOut();
  EXPECT_EQ(Run.State().PreviewSize, QSize(490, 421));
  EXPECT_EQ(FakeZidir_LastDrawHeight(), 421);
  Run.ZoomOut();
  Run.ZoomOut();
  EXPECT_EQ(Run.State().PreviewSize, QSize(340, 271));
}

TEST_F(RecognitionRun, EngineFailuresAreReportedWithOperationAndDecimalCode) {
  struct Case {
    const char* name;
    int finalResult;
    int loadResult;
    int pageCountResult;
    int width;
    int skewResult;  // answered after the job: an error means it never prepared the page
    const char* reason;
    QString message;
    bool createEnabled;
  };
  // Messages carry the code in decimal: 0x70000042 appears as 1879048258. The engine's reason
  // follows after a blank line, and an empty reason adds nothing.
  const TLangStrings m = vandrel::apptest::NumberedMessages();
  const Case cases[] = {
      {"stopped job", ZIDIR_ERR_JOB_STOPPED, 0, 0, 1200, 0, "", m[26], false},
      {"failed job", 0x70000042, 0, 0, 1200, 0, "",
       m[25] + QStringLiteral(" Ocr_OcrImg2 (1879048258)"), false},
      {"failed preparation", 0x70000013, 0, 0, 1200, ZIDIR_ERR_NOT_PREPARED, "Out of memory.",
       m[23] + QStringLiteral(" Img_OCR: OCRSTEP_FIRST...OCRSTEP_ZONING-1 (1879048211)\n\n"
                              "Out of memory."),
       false},
      {"load", 0, 0x70000007, 0, 1200, 0, "The JPEG data ends early.",
       m[30] + QStringLiteral(" Img_LoadFile (1879048199)\n\nThe JPEG data ends early."), false},
      {"page count", 0, 0, 0x70000011, 1200, 0, "",
       m[22] + QStringLiteral(" Img_GetPageCount (1879048209)"), true},
      {"no size", 0, 0, 0, 0, 0, "", m[24], false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two pages are used so that a disabled selector is due to the failure and not to a
    // single-page document.
    Script(2, {30}, c.finalResult);
    FakeZidir_SetLoadResult(c.loadResult);
    FakeZidir_SetPageCountResult(c.pageCountResult);
    FakeZidir_SetSize(c.width, c.width);
    FakeZidir_SetResult("Img_GetSkewAngle", c.skewResult);
    FakeZidir_SetErrorText(c.reason);
    Sink.Messages.clear();

    // Only a failed load makes the start return false. The other failures come later and are told
    // by the message alone.
    EXPECT_EQ(StartFromSettings(), c.loadResult == 0);

    EXPECT_EQ(Sink.Messages, std::vector<QString>{c.message});
    EXPECT_TRUE(Run.State().CancelEnabled);
    EXPECT_TRUE(Run.State().BackEnabled);
    // Create stays available only when counting the pages fails; every other case here leaves no
    // result to create from.
    EXPECT_EQ(Run.State().CreateEnabled, c.createEnabled);
    // Only a successful run opens the page selector.
    EXPECT_FALSE(Run.State().SelectorEnabled);
  }
}

TEST_F(RecognitionRun, BackHidesThePageAndReturnsWithoutEngineCalls) {
  Script(3, {20}, ZIDIR_OK);
  ASSERT_TRUE(StartFromSettings());
  int backs = 0;
  QObject::connect(&Run, &TRecognitionRun::BackRequested, [&] { ++backs; });
  // Going back must leave the image loaded, so this count may not grow.
  const int unloads = FakeZidir_Calls("Img_Unload");
  Run.Back();
  EXPECT_EQ(backs, 1);
  EXPECT_FALSE(Run.State().ViewportVisible);
  EXPECT_FALSE(Run.State().TextVisible);
  EXPECT_FALSE(Run.State().SelectorVisible);
  EXPECT_EQ(Run.State().CreateCaption, vandrel::apptest::NumberedMessages()[6]);
  EXPECT_EQ(FakeZidir_Calls("Img_Unload"), unloads);
}

TEST_F(RecognitionRun, StopEndsTheJobAndLeavesThePageReadyForAnotherRun) {
  // A hundred progress answers keep the job busy long enough for the timer below to stop it
  // midway.
  Script(3, std::vector<int>(100, 10), ZIDIR_OK);
  // Stop does nothing while no job runs.
  Run.Stop();
  EXPECT_EQ(FakeZidir_Calls("Img_Unload"), 0);

  std::vector<bool> running;
  QObject::connect(&Run, &TRecognitionRun::StateChanged,
                   [&] { running.push_back(Run.State().Running); });
  QTimer::singleShot(200, &Run, [&] {
    EXPECT_TRUE(Run.State().Running);
    Run.Stop();
  });
  ASSERT_TRUE(StartFromSettings());

  EXPECT_EQ(Sink.Messages, std::vector<QString>{vandrel::apptest::NumberedMessages()[26]});
  // Far fewer polls than the hundred scripted answers show that the job was ended early.
  EXPECT_LT(FakeZidir_Calls("Img_OCR:poll"), 10);
  // The engine stopped the job by letting go of the image, which is loaded again.
  EXPECT_EQ(FakeZidir_Calls("Img_Unload"), 1);
  EXPECT_EQ(FakeZidir_Calls("Img_LoadFile"), 2);
  EXPECT_EQ(FakeZidir_Calls("Img_GetImgText"), 0);
  const TPreviewState& s = Run.State();
  EXPECT_FALSE(s.Running);
  EXPECT_TRUE(s.CancelEnabled && s.BackEnabled);
  EXPECT_FALSE(s.CreateEnabled);
  // Guards the call to back, which must not be made on an empty list.
  ASSERT_FALSE(running.empty());
  EXPECT_FALSE(running.back());

  // Step 3 goes on: another page is recognised as usual.
  Script(3, {50}, ZIDIR_OK);
  Sink.Messages.clear();
  // Recognition works again after a stop only because the image was loaded anew.
  Run.SelectPage(3);
  EXPECT_TRUE(Sink.Messages.empty());
  EXPECT_EQ(Run.State().Text, QStringLiteral("Seite 3"));
  EXPECT_TRUE(Run.State().CreateEnabled);
}
