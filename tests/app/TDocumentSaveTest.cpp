/*
 * Drives the save step against the scripted engine and compares the exact engine calls, gauge
 * states, messages and opened files that it leaves. The fixture wires a wizard state, a
 * recognition run and the save object together, and a lambda stands in for the save dialog: it
 * records the request and returns Answer. A test first calls Recognised(), which resets the script
 * and previews the first page, then scripts failures or a pages job, sets Answer and clicks. The
 * last test exercises the real dialog class, without the engine.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "AppTestSupport.h"
#include "TDocumentSave.h"
#include "TRecognitionRun.h"
#include "TSaveDialogDestination.h"
#include "TWizardState.h"
#include "UrlRecorder.h"

using namespace vandrel::app;
using vandrel::apptest::CapturingSink;

namespace {

QString Log() {
  return QString::fromUtf8(FakeZidir_CallLog());
}

// What the saver options of a format add to the call log.
QString OptionLines(int format) {
  // The lines come from the same option table the test is checking, so they prove order and
  // completeness but not the values. Those are spelled out as literals for formats 1, 2 and 6 at
  // the end of the format test.
  QString lines;
  for (const TSaverOption& option : TDocumentSave::FormatOptions(format)) {
    lines += QStringLiteral("Cfg_SetOption(") + QString::fromUtf16(option.Path) + QLatin1Char('=') +
             QString::fromUtf16(option.Value) + QStringLiteral(")\n");
  }
  return lines;
}

// One fixture object serves a whole test, so tests that loop over cases must clear the recorded
// requests, messages or addresses themselves.
class DocumentSave : public ::testing::Test {
 protected:
  void SetUp() override {
    Wizard.LangStrings = vandrel::apptest::NumberedMessages();
    Wizard.ZIDIR =
        std::make_unique<vandrel::ocr::TZidirOCR>(vandrel::apptest::FakeEnginePath().toStdString());
    ASSERT_TRUE(Wizard.ZIDIR->IsDllLoaded());
    // Fills the three handles that the expected logs rely on: configuration 1 appears in
    // Svr_Create(1,...) and image 3 in Svr_AddPage(5,3,...).
    Wizard.ZIDIR->Engine_InitializeAdvanced(&Wizard.CfgObj, &Wizard.OcrObj, &Wizard.ImgObj);
    Wizard.SourceFile = QStringLiteral("/data/scans/Rechnung.jpeg");
    Wizard.TmpFile = Wizard.SourceFile;
    // Each state change stores the gauge together with the run's create tile at that same moment,
    // so a test can tell whether the tile was still disabled when the gauge moved.
    QObject::connect(&Save, &TDocumentSave::StateChanged, [this] {
      Gauge.push_back({Save.State().GaugePosition, Run.State().CreateEnabled});
    });
  }

  // Recognises the first page of a file of that many pages, as step 3 does, and
  // clears the call log so it shows only what saving does.
  void Recognised(int pages) {
    const int progress[] = {50};
    // The reset also puts every scripted result back to success and the saver handle back to 5, so
    // failures must be scripted after this call. The recognition job answers one poll with 50 and
    // then succeeds.
    FakeZidir_Reset(pages, progress, 1, ZIDIR_OK);
    Run.BeginRun();
    ASSERT_TRUE(Run.LoadAndRun());
    ASSERT_TRUE(Run.State().CreateEnabled);
    FakeZidir_ClearCallLog();
    Gauge.clear();
  }

  // The save tile ends in step 3 as it was before saving, ready to save again.
  void ExpectStillPreviewing() {
    const TPreviewState& s = Run.State();
    EXPECT_TRUE(s.CancelEnabled && s.CreateEnabled && s.BackEnabled);
    EXPECT_EQ(s.CreateCaption, Wizard.LangStrings[6]);
    EXPECT_FALSE(Save.State().GaugeVisible);
    EXPECT_FALSE(Save.State().SuccessVisible);
    EXPECT_FALSE(Save.TimerDestination()->isActive());
    EXPECT_TRUE(Opened.Urls.empty());
  }

  // Expects the finished state: the gauge stays visible and full, the create tile carries its
  // other caption, exactly this one file was opened, and the saver handle is back to 0.
  void ExpectSaved(const QString& file) {
    const TPreviewState& s = Run.State();
    EXPECT_TRUE(s.CancelEnabled && s.CreateEnabled && s.BackEnabled);
    EXPECT_EQ(s.CreateCaption, Wizard.LangStrings[16]);
    EXPECT_TRUE(Save.State().GaugeVisible);
    EXPECT_EQ(Save.State().GaugePosition, 100);
    EXPECT_EQ(Save.State().GaugeText, QStringLiteral("100%"));
    EXPECT_TRUE(Save.State().SuccessVisible);
    EXPECT_EQ(Opened.Urls, std::vector<QUrl>{QUrl::fromLocalFile(file)});
    EXPECT_EQ(Wizard.SvrObj, 0);
  }

  struct Seen {
    int position;
    bool createEnabled;
    // Lets the whole gauge history be compared with a list in a single expectation.
    bool operator==(const Seen&) const = default;
  };

  // The order of these members matters, because members are initialised in declaration order: Run
  // is built from Wizard and Sink, and Save from Wizard, Run and Sink.
  TWizardState Wizard;
  CapturingSink Sink;
  TRecognitionRun Run{Wizard, Sink};
  std::vector<TSaveDialogRequest> Requests;
  std::optional<TSaveDialogAnswer> Answer;
  TDocumentSave Save{Wizard, Run, Sink, [this](const TSaveDialogRequest& request) {
                       Requests.push_back(request);
                       return Answer;
                     }};
  vandrel::apptest::UrlRecorder Opened;
  std::vector<Seen> Gauge;
};

}  // namespace

TEST(DocumentSaveName, ProposesTheSourcesNameWithOCRAsPdfWithoutAFolder) {
  // Only the last extension is dropped, so a.b.pdf keeps "a.b", and the dot in the folder v1.2 is
  // not mistaken for the start of an extension.
  const std::pair<const char*, const char*> cases[] = {
      {"Rechnung.jpeg", "Rechnung (OCR).pdf"},
      {"/home/anna/a.b.pdf", "a.b (OCR).pdf"},
      {"/tmp/scan.tif", "scan (OCR).pdf"},
      {"/data/v1.2/scan", "scan (OCR).pdf"},
  };
  for (const auto& [source, proposed] : cases) {
    EXPECT_EQ(TDocumentSave::ProposedFileName(QString::fromUtf8(source)),
              QString::fromUtf8(proposed))
        << source;
  }
}

TEST_F(DocumentSave, EachFormatCreatesItsSaverAndWritesExactlyTheChosenName) {
  struct Case {
    int format;
    const char* file;
  };
  // The name is the dialog's: an RTF under ".pdf" stays so, as does any other name.
  const Case cases[] = {{1, "/out/Rechnung (OCR).pdf"}, {2, "/out/Rechnung (OCR).pdf"},
                        {3, "/out/Rechnung.txt"},       {4, "/out/Übersicht.txt"},
                        {5, "/out/Rechnung.xml"},       {6, "/out/Rechnung (PDF-A).pdf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Recognised(1);
    Requests.clear();
    Opened.Urls.clear();
    const QString file = QString::fromUtf8(c.file);
    Answer = TSaveDialogAnswer{file, c.format};

    Save.CreateClick();

    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].FileName, QStringLiteral("Rechnung (OCR).pdf"));
    EXPECT_EQ(Requests[0].FilterIndex, 1);
    EXPECT_EQ(Requests[0].Title, Wizard.LangStrings[44]);
    EXPECT_EQ(Requests[0].Filter, Wizard.LangStrings[43]);
    // For format 2 the whole log is the RTF option line, Svr_Create(1,2), Svr_NewDocument(5),
    // Svr_AddPage(5,3,256), Svr_SaveToFile with the chosen name and Svr_Destroy(5). Comparing the
    // complete text also catches extra or reordered calls.
    EXPECT_EQ(Log(), OptionLines(c.format) + QStringLiteral("Svr_Create(1,") +
                         QString::number(c.format) +
                         QStringLiteral(")\nSvr_NewDocument(5)\nSvr_AddPage(5,3,256)\n"
                                        "Svr_SaveToFile(5,") +
                         file + QStringLiteral(")\nSvr_Destroy(5)\n"));
    EXPECT_TRUE(Sink.Messages.empty());
    ExpectSaved(file);
    // The tiles were disabled while saving and came back with the gauge full.
    ASSERT_GE(Gauge.size(), 2u);
    EXPECT_EQ(Gauge.front(), (Seen{0, false}));
    EXPECT_EQ(Gauge.back().position, 100);
    // Without going back, the next click would ask to start over instead of opening the dialog,
    // and the following case would see no request.
    Run.Back();
  }
  // Both PDF kinds put the pictures in at their own resolution and full quality.
  EXPECT_EQ(OptionLines(1), QStringLiteral("Cfg_SetOption(Saver/PDF/ImageLayer=0)\n"
                                           "Cfg_SetOption(Saver/PDF/ImageDPI=0)\n"
                                           "Cfg_SetOption(Saver/PDF/ImageQual=100)\n"));
  EXPECT_EQ(OptionLines(6), OptionLines(1));
  EXPECT_EQ(OptionLines(2), QStringLiteral("Cfg_SetOption(Saver/RTF/ImageQual=100)\n"));
}

TEST_F(DocumentSave, SeveralPagesAreAllRecognisedIntoTheSaverThoughOnlyOneWasPreviewed) {
  Recognised(3);
  // The preview started recognition once, so the other two pages can reach the file only through
  // the pages job below.
  EXPECT_EQ(FakeZidir_Calls("Img_OCR:start"), 1);
  const int progress[] = {0, 33, 33, 66};
  FakeZidir_ScriptPagesJob(progress, 4, ZIDIR_OK);
  Answer = TSaveDialogAnswer{QStringLiteral("/out/Akte (OCR).pdf"), 1};
  // Filled by the same signal as Gauge, so both lists gain one entry per state change. All entries
  // being false means the page selector comes back only after the last change, later than the
  // create tile, which is already enabled at 100.
  std::vector<bool> selectorEnabled;
  QObject::connect(&Save, &TDocumentSave::StateChanged,
                   [&] { selectorEnabled.push_back(Run.State().SelectorEnabled); });

  Save.CreateClick();

  // With several pages, one Ocr_ProcessPages job takes the place of the Svr_AddPage call used for
  // a single page. The file is written only after that job has ended.
  EXPECT_EQ(Log(), OptionLines(1) + QStringLiteral("Svr_Create(1,1)\nSvr_NewDocument(5)\n"
                                                   "Ocr_ProcessPages(3,5,0,-1,0,257)\n"
                                                   "Cfg_SetOption(Main/NumKernels=0)\n"
                                                   "Svr_SaveToFile(5,/out/Akte (OCR).pdf)\n"
                                                   "Svr_Destroy(5)\n"));
  EXPECT_EQ(Wizard.mode, 1);
  // A progress of 0 or one already shown does not move the gauge; the tiles stay
  // disabled until the job has finished.
  EXPECT_EQ(Gauge,
            (std::vector<Seen>{{0, false}, {33, false}, {66, false}, {100, true}, {100, true}}));
  EXPECT_TRUE(Sink.Messages.empty());
  ExpectSaved(QStringLiteral("/out/Akte (OCR).pdf"));
  // Another page cannot be chosen while the pages are saved, and can again after.
  EXPECT_EQ(selectorEnabled, std::vector<bool>(Gauge.size(), false));
  EXPECT_TRUE(Run.State().SelectorEnabled);
}

TEST_F(DocumentSave, CancellingTheDialogLeavesStepThreeAsItWas) {
  Recognised(3);
  Answer.reset();
  Save.CreateClick();
  EXPECT_EQ(Requests.size(), 1u);
  // An empty log shows that the dialog is asked before any option is set or saver created, so
  // cancelling has nothing to undo.
  EXPECT_EQ(Log(), QString());
  EXPECT_TRUE(Gauge.empty());
  EXPECT_TRUE(Sink.Messages.empty());
  EXPECT_TRUE(Run.State().TextVisible && Run.State().SelectorEnabled);
  ExpectStillPreviewing();
}

// Lets each stage of saving fail in turn. Whatever fails, the saver must be destroyed if one was
// created, and the step must return to its state before the click.
TEST_F(DocumentSave, FailuresAreReportedAndLeaveStepThreeReadyToSaveAgain) {
  const TLangStrings m = vandrel::apptest::NumberedMessages();
  struct Case {
    const char* name;
    int pages;
    const char* operation;  // whose answer fails, null for none
    int code;
    // Final result of the pages job, which matters only in the cases with three pages.
    int jobResult;
    // What Svr_Create hands out; 0 makes the call succeed without giving a saver, which ends the
    // save without a message.
    int saverHandle;
    QString message;  // empty: no message
    bool destroyed;
  };
  // The message shape depends on the stage. Failures to create the saver, add a page or start the
  // job carry text 17, a stopped job shows text 18 alone, and a failed job or write names just the
  // operation. Codes appear in decimal: 0x7000000F becomes 1879048207.
  const Case cases[] = {
      {"create", 1, "Svr_Create", 0x70000001, 0, 5,
       m[17] + QStringLiteral(" Svr_Create (1879048193)"), false},
      {"no saver", 1, nullptr, 0, 0, 0, QString(), false},
      {"add page", 1, "Svr_AddPage", 0x7000000F, 0, 5,
       m[17] + QStringLiteral(" Svr_AddPage (1879048207)"), true},
      {"pages job cannot start", 3, "Ocr_ProcessPages:start", 0x70000011, 0, 5,
       m[17] + QStringLiteral(" Ocr_ProcessPages1 (1879048209)"), true},
      {"pages job stopped", 3, nullptr, 0, ZIDIR_ERR_JOB_STOPPED, 5, m[18], true},
      {"pages job failed", 3, nullptr, 0, 0x7000000E, 5,
       QStringLiteral("Ocr_ProcessPages (1879048206)"), true},
      {"write", 1, "Svr_SaveToFile", 0x70000017, 0, 5,
       QStringLiteral("Svr_SaveToFile (1879048215)"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recognised(c.pages);
    if (c.operation != nullptr) {
      FakeZidir_SetResult(c.operation, c.code);
    }
    const int progress[] = {40};
    FakeZidir_ScriptPagesJob(progress, 1, c.jobResult);
    FakeZidir_SetSaverHandle(c.saverHandle);
    Sink.Messages.clear();
    Answer = TSaveDialogAnswer{QStringLiteral("/out/Rechnung (OCR).pdf"), 1};

    Save.CreateClick();

    EXPECT_EQ(Sink.Messages,
              c.message.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.message});
    EXPECT_EQ(Log().contains(QStringLiteral("Svr_Destroy(5)")), c.destroyed) << Log().toStdString();
    // The other cases break off earlier, so finding this call there would mean an incomplete
    // document was written.
    EXPECT_EQ(Log().contains(QStringLiteral("Svr_SaveToFile")),
              QString::fromUtf8(c.name) == QStringLiteral("write"));
    EXPECT_EQ(Wizard.SvrObj, 0);
    // A document with a single page has nothing to select, so the selector stays disabled there
    // even though the rest of the step is usable again.
    EXPECT_EQ(Run.State().SelectorEnabled, c.pages > 1);
    ExpectStillPreviewing();
  }
}

TEST_F(DocumentSave, SavedStateStartsOverAndBackLeavesIt) {
  Recognised(1);
  Answer = TSaveDialogAnswer{QStringLiteral("/out/Rechnung (OCR).pdf"), 2};
  Save.CreateClick();
  ASSERT_TRUE(Save.State().SuccessVisible);

  int startOver = 0;
  QObject::connect(&Save, &TDocumentSave::StartOverRequested, [&] { ++startOver; });
  FakeZidir_ClearCallLog();
  // In the saved state the same tile only emits StartOverRequested: the request count stays at 1
  // and the engine is not called.
  Save.CreateClick();
  EXPECT_EQ(startOver, 1);
  EXPECT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Log(), QString());

  // Back returns to the settings and restores the save tile.
  Opened.Urls.clear();
  Run.Back();
  ExpectStillPreviewing();
  Save.CreateClick();
  EXPECT_EQ(startOver, 1);
  // The third click opens the dialog again, which shows that going back has ended the saved state.
  EXPECT_EQ(Requests.size(), 2u);
}

TEST(SaveDialogDestination, OffersTheSixFormatsAndAnswersTheEntrysPosition) {
  const QString filter = QStringLiteral(
      "PDF-Dokument|*.pdf|RTF-Dokument|*.rtf|ASCII Textdokument|*.txt|Unicode "
      "Textdokument|*.txt|XML-Dokument|*.xml|PDF/A-Dokument|*.pdf");
  const QTemporaryDir dir;
  TSaveDialogDestination dialog({QStringLiteral("Speichern unter"), filter,
                                 QStringLiteral("Rechnung (OCR).pdf"), 1, dir.path()});
  EXPECT_EQ(dialog.objectName(), QStringLiteral("SaveDialogDestination"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Speichern unter"));
  EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
  EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
  const QStringList entries = dialog.nameFilters();
  EXPECT_EQ(entries,
            (QStringList{
                QStringLiteral("PDF-Dokument (*.pdf)"), QStringLiteral("RTF-Dokument (*.rtf)"),
                QStringLiteral("ASCII Textdokument (*.txt)"),
                QStringLiteral("Unicode Textdokument (*.txt)"),
                QStringLiteral("XML-Dokument (*.xml)"), QStringLiteral("PDF/A-Dokument (*.pdf)")}));
  EXPECT_EQ(dialog.selectedNameFilter(), entries[0]);
  // It opens in the folder it is given: the folder of the picked file.
  EXPECT_EQ(dialog.directory().absolutePath(), QDir(dir.path()).absolutePath());
  EXPECT_TRUE(dialog.selectedFiles().constFirst().endsWith(QStringLiteral("/Rechnung (OCR).pdf")));

  // Two entries share *.txt: the entry's position, not the extension, is the format.
  dialog.selectNameFilter(entries[3]);
  const QString file = dir.path() + QStringLiteral("/Notiz.txt");
  dialog.selectFile(file);
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Answer().FileName, file);
  // The position counts from 1, so entries[3] answers 4. The extension alone could not tell it
  // from entry 3.
  EXPECT_EQ(dialog.Answer().FilterIndex, 4);

  // A folder that does not exist is refused with a warning; the dialog stays open.
  dialog.setResult(QDialog::Rejected);
  dialog.selectFile(dir.path() + QStringLiteral("/missing/Notiz.txt"));
  bool warned = false;
  // The warning is modal, so accept() returns only once it has been closed. This timer fires
  // inside the warning's own event loop and closes it; without it the test would hang there.
  QTimer::singleShot(0, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      // Tells the warning apart from the save dialog itself, which must not count as one.
      warned = box != &dialog;
      box->close();
    }
  });
  dialog.accept();
  EXPECT_TRUE(warned);
  // The earlier accept had left the result at Accepted, so it was set back first. It can still be
  // Rejected here only if this second accept was refused.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}
