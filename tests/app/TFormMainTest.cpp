/*
 * Drives the main window of an OCR program from first start to saved document, with a scriptable
 * fake in place of the recognition engine. A test normally scripts the fake, builds the form,
 * calls FormCreate and walks the steps by clicking the named widgets; then it checks the widgets,
 * the settings file, the collected messages and the fake's call counts. StartRecognition and a
 * click on the save tile come back when the job has ended, but timers still fire meanwhile, so a
 * test that interrupts a job has to schedule that beforehand. The fixture gives each test its own
 * folders, message sink and scripted save dialog.
 */
#include "TFormMain.h"

#include <QApplication>
#include <QBitmap>
#include <QAbstractButton>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "AppTestSupport.h"
#include "TGaugeCircle.h"
#include "TMetroTile.h"
#include "TRecognitionRun.h"
#include "UrlRecorder.h"

using namespace vandrel::app;
using vandrel::apptest::CapturingSink;

namespace {

// The forms are locals of the test bodies, so they are gone before these members are destroyed.
// That matters because the options give a form a pointer to Sink and a callback that captures the
// fixture.
class FormMain : public ::testing::Test {
 protected:
  // Builds the form without starting it; the test calls FormCreate itself, so that it can check
  // the result. The default locale is German, which is why tests that store no language expect
  // texts such as "Seite 1".
  std::unique_ptr<TFormMain> MakeForm(QLocale locale = QLocale(QLocale::German, QLocale::Germany),
                                      QString engine = vandrel::apptest::FakeEnginePath()) {
    TFormMainOptions options;
    // The program folder is the private test folder, so a file a test puts there, such as en.pdf,
    // counts as lying beside the program.
    options.ProgramDir = Xdg.Path();
    vandrel::apptest::InstallLanguageFiles(Xdg.Path());
    options.EngineFile = std::move(engine);
    options.SystemLocale = locale;
    options.Messages = &Sink;
    // Stands in for the save dialog. It reads SaveAnswer when it is called, not when the form is
    // built, so a test can set the answer just before the click and change it between two saves.
    options.SaveDialog = [this](const TSaveDialogRequest& request) {
      SaveRequests.push_back(request);
      return SaveAnswer;
    };
    return std::make_unique<TFormMain>(options);
  }

  // Writes a real, readable 60 x 40 PNG. The check is an EXPECT because ASSERT can't be used in a
  // function that returns a value.
  QString MakeImageFile() {
    const QString file = Xdg.Path() + QStringLiteral("/scan.png");
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::white);
    EXPECT_TRUE(picture.save(file));
    return file;
  }

  // Start, image tile, the picture, Next: the settings step with a picture chosen.
  void ToSettings(TFormMain& form) {
    // click() works on an enabled button even when it is hidden, so this helper also serves tests
    // that never show the form and the keyboard test, which calls it while another screen is up.
    Find<QAbstractButton>(form, u"AdvMetroTileImage")->click();
    // A failing ASSERT leaves just this helper; the calling test carries on, so its later failures
    // may merely follow from this one.
    ASSERT_TRUE(form.OpenImage(MakeImageFile()));
    Find<QAbstractButton>(form, u"AdvMetroTileImageNext")->click();
    ASSERT_EQ(form.VisibleScreen()->objectName(), QStringLiteral("RzPanelSettings"));
  }

  // Looks a child up by object name and type. A miss, or a widget of another type, is reported by
  // name and returned as null without ending the test, so the first failure in the log is the one
  // to read.
  template <typename T>
  static T* Find(const QWidget& form, const char16_t* name) {
    T* widget = form.findChild<T*>(QString::fromUtf16(name));
    EXPECT_NE(widget, nullptr) << QString::fromUtf16(name).toStdString();
    return widget;
  }

  // Declared first and therefore destroyed last of the fixture's members.
  vandrel::apptest::PrivateXdgFolders Xdg;
  CapturingSink Sink;
  std::vector<TSaveDialogRequest> SaveRequests;
  // Empty until a test sets it. An empty answer stands for a dialog closed without choosing a
  // file: the request is still recorded, but nothing is saved.
  std::optional<TSaveDialogAnswer> SaveAnswer;
};

}  // namespace

// With no stored language the system locale decides, by language and not by country: Austrian
// German gives "de". French has no match here and ends up as "en".
TEST_F(FormMain, FirstStartTakesTheLanguageFromTheSystem) {
  struct Case {
    QLocale locale;
    QString language;
    // Row in the list of recognition languages that must be the one ticked row: 2 for German, 3
    // for English.
    int checked;
  };
  for (const Case& c : {Case{QLocale(QLocale::German, QLocale::Austria), QStringLiteral("de"), 2},
                        Case{QLocale(QLocale::English, QLocale::UnitedStates),
                             QStringLiteral("en"), 3},
                        Case{QLocale(QLocale::French, QLocale::France), QStringLiteral("en"), 3}}) {
    // The form of the previous pass has stored its language, so without this the second case would
    // find "de" and no longer be a first start.
    QFile::remove(Xdg.SettingsFile());
    auto form = MakeForm(c.locale);
    ASSERT_TRUE(form->FormCreate());

    // Read while the form is still open, so the language has to be stored during FormCreate and
    // not at closing.
    EXPECT_EQ(QSettings(Xdg.SettingsFile(), QSettings::IniFormat).value(QStringLiteral("Language")),
              c.language);
    for (const bool on : form->Options().SwitchOn) {
      EXPECT_TRUE(on);
    }
    auto* list = Find<QListWidget>(*form, u"FlatCheckListBoxSettingsLanguages");
    ASSERT_EQ(list->count(), 26);
    for (int i = 0; i < list->count(); ++i) {
      // Compares both ways: the expected row must be ticked and the other 25 must not be.
      EXPECT_EQ(list->item(i)->checkState() == Qt::Checked, i == c.checked) << i;
    }
    EXPECT_EQ(Find<QLabel>(*form, u"RzLabelLanguage")->text(), c.language.toUpper());
    EXPECT_TRUE(QDir(form->AppDataDir).exists());
    EXPECT_TRUE(form->AppDataDir.endsWith(QStringLiteral("/Mirekon Software/Vandrel/")));
  }
}

// Stored values beat the defaults: the locale is German but the file says "en". Odd values are
// read as switches and come back normalised after the run, so 5 and "yes" both end up as "1".
TEST_F(FormMain, StoredChoicesWinAndAreWrittenBackAfterARun) {
  {
    // The inner scope matters: QSettings writes its pending values to the file when it is
    // destroyed, which must happen before the form reads them.
    QSettings ini(Xdg.SettingsFile(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Language"), QStringLiteral("en"));
    ini.setValue(QStringLiteral("oSkew"), 5);
    ini.setValue(QStringLiteral("oNoise"), 0);
    ini.setValue(QStringLiteral("oBarcodes"), QStringLiteral("yes"));
    // The number in the key is the row in the language list. Row 3 is English, which is turned off
    // here although it is the interface language, and row 24 is Turkish.
    ini.setValue(QStringLiteral("oLanguage3"), 0);
    ini.setValue(QStringLiteral("oLanguage24"), 1);
  }
  FakeZidir_Reset(1, nullptr, 0, ZIDIR_OK);
  auto form = MakeForm();
  ASSERT_TRUE(form->FormCreate());
  EXPECT_EQ(Find<QLabel>(*form, u"RzLabelLanguage")->text(), QStringLiteral("EN"));
  EXPECT_FALSE(Find<QAbstractButton>(*form, u"AdvSmoothSliderSettingsNoise")->isChecked());
  EXPECT_TRUE(Find<QAbstractButton>(*form, u"AdvSmoothSliderSettingsBarcodes")->isChecked());

  ToSettings(*form);
  form->StartRecognition();

  EXPECT_TRUE(Sink.Messages.empty());
  // The fake keeps the options it was given, so these lines check the way from the settings file
  // through the form to the engine: oLanguage24 = 1 arrives as "Languages/Turkish" = "1".
  EXPECT_EQ(QString::fromUtf8(FakeZidir_Option("Languages/Turkish")), QStringLiteral("1"));
  EXPECT_EQ(QString::fromUtf8(FakeZidir_Option("Languages/English")), QStringLiteral("0"));
  // The skew switch is not passed on as 0 or 1: switched on, it reaches the engine as 360.
  EXPECT_EQ(QString::fromUtf8(FakeZidir_Option("ImgAlizer/SkewAngle")), QStringLiteral("360"));
  EXPECT_EQ(QString::fromUtf8(FakeZidir_Option("ImgAlizer/NoiseFilter")), QStringLiteral("0"));
  // The form is still alive here, so the values were written back by the run and not by closing
  // the window.
  const QSettings ini(Xdg.SettingsFile(), QSettings::IniFormat);
  EXPECT_EQ(ini.value(QStringLiteral("oSkew")).toString(), QStringLiteral("1"));
  EXPECT_EQ(ini.value(QStringLiteral("oBarcodes")).toString(), QStringLiteral("1"));
  EXPECT_EQ(ini.value(QStringLiteral("oNoise")).toString(), QStringLiteral("0"));
  EXPECT_EQ(ini.value(QStringLiteral("oLanguage24")).toString(), QStringLiteral("1"));
}

TEST_F(FormMain, MissingEngineLibraryStopsStartUp) {
  // The path lies in the private folder, where no engine has been placed, so the load has to fail.
  auto form = MakeForm(QLocale(QLocale::German), Xdg.Path() + QStringLiteral("/bin/libzidir.so"));
  EXPECT_FALSE(form->FormCreate());
  // Comparing the whole vector also pins the number of messages to one. The text is this fixed
  // English one even under a German locale.
  EXPECT_EQ(Sink.Messages, std::vector<QString>{QStringLiteral("Cannot locate ZIDIR.dll!")});
}

// Checks the borderless, non-rectangular window and the object names. The names are a contract,
// since these tests find widgets by them; renaming one breaks the lookups.
TEST_F(FormMain, WindowIsShapedAndCarriesTheComponentNames) {
  auto form = MakeForm();
  ASSERT_TRUE(form->FormCreate());
  EXPECT_EQ(form->size(), QSize(800, 600));
  EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
  // The colour-key corners are cut away, the middle is window.
  EXPECT_FALSE(form->mask().contains(QPoint(0, 0)));
  // At 800 x 600 the last pixel is (799, 599), so this is the outermost point of the lower right
  // corner.
  EXPECT_FALSE(form->mask().contains(QPoint(799, 599)));
  EXPECT_TRUE(form->mask().contains(QPoint(400, 300)));
  // The middle of the top edge belongs to the window, so the cut is limited to the corners and
  // does not take off the whole border.
  EXPECT_TRUE(form->mask().contains(QPoint(400, 0)));
  for (const char16_t* name :
       {u"ScrollBoxPreview", u"PaintBoxPreview", u"ImagePreviewDown", u"ImagePreviewUp",
        u"RzLabelPreviewPage", u"RzSpinnerPreviewPage", u"AdvGaugeCirclePreview",
        u"RzRichEditPreview", u"AdvMetroTilePreviewCancel", u"AdvMetroTilePreviewCreate",
        u"AdvMetroTilePreviewBack"}) {
    EXPECT_NE(form->findChild<QWidget*>(QString::fromUtf16(name)), nullptr)
        << QString::fromUtf16(name).toStdString();
  }
  auto* timer = form->findChild<QTimer*>(QStringLiteral("TimerPreview"));
  // ASSERT, because the next line dereferences the pointer.
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), 100);
}

// Follows one run on a three-page document: locked controls while it works, the result afterwards,
// then zooming and a change of page.
TEST_F(FormMain, StepThreeOnAThreePageFile) {
  const int progress[] = {15, 15, 60};
  FakeZidir_Reset(3, progress, 3, ZIDIR_OK);
  auto form = MakeForm();
  ASSERT_TRUE(form->FormCreate());
  // isVisible() is false for every child of a window that is not shown, so the visibility checks
  // below need this.
  form->show();
  auto* spinner = Find<QSpinBox>(*form, u"RzSpinnerPreviewPage");
  auto* label = Find<QLabel>(*form, u"RzLabelPreviewPage");
  auto* gauge = Find<TGaugeCircle>(*form, u"AdvGaugeCirclePreview");
  auto* text = Find<QPlainTextEdit>(*form, u"RzRichEditPreview");
  auto* paintBox = Find<QWidget>(*form, u"PaintBoxPreview");
  auto* create = Find<TMetroTile>(*form, u"AdvMetroTilePreviewCreate");

  struct Seen {
    int gauge;
    bool selectorShown;
    bool selectorEnabled;
    bool createEnabled;
  };
  std::vector<Seen> seen;
  // Samples the controls at the moment of each gauge change, while the job is still running. After
  // StartRecognition has returned they are enabled again and the locked state could no longer be
  // seen.
  QObject::connect(&form->Run(), &TRecognitionRun::GaugeChanged, [&](int position, const QString&) {
    seen.push_back({position, spinner->isVisible(), spinner->isEnabled(), create->isEnabled()});
  });

  ToSettings(*form);
  EXPECT_TRUE(Find<QWidget>(*form, u"RzPanelSettings")->isVisible());
  form->StartRecognition();

  ASSERT_FALSE(seen.empty());
  for (const Seen& s : seen) {
    EXPECT_FALSE(s.selectorEnabled) << s.gauge;
    EXPECT_FALSE(s.createEnabled) << s.gauge;
  }
  EXPECT_TRUE(seen.back().selectorShown);
  // The last position reported is the last one scripted, 60; recognition does not push the gauge
  // on to 100, unlike a successful save.
  EXPECT_EQ(seen.back().gauge, 60);
  EXPECT_EQ(gauge->Text(), QStringLiteral("60%"));
  EXPECT_TRUE(Sink.Messages.empty());
  EXPECT_TRUE(spinner->isVisible());
  EXPECT_TRUE(label->isVisible());
  EXPECT_TRUE(spinner->isEnabled());
  EXPECT_EQ(spinner->minimum(), 1);
  EXPECT_EQ(spinner->maximum(), 3);
  EXPECT_TRUE(text->isVisible());
  EXPECT_EQ(text->toPlainText(), QStringLiteral("Seite 1"));
  EXPECT_TRUE(create->isEnabled());

  auto* zoomIn = Find<QToolButton>(*form, u"ImagePreviewUp");
  auto* zoomOut = Find<QToolButton>(*form, u"ImagePreviewDown");
  EXPECT_EQ(paintBox->size(), QSize(340, 271));
  zoomOut->click();
  // The starting size is also the smallest, so zooming out from it changes nothing.
  EXPECT_EQ(paintBox->size(), QSize(340, 271));
  zoomIn->click();
  zoomIn->click();
  // One zoom step is 150 pixels in both directions: 340 + 2 * 150 = 640 and 271 + 2 * 150 = 571.
  // One step back then gives 490 x 421.
  EXPECT_EQ(paintBox->size(), QSize(640, 571));
  zoomOut->click();
  EXPECT_EQ(paintBox->size(), QSize(490, 421));

  // Choosing page 2 in the selector runs that page.
  seen.clear();
  spinner->setValue(2);
  // The selector counts from 1 and the engine from 0, so page 2 in the selector is page 1 for the
  // engine. The run is already over here because setValue works through it before returning.
  EXPECT_EQ(FakeZidir_Page(), 1);
  EXPECT_EQ(text->toPlainText(), QStringLiteral("Seite 2"));
  for (const Seen& s : seen) {
    EXPECT_FALSE(s.selectorEnabled) << s.gauge;
  }
  EXPECT_TRUE(spinner->isEnabled());
}

TEST_F(FormMain, StoppedJobShowsItsMessageAlone) {
  const int progress[] = {40};
  // The engine reports 40 once and then ends the job with the stopped code, without the user
  // having pressed anything.
  FakeZidir_Reset(1, progress, 1, ZIDIR_ERR_JOB_STOPPED);
  auto form = MakeForm();
  ASSERT_TRUE(form->FormCreate());
  ToSettings(*form);
  form->StartRecognition();
  // One message and no second, general error message; the engine's numeric code must not show up
  // in its text either.
  EXPECT_EQ(Sink.Messages, std::vector<QString>{form->LangStrings[26]});
  EXPECT_FALSE(Sink.Messages.front().contains(QStringLiteral("1879048220")));
}

// F1 looks for a PDF named after the interface language in the program folder and opens nothing
// when it isn't there.
TEST_F(FormMain, HelpOpensTheLanguagesPdfBesideTheProgramWhenThere) {
  vandrel::apptest::UrlRecorder recorder;
  {
    QSettings ini(Xdg.SettingsFile(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Language"), QStringLiteral("en"));
  }
  auto form = MakeForm();
  ASSERT_TRUE(form->FormCreate());
  form->show();
  // Key presses and focus depend on the window being active, which showing it does not guarantee
  // in a test run.
  QApplication::setActiveWindow(form.get());

  QTest::keyClick(form.get(), Qt::Key_F1);
  EXPECT_TRUE(recorder.Urls.empty());

  QFile pdf(Xdg.Path() + QStringLiteral("/en.pdf"));
  // An empty file will do, since what counts here is that it exists.
  ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
  pdf.close();
  // Sent to a child widget this time, to show that F1 works wherever the focus is and not just on
  // the form itself.
  QTest::keyClick(Find<QWidget>(*form, u"FlatCheckListBoxSettingsLanguages"), Qt::Key_F1);
  EXPECT_EQ(recorder.Urls, std::vector<QUrl>{QUrl::fromLocalFile(pdf.fileName())});

  EXPECT_EQ(form->LogoUrl(), QStringLiteral("https://www.mirekon.example/en/vandrel/"));
}

// Takes the manuals from the build's stage folder, so it fails until they have been built.
TEST_F(FormMain, TheBuiltManualsOpenInTheirLanguage) {
  vandrel::apptest::UrlRecorder recorder;
  for (const char* name : {"de.pdf", "en.pdf"}) {
    const QString built = QStringLiteral(VANDREL_STAGE_DIR "/") + QLatin1String(name);
    QFile pdf(built);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << name;
    // A PDF starts with these five characters; together with the minimum size this rules out an
    // empty file or a stub.
    EXPECT_TRUE(pdf.read(5) == "%PDF-") << name;
    EXPECT_GT(pdf.size(), 20000) << name;
    // QFile::copy does not overwrite and returns false if the target exists, so the private folder
    // must not hold these names yet.
    ASSERT_TRUE(QFile::copy(built, Xdg.Path() + QLatin1Char('/') + QLatin1String(name)));
  }
  auto form = MakeForm();
  ASSERT_TRUE(form->FormCreate());
  form->show();
  Find<QToolButton>(*form, u"ImageHelp")->click();
  // Switching the language at run time must redirect the help button too: the first click opens
  // de.pdf, the second en.pdf.
  form->InitLanguage(QStringLiteral("en"));
  Find<QToolButton>(*form, u"ImageHelp")->click();
  EXPECT_EQ(recorder.Urls,
            (std::vector<QUrl>{QUrl::fromLocalFile(Xdg.Path() + QStringLiteral("/de.pdf")),
                               QUrl::fromLocalFile(Xdg.Path() + QStringLiteral("/en.pdf"))}));
}

TEST_F(FormMain, ClosingDuringARunStopsItWithoutAMessage) {
  const int progress[] = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50};
  FakeZidir_Reset(1, progress, 10, ZIDIR_OK);
  auto form = MakeForm();
  ASSERT_TRUE(form->FormCreate());
  form->show();
  ToSettings(*form);
  // Set up before the run because StartRecognition doesn't return until the job is over. The test
  // relies on the ten scripted polls taking longer than 250 ms.
  QTimer::singleShot(250, form.get(), &QWidget::close);
  form->StartRecognition();
  EXPECT_TRUE(Sink.Messages.empty());
  EXPECT_EQ(FakeZidir_Calls("Engine_Uninitialize"), 1);
  // Fewer than ten polls means the job was cut short and did not simply reach its end before the
  // window closed.
  EXPECT_LT(FakeZidir_Calls("Img_OCR:poll"), 10);
}

// Closing shuts the engine down, and destroying the form afterwards must not do it again; the
// count stays at 1 after the reset.
TEST_F(FormMain, ClosingUninitialisesTheEngineOnce) {
  FakeZidir_Reset(1, nullptr, 0, ZIDIR_OK);
  auto form = MakeForm();
  ASSERT_TRUE(form->FormCreate());
  form->show();
  form->close();
  EXPECT_EQ(FakeZidir_Calls("Engine_Uninitialize"), 1);
  form.reset();
  EXPECT_EQ(FakeZidir_Calls("Engine_Uninitialize"), 1);
}

// The whole way of a PDF: recognition, the save dialog, the saved state, a change of language
// there and the return to the start screen, where the exported temporary file is deleted.
TEST_F(FormMain, SavingAPdfsPagesThenStartingOver) {
  const int progress[] = {50};
  FakeZidir_Reset(3, progress, 1, ZIDIR_OK);
  const int pages[] = {30, 60};
  FakeZidir_ScriptPagesJob(pages, 2, ZIDIR_OK);
  vandrel::apptest::UrlRecorder opened;
  auto form = MakeForm();
  ASSERT_TRUE(form->FormCreate());
  form->show();

  // The PDF step has exported the document's pages to a TIFF of ours.
  const QString exported = Xdg.Path() + QStringLiteral("/Bericht.tiff");
  // The temporary QFile creates an empty file and closes it again at the end of the statement.
  QFile(exported).open(QIODevice::WriteOnly);
  Find<QAbstractButton>(*form, u"AdvMetroTilePDF")->click();
  // These assignments put the form into the state it has after the PDF step, so the test needs no
  // real PDF and no export.
  form->SourceFile = Xdg.Path() + QStringLiteral("/Bericht.pdf");
  form->SetExportedTmpFile(exported);
  form->OCRMode = 1;
  form->ShowScreen(Find<QWidget>(*form, u"RzPanelSettings"));
  form->StartRecognition();

  auto* create = Find<TMetroTile>(*form, u"AdvMetroTilePreviewCreate");
  auto* gauge = Find<TGaugeCircle>(*form, u"AdvGaugeCircleDestination");
  auto* success = Find<QLabel>(*form, u"RzPanelSuccess");
  EXPECT_EQ(create->text(), form->LangStrings[6]);
  EXPECT_FALSE(gauge->isVisible());
  EXPECT_FALSE(success->isVisible());

  const QString target = Xdg.Path() + QStringLiteral("/Bericht (OCR).pdf");
  // Second value of the answer: 1 goes with a .pdf target here, 2 with the .rtf target in the next
  // test.
  SaveAnswer = TSaveDialogAnswer{target, 1};
  create->click();

  ASSERT_EQ(SaveRequests.size(), 1u);
  // The suggested name comes from the picked PDF, not from the exported TIFF: "Bericht.pdf"
  // becomes "Bericht (OCR).pdf".
  EXPECT_EQ(SaveRequests[0].FileName, QStringLiteral("Bericht (OCR).pdf"));
  // The dialog opens beside the picked file, not in the working folder.
  EXPECT_EQ(SaveRequests[0].Folder, QDir(Xdg.Path()).absolutePath());
  EXPECT_EQ(FakeZidir_Calls("Ocr_ProcessPages:start"), 1);
  EXPECT_TRUE(Sink.Messages.empty());
  EXPECT_TRUE(gauge->isVisible());
  // The scripted job ends at 60, so the 100 is set by the form itself once the save has succeeded.
  EXPECT_EQ(gauge->Position(), 100);
  EXPECT_EQ(gauge->Text(), QStringLiteral("100%"));
  EXPECT_TRUE(success->isVisible());
  EXPECT_EQ(success->text(), QStringLiteral("Vorgang erfolgreich abgeschlossen!"));
  EXPECT_EQ(create->text(), form->LangStrings[16]);
  for (const char16_t* tile :
       {u"AdvMetroTilePreviewCancel", u"AdvMetroTilePreviewCreate", u"AdvMetroTilePreviewBack"}) {
    EXPECT_TRUE(Find<QWidget>(*form, tile)->isEnabled());
  }
  EXPECT_EQ(opened.Urls, std::vector<QUrl>{QUrl::fromLocalFile(target)});
  // The panel says where the file went; the covered page has nothing to zoom.
  auto* where = Find<QLabel>(*form, u"RzLabelSuccessFile");
  EXPECT_TRUE(where->isVisible());
  // Just the end is compared, because the label may put a translated text before the path.
  EXPECT_TRUE(where->text().endsWith(QDir::toNativeSeparators(target)))
      << where->text().toStdString();
  EXPECT_FALSE(Find<QWidget>(*form, u"ImagePreviewUp")->isVisible());
  EXPECT_FALSE(Find<QWidget>(*form, u"ImagePreviewDown")->isVisible());
  EXPECT_EQ(Find<QSpinBox>(*form, u"RzSpinnerPreviewPage")->text(), QStringLiteral("1 / 3"));

  // Another interface language keeps the tile saying that it starts over.
  form->InitLanguage(QStringLiteral("en"));
  EXPECT_EQ(create->text(), form->LangStrings[16]);
  EXPECT_EQ(success->text(), QStringLiteral("The document has been saved!"));

  // Pressed again, the tile starts over like Cancel: the exported TIFF goes.
  create->click();
  EXPECT_EQ(form->VisibleScreen()->objectName(), QStringLiteral("RzPanelStart"));
  EXPECT_FALSE(QFile::exists(exported));
  // Still one request: in the saved state the tile must not ask for a file name again.
  EXPECT_EQ(SaveRequests.size(), 1u);
  // isHidden() looks at the widget's own state. On the start screen isVisible() would be false
  // anyway, because the whole step is out of sight, and would prove nothing.
  EXPECT_TRUE(gauge->isHidden());
  EXPECT_TRUE(success->isHidden());
  EXPECT_EQ(create->text(), form->LangStrings[6]);
}

// Going back must undo the saved state. Otherwise the tile would still start over when the user
// returns to the preview, and a second save would be impossible.
TEST_F(FormMain, BackFromTheSavedStateRestoresTheSaveTile) {
  FakeZidir_Reset(1, nullptr, 0, ZIDIR_OK);
  vandrel::apptest::UrlRecorder opened;
  auto form = MakeForm();
  ASSERT_TRUE(form->FormCreate());
  form->show();
  ToSettings(*form);
  form->StartRecognition();
  SaveAnswer = TSaveDialogAnswer{Xdg.Path() + QStringLiteral("/scan.rtf"), 2};
  auto* create = Find<TMetroTile>(*form, u"AdvMetroTilePreviewCreate");
  create->click();
  ASSERT_EQ(create->text(), form->LangStrings[16]);

  Find<QAbstractButton>(*form, u"AdvMetroTilePreviewBack")->click();
  EXPECT_EQ(form->VisibleScreen()->objectName(), QStringLiteral("RzPanelSettings"));
  EXPECT_EQ(create->text(), form->LangStrings[6]);
  // Next starts a fresh recognition, and the click returns when it has ended.
  Find<QAbstractButton>(*form, u"AdvMetroTileSettingsNext")->click();
  EXPECT_FALSE(Find<QWidget>(*form, u"AdvGaugeCircleDestination")->isVisible());
  EXPECT_FALSE(Find<QWidget>(*form, u"RzPanelSuccess")->isVisible());
  // Saving again asks again.
  SaveAnswer.reset();
  create->click();
  // The second press reached the dialog, but with an empty answer nothing is saved, so the number
  // of opened files stays at 1.
  EXPECT_EQ(SaveRequests.size(), 2u);
  EXPECT_EQ(opened.Urls.size(), 1u);
}

// Like closing during a recognition, but in the save job: no message, no file written and nothing
// opened afterwards.
TEST_F(FormMain, ClosingWhileSavingStopsTheJobQuietly) {
  const int progress[] = {50};
  FakeZidir_Reset(3, progress, 1, ZIDIR_OK);
  const int pages[] = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50};
  FakeZidir_ScriptPagesJob(pages, 10, ZIDIR_OK);
  vandrel::apptest::UrlRecorder opened;
  auto form = MakeForm();
  ASSERT_TRUE(form->FormCreate());
  form->show();
  ToSettings(*form);
  form->StartRecognition();
  SaveAnswer = TSaveDialogAnswer{Xdg.Path() + QStringLiteral("/scan (OCR).pdf"), 1};
  QTimer::singleShot(250, form.get(), &QWidget::close);
  Find<TMetroTile>(*form, u"AdvMetroTilePreviewCreate")->click();

  EXPECT_TRUE(Sink.Messages.empty());
  EXPECT_EQ(FakeZidir_Calls("Engine_Uninitialize"), 1);
  EXPECT_LT(FakeZidir_Calls("Ocr_ProcessPages:poll"), 10);
  EXPECT_EQ(FakeZidir_Calls("Svr_SaveToFile"), 0);
  EXPECT_TRUE(opened.Urls.empty());
}

TEST_F(FormMain, KeyboardTabsThroughTheTilesPressesThemWithEnterAndEscapeCancels) {
  FakeZidir_Reset(1, nullptr, 0, ZIDIR_OK);
  auto form = MakeForm();
  ASSERT_TRUE(form->FormCreate());
  form->show();
  QApplication::setActiveWindow(form.get());
  auto* pdf = Find<TMetroTile>(*form, u"AdvMetroTilePDF");
  auto* image = Find<TMetroTile>(*form, u"AdvMetroTileImage");

  // The start screen's first tile has the focus and shows it; Tab moves it on.
  EXPECT_TRUE(pdf->hasFocus());
  // Taken while the tile has the focus. Comparing the pixels before and after Tab shows that the
  // focus is really drawn, without fixing what it looks like.
  const QImage focused = pdf->grab().toImage();
  QTest::keyClick(pdf, Qt::Key_Tab);
  EXPECT_TRUE(image->hasFocus());
  EXPECT_NE(pdf->grab().toImage(), focused);
  // White tiles show their ring as well.
  auto* back = Find<TMetroTile>(*form, u"AdvMetroTileSettingsBack");
  // A widget on a hidden screen can't take the focus, so the settings step has to be up for this
  // comparison.
  form->ShowScreen(Find<QWidget>(*form, u"RzPanelSettings"));
  const QImage plain = back->grab().toImage();
  back->setFocus(Qt::TabFocusReason);
  EXPECT_NE(back->grab().toImage(), plain);
  form->ShowScreen(Find<QWidget>(*form, u"RzPanelStart"));

  // Enter presses the focused tile, as Space does.
  image->setFocus(Qt::TabFocusReason);
  QTest::keyClick(image, Qt::Key_Return);
  EXPECT_EQ(form->VisibleScreen()->objectName(), QStringLiteral("RzPanelImage"));
  // The new screen's first control takes the focus, so Tab goes on from there.
  EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>(*form, u"RzBmpButtonImage"));
  // Esc is the step's Cancel.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(form->VisibleScreen()->objectName(), QStringLiteral("RzPanelStart"));
  // Sent to whatever has the focus after the return, so it also checks that the start screen gave
  // the focus to a control that Space can press.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_NE(form->VisibleScreen()->objectName(), QStringLiteral("RzPanelStart"));

  // Step 2 in reading order: the languages, the seven switches, then the tiles from
  // left to right.
  ToSettings(*form);
  QWidget* w = Find<QWidget>(*form, u"FlatCheckListBoxSettingsLanguages");
  w->setFocus(Qt::TabFocusReason);
  QStringList order;
  // Ten presses for seven switches and three tiles. The language list is where the walk begins, so
  // it is not in the recorded order.
  for (int i = 0; i < 10; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order.append(QApplication::focusWidget()->objectName());
  }
  EXPECT_EQ(order, (QStringList{
                       QStringLiteral("AdvSmoothSliderSettingsBarcodes"),
                       QStringLiteral("AdvSmoothSliderSettingsSkew"),
                       QStringLiteral("AdvSmoothSliderSettingsRotation"),
                       QStringLiteral("AdvSmoothSliderSettingsNoise"),
                       QStringLiteral("AdvSmoothSliderSettingsLines"),
                       QStringLiteral("AdvSmoothSliderSettingsMixed"),
                       QStringLiteral("AdvSmoothSliderSettingsDict"),
                       QStringLiteral("AdvMetroTileSettingsCancel"),
                       QStringLiteral("AdvMetroTileSettingsBack"),
                       QStringLiteral("AdvMetroTileSettingsNext"),
                   }));

  // Symbol buttons are announced by what they do, not by their symbol or name.
  EXPECT_EQ(Find<QWidget>(*form, u"ImageHelp")->accessibleName(), QStringLiteral("Hilfe (F1)"));
  EXPECT_EQ(Find<QWidget>(*form, u"ImagePreviewUp")->accessibleName(),
            QStringLiteral("Vergrößern"));
  EXPECT_EQ(Find<QWidget>(*form, u"RzRichEditPreview")->accessibleName(),
            form->LangStrings[RecognisedTextName]);
  form->InitLanguage(QStringLiteral("en"));
  EXPECT_EQ(Find<QWidget>(*form, u"ImageClose")->accessibleName(), QStringLiteral("Close"));
  EXPECT_EQ(Find<QWidget>(*form, u"RzLabelLanguage")->accessibleName(),
            QStringLiteral("Interface language"));
}

TEST_F(FormMain, StopTileAndEscapeEndARunAndStepThreeStaysUsable) {
  // A hundred polls make the job far longer than the 300 ms after which it is stopped.
  FakeZidir_Reset(1, std::vector<int>(100, 10).data(), 100, ZIDIR_OK);
  auto form = MakeForm();
  ASSERT_TRUE(form->FormCreate());
  form->show();
  QApplication::setActiveWindow(form.get());
  ToSettings(*form);
  auto* cancel = Find<TMetroTile>(*form, u"AdvMetroTilePreviewCancel");
  auto* stop = Find<TMetroTile>(*form, u"AdvMetroTilePreviewStop");
  auto* panel = Find<QWidget>(*form, u"RzPanelOCR");
  bool sawRunning = false;
  // Runs inside StartRecognition, which is why it may capture locals by reference. The result goes
  // into a flag checked afterwards, so the test also fails if the timer never fires during the
  // run.
  QTimer::singleShot(300, form.get(), [&] {
    // While the job runs Stop stands in Cancel's place, and the step shows it is busy.
    sawRunning = stop->isVisible() && stop->isEnabled() && !cancel->isVisible() &&
                 stop->text() == form->LangStrings[StopMessage] &&
                 panel->cursor().shape() == Qt::BusyCursor;
    stop->click();
  });
  form->StartRecognition();
  EXPECT_TRUE(sawRunning);
  // A stop by the user is reported with the same text as a job the engine stopped, whereas closing
  // the window stays silent.
  EXPECT_EQ(Sink.Messages, std::vector<QString>{form->LangStrings[26]});
  EXPECT_LT(FakeZidir_Calls("Img_OCR:poll"), 10);
  EXPECT_TRUE(cancel->isVisible() && cancel->isEnabled());
  EXPECT_FALSE(stop->isVisible());
  EXPECT_NE(panel->cursor().shape(), Qt::BusyCursor);
  EXPECT_TRUE(Find<QWidget>(*form, u"AdvMetroTilePreviewBack")->isEnabled());

  // Esc does the same; Esc again after the stop is the step's Cancel.
  FakeZidir_Reset(1, std::vector<int>(100, 10).data(), 100, ZIDIR_OK);
  Sink.Messages.clear();
  Find<QAbstractButton>(*form, u"AdvMetroTilePreviewBack")->click();
  // The focus widget is looked up when the timer fires, as the focus moves once Next has changed
  // the screen.
  QTimer::singleShot(300, form.get(),
                     [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
  Find<QAbstractButton>(*form, u"AdvMetroTileSettingsNext")->click();
  EXPECT_EQ(Sink.Messages, std::vector<QString>{form->LangStrings[26]});
  EXPECT_EQ(form->VisibleScreen()->objectName(), QStringLiteral("RzPanelOCR"));
  // No job is running any more, so the same key now leaves the step.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(form->VisibleScreen()->objectName(), QStringLiteral("RzPanelStart"));
}

// Qt's own dialogs take their texts from Qt's translation files, which have to be exchanged along
// with the form's language.
TEST_F(FormMain, QtsOwnDialogTextsFollowTheInterfaceLanguage) {
  FakeZidir_Reset(1, nullptr, 0, ZIDIR_OK);
  if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                     QStringLiteral("/qtbase_de.qm"))) {
    GTEST_SKIP() << "Qt's German translations are not installed";
  }
  auto form = MakeForm();
  ASSERT_TRUE(form->FormCreate());
  // Looks the text up afresh at each call, so it shows the translators installed at that moment.
  const auto lookIn = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
  EXPECT_EQ(lookIn(), QStringLiteral("Suchen in:"));
  form->InitLanguage(QStringLiteral("en"));
  // English is the source text, so this holds only if the German translation has been taken out
  // again.
  EXPECT_EQ(lookIn(), QStringLiteral("Look in:"));
  form->InitLanguage(QStringLiteral("de"));
  EXPECT_EQ(lookIn(), QStringLiteral("Suchen in:"));
}

TEST_F(FormMain, StopDuringASaveWritesNothingAndTheStepCanSaveAgain) {
  const int progress[] = {50};
  FakeZidir_Reset(3, progress, 1, ZIDIR_OK);
  const std::vector<int> pages(100, 5);
  FakeZidir_ScriptPagesJob(pages.data(), 100, ZIDIR_OK);
  vandrel::apptest::UrlRecorder opened;
  auto form = MakeForm();
  ASSERT_TRUE(form->FormCreate());
  form->show();
  ToSettings(*form);
  form->StartRecognition();
  // Baseline after the recognition, so that the later check counts just the loads caused by the
  // stopped save.
  const int loads = FakeZidir_Calls("Img_LoadFile");
  SaveAnswer = TSaveDialogAnswer{Xdg.Path() + QStringLiteral("/scan (OCR).pdf"), 1};
  auto* stop = Find<TMetroTile>(*form, u"AdvMetroTilePreviewStop");
  QTimer::singleShot(250, form.get(), [&] {
    EXPECT_TRUE(stop->isVisible());
    stop->click();
  });
  auto* create = Find<TMetroTile>(*form, u"AdvMetroTilePreviewCreate");
  create->click();

  // A stopped save has its own text, 18, and not the 26 of a stopped recognition.
  EXPECT_EQ(Sink.Messages, std::vector<QString>{form->LangStrings[18]});
  EXPECT_LT(FakeZidir_Calls("Ocr_ProcessPages:poll"), 10);
  EXPECT_EQ(FakeZidir_Calls("Svr_SaveToFile"), 0);
  // The output object is released even though nothing was written to a file.
  EXPECT_EQ(FakeZidir_Calls("Svr_Destroy"), 1);
  EXPECT_TRUE(opened.Urls.empty());
  // The pages are loaded again and every tile is back.
  EXPECT_EQ(FakeZidir_Calls("Img_LoadFile"), loads + 1);
  EXPECT_FALSE(stop->isVisible());
  for (const char16_t* tile :
       {u"AdvMetroTilePreviewCancel", u"AdvMetroTilePreviewCreate", u"AdvMetroTilePreviewBack"}) {
    EXPECT_TRUE(Find<QWidget>(*form, tile)->isEnabled());
  }
  // Same array, but a length of 1, so this job ends after a single poll. SaveAnswer is still set
  // and supplies the same target.
  FakeZidir_ScriptPagesJob(pages.data(), 1, ZIDIR_OK);
  create->click();
  // The count covers both attempts: the stopped one added nothing, the second one added the single
  // write.
  EXPECT_EQ(FakeZidir_Calls("Svr_SaveToFile"), 1);
}
