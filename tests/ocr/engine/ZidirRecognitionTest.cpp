// Recognition on real pages: accuracy against ground truth, every page of a
// multi-page TIFF, the start/poll/progress protocol, and stopping a running job.
#include <Corpus.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "ZidirTestSupport.h"

namespace zidir_test {
namespace {

using vandrel::testing::corpusFile;

class RecognitionTest : public EngineTest {};

// Clean 300 dpi pages are read almost perfectly; the first page runs in the
// background exactly as the wizard drives it, the second synchronously.
TEST_F(RecognitionTest, CleanPagesMatchTheirGroundTruth) {
  const struct {
    const char* image;
    const char* truth;
    const char* language;
    bool background;
  } cases[] = {
      {"ocr/synth/en-man-p1.300dpi.png", "ocr/synth/en-man-p1.gt.txt", "English", true},
      {"ocr/synth/de-cp-p1.300dpi.png", "ocr/synth/de-cp-p1.gt.txt", "German", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    VANDREL_REQUIRE_CORPUS_FILE(corpusFile(c.image));
    selectLanguages({c.language});
    ASSERT_EQ(loadFile(corpusFile(c.image)), ZIDIR_OK);
    ASSERT_EQ(Img_OCR(img_, 0, 111, ZIDIR_OCR_SYNC), ZIDIR_OK);
    if (c.background) {
      ASSERT_EQ(Img_OCR(img_, 0, 255, ZIDIR_OCR_START), ZIDIR_OK);
      EXPECT_EQ(Img_OCR(img_, 0, 0, ZIDIR_OCR_POLL), ZIDIR_ERR_JOB_RUNNING);
      EXPECT_EQ(Img_SetPage(img_, 0), ZIDIR_ERR_BUSY);
      EXPECT_EQ(Img_GetImgText(img_, nullptr, 0, ZIDIR_TEXT_PLAIN), ZIDIR_ERR_BUSY);
      EXPECT_EQ(Img_OCR(img_, 0, 255, ZIDIR_OCR_START), ZIDIR_ERR_BUSY);
      int last = 0;
      int result = ZIDIR_ERR_JOB_RUNNING;
      bool sawProgress = false;
      while ((result = Img_OCR(img_, 0, 0, ZIDIR_OCR_POLL)) == ZIDIR_ERR_JOB_RUNNING) {
        const int progress = Img_OCR(img_, 0, 0, ZIDIR_OCR_PROGRESS);
        ASSERT_GE(progress, last);
        ASSERT_LE(progress, 100);
        sawProgress = sawProgress || (progress > 0 && progress < 100);
        last = progress;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      EXPECT_EQ(result, ZIDIR_OK);
      EXPECT_TRUE(sawProgress);
      EXPECT_EQ(Img_OCR(img_, 0, 0, ZIDIR_OCR_PROGRESS), 100);
      EXPECT_EQ(Img_OCR(img_, 0, 0, ZIDIR_OCR_POLL), ZIDIR_OK);  // the result stays
    } else {
      ASSERT_EQ(Img_OCR(img_, 0, 255, ZIDIR_OCR_SYNC), ZIDIR_OK);
    }
    const std::string text = pageText();
    const double rate = characterErrorRate(text, readText(corpusFile(c.truth)));
    EXPECT_LE(rate, 0.02) << text;
    std::printf("%s: character error rate %.4f\n", c.image, rate);
  }
}

// With a core to spare, a page is read in two parts at once; the words are the
// ones a single recogniser reads, in the same order.
TEST_F(RecognitionTest, APageSharedByTwoRecognisersReadsAsWithOne) {
  const auto image = corpusFile("ocr/synth/en-man-p1.300dpi.png");
  VANDREL_REQUIRE_CORPUS_FILE(image);
  selectLanguages({"English"});
  ASSERT_EQ(loadFile(image), ZIDIR_OK);
  std::string texts[2];
  for (const int threads : {1, 2}) {
    ASSERT_EQ(setOption("Main/NumKernels", std::to_string(threads)), ZIDIR_OK);
    ASSERT_EQ(Img_OCR(img_, 0, 255, ZIDIR_OCR_SYNC), ZIDIR_OK);
    texts[threads - 1] = pageText();
  }
  EXPECT_GT(texts[0].size(), 1000u);
  EXPECT_EQ(texts[1], texts[0]);
}

TEST_F(RecognitionTest, EveryPageOfAMultiPageTiffIsRecognised) {
  const auto image = corpusFile("ocr/synth/multipage-de-fr-ru-g4.tif");
  VANDREL_REQUIRE_CORPUS_FILE(image);
  ASSERT_EQ(loadFile(image), ZIDIR_OK);
  ASSERT_EQ(Img_GetPageCount(img_), 3);
  const std::vector<std::string> languages[] = {{"German"}, {"French"}, {"Russian", "English"}};
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    selectLanguages(languages[page]);
    ASSERT_EQ(Img_SetPage(img_, page), ZIDIR_OK);
    EXPECT_EQ(Img_GetImgText(img_, nullptr, 0, ZIDIR_TEXT_PLAIN), ZIDIR_ERR_NOT_RECOGNIZED);
    ASSERT_EQ(Img_OCR(img_, 0, 255, ZIDIR_OCR_SYNC), ZIDIR_OK);
    const auto truth = corpusFile("ocr/synth/multipage-de-fr-ru-g4.p" +
                                  std::to_string(page + 1) + ".gt.txt");
    const std::string text = pageText();
    const double rate = characterErrorRate(text, readText(truth));
    EXPECT_LE(rate, 0.03) << text;
    std::printf("page %d: character error rate %.4f\n", page + 1, rate);
  }
}

// A background run prepares the page on the job's thread too: the caller gets the
// decoded page to draw at once, the prepared one when the job is done, and the
// preparation is the first part of the progress.
TEST_F(RecognitionTest, ABackgroundRunPreparesThePageOnItsOwnThread) {
  const auto image = corpusFile("ocr/synth/de-cp-p1.rot+1.5.png");
  VANDREL_REQUIRE_CORPUS_FILE(image);
  selectLanguages({"German"});
  setOption("ImgAlizer/SkewAngle", "360");
  ASSERT_EQ(loadFile(image), ZIDIR_OK);
  int decodedWidth = 0;
  int height = 0;
  ASSERT_EQ(Img_GetSize(img_, &decodedWidth, &height), ZIDIR_OK);

  ASSERT_EQ(Img_OCR(img_, 0, 255, ZIDIR_OCR_START), ZIDIR_OK);
  int angle = 0;
  EXPECT_EQ(Img_GetSkewAngle(img_, &angle), ZIDIR_ERR_NOT_PREPARED);
  int width = 0;
  EXPECT_EQ(Img_GetSize(img_, &width, &height), ZIDIR_OK);
  EXPECT_EQ(width, decodedWidth);
  bool sawPreparation = false;
  bool sawReading = false;
  while (Img_OCR(img_, 0, 0, ZIDIR_OCR_POLL) == ZIDIR_ERR_JOB_RUNNING) {
    const int progress = Img_OCR(img_, 0, 0, ZIDIR_OCR_PROGRESS);
    sawPreparation = sawPreparation || progress < 20;
    sawReading = sawReading || progress > 20;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(Img_OCR(img_, 0, 0, ZIDIR_OCR_POLL), ZIDIR_OK);
  EXPECT_TRUE(sawPreparation);
  EXPECT_TRUE(sawReading);
  // The page the job prepared is kept: its skew can be asked for now.
  ASSERT_EQ(Img_GetSkewAngle(img_, &angle), ZIDIR_OK);
  EXPECT_NEAR(angle, 150, 30);
  EXPECT_GT(pageText().size(), 500u);
}

// Unloading the image or uninitialising the engine during a run stops the job
// through the recogniser's cancel check, waits for its thread, and leaks nothing.
TEST_F(RecognitionTest, AJobStopsCleanlyWhenItsImageGoes) {
  const auto image = corpusFile("ocr/synth/en-gpl-p1.300dpi.png");
  VANDREL_REQUIRE_CORPUS_FILE(image);
  ASSERT_EQ(loadFile(image), ZIDIR_OK);
  // At once, while the page is prepared, and once the recogniser reads it (the job
  // reports 30 %, beyond the fifth that preparing takes).
  for (const int waitMs : {0, 300, -1}) {
    SCOPED_TRACE(waitMs);
    ASSERT_EQ(Img_OCR(img_, 0, 255, ZIDIR_OCR_START), ZIDIR_OK);
    if (waitMs >= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    }
    while (waitMs < 0 && Img_OCR(img_, 0, 0, ZIDIR_OCR_PROGRESS) <= 30) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(Img_Unload(img_), ZIDIR_OK);
    EXPECT_EQ(Img_OCR(img_, 0, 0, ZIDIR_OCR_POLL), ZIDIR_ERR_JOB_STOPPED);
    EXPECT_EQ(Img_GetPageCount(img_), ZIDIR_ERR_NO_IMAGE);
    ASSERT_EQ(loadFile(image), ZIDIR_OK);
    EXPECT_EQ(Img_OCR(img_, 0, 0, ZIDIR_OCR_POLL), ZIDIR_ERR_NO_JOB);
  }
  ASSERT_EQ(Img_OCR(img_, 0, 255, ZIDIR_OCR_START), ZIDIR_OK);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_EQ(Engine_Uninitialize(), ZIDIR_OK);
  ASSERT_EQ(Engine_InitializeAdvanced(&cfg_, &ocr_, &img_), ZIDIR_OK);  // for TearDown
}

}  // namespace
}  // namespace zidir_test
