// The wizard's step 3 and its save tile against the real engine library on a real
// scanned document.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "AppTestSupport.h"
#include "Corpus.h"
#include "TFormMain.h"
#include "TMetroTile.h"
#include "TPanelPDF.h"
#include "TRecognitionRun.h"
#include "UrlRecorder.h"

using namespace vandrel::app;

namespace {

// The text poppler's pdftotext finds on one page of a PDF.
QString pdfPageText(const QString& file, int page) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                   QString::number(page), file, QStringLiteral("-")});
  EXPECT_TRUE(pdftotext.waitForFinished(60000));
  EXPECT_EQ(pdftotext.exitCode(), 0) << pdftotext.readAllStandardError().toStdString();
  return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

}  // namespace

TEST(RealEngine, RecognisesAThreePageTiffAndSavesEveryPageAsSearchablePdf) {
  const std::filesystem::path tiff =
      vandrel::testing::corpusFile("ocr/synth/multipage-de-fr-ru-g4.tif");
  VANDREL_REQUIRE_CORPUS_FILE(tiff);
  const std::filesystem::path engine(ZIDIR_PATH);
  if (!std::filesystem::exists(engine)) {
    GTEST_SKIP() << "engine library not built";
  }

  vandrel::apptest::PrivateXdgFolders xdg;
  vandrel::apptest::CapturingSink sink;
  TFormMainOptions options;
  options.ProgramDir = xdg.Path();
  vandrel::apptest::InstallLanguageFiles(xdg.Path());
  options.EngineFile = QString::fromStdString(engine.string());
  options.SystemLocale = QLocale(QLocale::German, QLocale::Germany);
  options.Messages = &sink;
  const QTemporaryDir out;
  const QString target = out.path() + QStringLiteral("/Handbuch (OCR).pdf");
  options.SaveDialog = [&](const TSaveDialogRequest&) {
    return std::optional<TSaveDialogAnswer>(TSaveDialogAnswer{target, 1});
  };
  TFormMain form(options);
  ASSERT_TRUE(form.FormCreate());
  form.show();

  ASSERT_TRUE(form.OpenImage(QString::fromStdString(tiff.string())));
  form.StartRecognition();

  EXPECT_EQ(sink.Messages, std::vector<QString>{});
  auto* spinner = form.findChild<QSpinBox*>(QStringLiteral("RzSpinnerPreviewPage"));
  ASSERT_NE(spinner, nullptr);
  EXPECT_EQ(spinner->maximum(), 3);
  EXPECT_TRUE(spinner->isEnabled());
  const QString text =
      form.findChild<QPlainTextEdit*>(QStringLiteral("RzRichEditPreview"))->toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("Handbuchseite"))) << text.left(300).toStdString();
  // The preview shows the page: not every pixel is the white of an empty area.
  ASSERT_FALSE(form.bmp.isNull());
  bool inked = false;
  for (int y = 0; y < form.bmp.height() && !inked; ++y) {
    for (int x = 0; x < form.bmp.width() && !inked; ++x) {
      inked = qGray(form.bmp.pixel(x, y)) < 128;
    }
  }
  EXPECT_TRUE(inked);

  // Saved as a searchable PDF, every page goes through the engine's workers although
  // only the first was recognised for the preview.
  vandrel::apptest::UrlRecorder opened;
  form.findChild<TMetroTile*>(QStringLiteral("AdvMetroTilePreviewCreate"))->click();
  EXPECT_EQ(sink.Messages, std::vector<QString>{});
  ASSERT_TRUE(QFileInfo(target).isFile());
  EXPECT_EQ(opened.Urls, std::vector<QUrl>{QUrl::fromLocalFile(target)});
  EXPECT_TRUE(form.findChild<QLabel*>(QStringLiteral("RzPanelSuccess"))->isVisible());
  for (int page = 1; page <= 3; ++page) {
    const QString pageText = pdfPageText(target, page).simplified();
    EXPECT_GT(pageText.size(), 100) << "page " << page << ": " << pageText.toStdString();
  }
  EXPECT_TRUE(pdfPageText(target, 1).contains(QStringLiteral("Handbuchseite")));
}

TEST(RealEngine, ScannedPdfComesBackSearchableWithTheScansOwnPixels) {
  const std::filesystem::path pdf =
      vandrel::testing::corpusFile("ocr/synth/scan-ru-tr-2pages-g4.pdf");
  VANDREL_REQUIRE_CORPUS_FILE(pdf);
  const std::filesystem::path engine(ZIDIR_PATH);
  if (!std::filesystem::exists(engine)) {
    GTEST_SKIP() << "engine library not built";
  }
  vandrel::apptest::PrivateXdgFolders xdg;
  vandrel::apptest::CapturingSink sink;
  TFormMainOptions options;
  options.ProgramDir = xdg.Path();
  vandrel::apptest::InstallLanguageFiles(xdg.Path());
  options.EngineFile = QString::fromStdString(engine.string());
  options.SystemLocale = QLocale(QLocale::German, QLocale::Germany);
  options.Messages = &sink;
  const QTemporaryDir out;
  const QString target = out.path() + QStringLiteral("/scan (OCR).pdf");
  options.SaveDialog = [&](const TSaveDialogRequest&) {
    return std::optional<TSaveDialogAnswer>(TSaveDialogAnswer{target, 1});
  };
  TFormMain form(options);
  ASSERT_TRUE(form.FormCreate());
  form.show();

  form.findChild<TMetroTile*>(QStringLiteral("AdvMetroTilePDF"))->click();
  ASSERT_TRUE(form.PanelPDF().OpenDocument(QString::fromStdString(pdf.string())));
  form.findChild<TMetroTile*>(QStringLiteral("AdvMetroTilePDFNext"))->click();
  ASSERT_EQ(form.VisibleScreen()->objectName(), QStringLiteral("RzPanelSettings"));
  form.StartRecognition();
  vandrel::apptest::UrlRecorder opened;
  form.findChild<TMetroTile*>(QStringLiteral("AdvMetroTilePreviewCreate"))->click();
  EXPECT_EQ(sink.Messages, std::vector<QString>{});
  ASSERT_TRUE(QFileInfo(target).isFile());
  for (int page = 1; page <= 2; ++page) {
    EXPECT_GT(pdfPageText(target, page).simplified().size(), 100) << "page " << page;
  }
  // Each page image is the scan's 2480 x 3508, not a 100 dpi copy.
  QProcess pdfimages;
  pdfimages.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), target});
  ASSERT_TRUE(pdfimages.waitForFinished(60000));
  const QStringList lines = QString::fromUtf8(pdfimages.readAllStandardOutput())
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                .mid(2);
  ASSERT_EQ(lines.size(), 2);
  for (const QString& line : lines) {
    const QStringList fields = line.simplified().split(QLatin1Char(' '));
    EXPECT_EQ(fields.value(3), QStringLiteral("2480")) << line.toStdString();
    EXPECT_EQ(fields.value(4), QStringLiteral("3508")) << line.toStdString();
  }
}

namespace {

// A wizard on the real engine with German texts and English text recognition.
class RealWizard {
 public:
  RealWizard() {
    vandrel::apptest::InstallLanguageFiles(Xdg.Path());
    TFormMainOptions options;
    options.ProgramDir = Xdg.Path();
    options.EngineFile = QStringLiteral(ZIDIR_PATH);
    options.SystemLocale = QLocale(QLocale::German, QLocale::Germany);
    options.Messages = &Sink;
    Form = std::make_unique<TFormMain>(options);
  }

  bool Start(const QString& picture) {
    if (!Form->FormCreate()) {
      return false;
    }
    Form->show();
    Form->findChild<TMetroTile*>(QStringLiteral("AdvMetroTileImage"))->click();
    if (!Form->OpenImage(picture)) {
      return false;
    }
    Form->findChild<TMetroTile*>(QStringLiteral("AdvMetroTileImageNext"))->click();
    auto* languages =
        Form->findChild<QListWidget*>(QStringLiteral("FlatCheckListBoxSettingsLanguages"));
    for (int i = 0; i < languages->count(); ++i) {
      languages->item(i)->setCheckState(i == 3 ? Qt::Checked : Qt::Unchecked);
    }
    return true;
  }

  TMetroTile* Tile(const char* name) const {
    return Form->findChild<TMetroTile*>(QLatin1String(name));
  }

  vandrel::apptest::PrivateXdgFolders Xdg;
  vandrel::apptest::CapturingSink Sink;
  std::unique_ptr<TFormMain> Form;
};

bool engineBuilt() {
  return std::filesystem::exists(std::filesystem::path(ZIDIR_PATH));
}

}  // namespace

// The engine prepares and recognises a 300 dpi page on its own threads, so the
// window keeps handling events all through: a 10 ms timer never waits long.
TEST(RealEngine, WindowAnswersWithin100MsAllThroughARecognition) {
  const std::filesystem::path page = vandrel::testing::corpusFile("ocr/synth/en-gpl-p1.300dpi.png");
  VANDREL_REQUIRE_CORPUS_FILE(page);
  if (!engineBuilt()) {
    GTEST_SKIP() << "engine library not built";
  }
  RealWizard wizard;
  ASSERT_TRUE(wizard.Start(QString::fromStdString(page.string())));

  QElapsedTimer clock;
  qint64 last = 0;
  qint64 longest = 0;
  QTimer ticker;
  ticker.setInterval(10);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    longest = std::max(longest, clock.elapsed() - last);
    last = clock.elapsed();
  });
  ticker.start();
  clock.start();
  wizard.Form->StartRecognition();
  longest = std::max(longest, clock.elapsed() - last);
  const qint64 total = clock.elapsed();
  ticker.stop();

  EXPECT_EQ(wizard.Sink.Messages, std::vector<QString>{});
  EXPECT_TRUE(wizard.Form->findChild<QPlainTextEdit*>(QStringLiteral("RzRichEditPreview"))
                  ->toPlainText()
                  .contains(QStringLiteral("GNU")));
  std::printf("recognition took %lld ms; longest event-loop gap %lld ms\n",
              static_cast<long long>(total), static_cast<long long>(longest));
  EXPECT_LT(longest, 100);
}

// How soon a stop must land. Under AddressSanitizer the engine's own preparation
// steps run about twice as slow, and so does the wait for their next checkpoint.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kStopLimitMs = 1000;
#else
constexpr qint64 kStopLimitMs = 500;
#endif

// Stop ends the job within half a second (uninstrumented), whether the engine is still preparing
// the page or already reading its words, and step 3 can recognise the page again.
// (During the recogniser's layout analysis, between the two, the engine can only
// stop once that analysis is done.)
TEST(RealEngine, StopEndsARunWithinHalfASecondAndTheStepStaysUsable) {
  const std::filesystem::path page =
      vandrel::testing::corpusFile("ocr/synth/en-gpl-p1.300dpi.png");
  VANDREL_REQUIRE_CORPUS_FILE(page);
  if (!engineBuilt()) {
    GTEST_SKIP() << "engine library not built";
  }
  RealWizard wizard;
  ASSERT_TRUE(wizard.Start(QString::fromStdString(page.string())));
  TMetroTile* stop = wizard.Tile("AdvMetroTilePreviewStop");
  for (const bool reading : {false, true}) {
    SCOPED_TRACE(reading ? "reading" : "preparing");
    wizard.Sink.Messages.clear();
    // Stop is pressed 200 ms after the job has started (when the tile shows), or
    // once the gauge shows that words are being read.
    QElapsedTimer sinceStart;
    QElapsedTimer sinceStop;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!sinceStart.isValid() && stop->isVisible()) {
        sinceStart.start();
      }
      const bool due = reading ? wizard.Form->Run().State().GaugePosition > 25
                               : sinceStart.isValid() && sinceStart.elapsed() >= 200;
      if (due && !sinceStop.isValid()) {
        sinceStop.start();
        stop->click();
      }
    });
    watch.start();
    wizard.Form->StartRecognition();
    watch.stop();
    ASSERT_TRUE(sinceStop.isValid());
    const qint64 took = sinceStop.elapsed();
    std::printf("stopped while %s in %lld ms\n", reading ? "reading" : "preparing",
                static_cast<long long>(took));
    EXPECT_LT(took, kStopLimitMs);
    EXPECT_EQ(wizard.Sink.Messages, std::vector<QString>{wizard.Form->LangStrings[26]});
    EXPECT_TRUE(wizard.Tile("AdvMetroTilePreviewCancel")->isEnabled());
    EXPECT_TRUE(wizard.Tile("AdvMetroTilePreviewBack")->isEnabled());
    EXPECT_FALSE(wizard.Tile("AdvMetroTilePreviewCreate")->isEnabled());
    wizard.Tile("AdvMetroTilePreviewBack")->click();
  }
  // The page is there again: the next run reads it to the end.
  wizard.Sink.Messages.clear();
  wizard.Form->StartRecognition();
  EXPECT_EQ(wizard.Sink.Messages, std::vector<QString>{});
  EXPECT_TRUE(wizard.Tile("AdvMetroTilePreviewCreate")->isEnabled());

  // Closing the window during a run is as quick, and quiet.
  wizard.Tile("AdvMetroTilePreviewBack")->click();
  qint64 closing = -1;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (closing < 0 && wizard.Form->Run().State().GaugePosition > 25) {
      QElapsedTimer clock;
      clock.start();
      wizard.Form->close();
      closing = clock.elapsed();
    }
  });
  watch.start();
  wizard.Form->StartRecognition();
  watch.stop();
  std::printf("closed during a run in %lld ms\n", static_cast<long long>(closing));
  EXPECT_GE(closing, 0);
  EXPECT_LT(closing, kStopLimitMs);
  EXPECT_EQ(wizard.Sink.Messages, std::vector<QString>{});
}

// A JPEG cut off in its data still shows in step 1, as far as it goes; the engine
// refuses it, says why in words, and the user can go back.
TEST(RealEngine, TruncatedJpegIsReportedWithTheEnginesReasonAndBackWorks) {
  const std::filesystem::path jpeg =
      vandrel::testing::corpusFile("ocr/synth/pl-man-p1.scanlike-rot3.jpg");
  VANDREL_REQUIRE_CORPUS_FILE(jpeg);
  if (!engineBuilt()) {
    GTEST_SKIP() << "engine library not built";
  }
  RealWizard wizard;
  QFile whole(QString::fromStdString(jpeg.string()));
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QString cut = wizard.Xdg.Path() + QStringLiteral("/cut.jpg");
  QFile out(cut);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(whole.read(whole.size() / 2));
  out.close();
  ASSERT_TRUE(wizard.Start(cut));

  wizard.Form->StartRecognition();
  ASSERT_EQ(wizard.Sink.Messages.size(), 1u);
  const QString message = wizard.Sink.Messages.front();
  const QString head = wizard.Form->LangStrings[30] + QStringLiteral(" Img_LoadFile (1879048199)");
  EXPECT_TRUE(message.startsWith(head + QStringLiteral("\n\n"))) << message.toStdString();
  EXPECT_GT(message.size(), head.size() + 10) << message.toStdString();
  EXPECT_FALSE(wizard.Tile("AdvMetroTilePreviewCreate")->isEnabled());
  ASSERT_TRUE(wizard.Tile("AdvMetroTilePreviewBack")->isEnabled());
  wizard.Tile("AdvMetroTilePreviewBack")->click();
  EXPECT_EQ(wizard.Form->VisibleScreen()->objectName(), QStringLiteral("RzPanelSettings"));
}
