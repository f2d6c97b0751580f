// The wizard's step 3 against the real engine library on a real scanned document.
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "AppTestSupport.h"
#include "Corpus.h"
#include "TFormMain.h"

using namespace vandrel::app;

TEST(RealEngine, RecognisesTheFirstPageOfAThreePageGermanTiff) {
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
}
