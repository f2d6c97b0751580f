// Options: the store accepts the known paths with well-formed values and refuses
// the rest; a checked language without data fails with a text naming it.
#include <Corpus.h>

#include <cstdlib>

#include "ZidirTestSupport.h"

namespace zidir_test {
namespace {

class OptionsTest : public EngineTest {};

TEST_F(OptionsTest, PathsAndValuesAreChecked) {
  // Paths are matched with their case, and each option has its own range: -1 is accepted for
  // TextQual but refused for SimpleThr and NumKernels. SkewAngle takes 360 and refuses 361, and a
  // number with trailing letters such as 12x is refused whole. Saver/Title accepts free text.
  const struct {
    const char* path;
    const char* value;
    int expected;
  } cases[] = {
      {"Languages/German", "1", ZIDIR_OK},
      {"Languages/Hungarian", "0", ZIDIR_OK},
      {"Languages/Klingon", "1", ZIDIR_ERR_UNKNOWN_OPTION},
      {"Languages/german", "1", ZIDIR_ERR_UNKNOWN_OPTION},
      {"Languages/", "1", ZIDIR_ERR_UNKNOWN_OPTION},
      {"Languages/German", "yes", ZIDIR_ERR_BAD_OPTION_VALUE},
      {"Languages/German", "", ZIDIR_ERR_BAD_OPTION_VALUE},
      {"Zoning/FindBarcodes", "0", ZIDIR_OK},
      {"ImgAlizer/SkewAngle", "360", ZIDIR_OK},
      {"ImgAlizer/SkewAngle", "361", ZIDIR_ERR_BAD_OPTION_VALUE},
      {"ImgAlizer/SkewAngle", "12x", ZIDIR_ERR_BAD_OPTION_VALUE},
      {"ImgAlizer/Inversion", "2", ZIDIR_OK},
      {"Binarizer/SimpleThr", "255", ZIDIR_OK},
      {"Binarizer/SimpleThr", "-1", ZIDIR_ERR_BAD_OPTION_VALUE},
      {"WordAlizer/TextQual", "-1", ZIDIR_OK},
      {"ImgAlizer/ScaleFactor", "1.0", ZIDIR_OK},
      {"ImgAlizer/ScaleFactor", "0", ZIDIR_ERR_BAD_OPTION_VALUE},
      {"ImgAlizer/ScaleFactor", "1e3", ZIDIR_ERR_BAD_OPTION_VALUE},
      {"PixLines/RemoveLines", "1", ZIDIR_OK},
      {"Dictionaries/UseDictionary", "2", ZIDIR_ERR_BAD_OPTION_VALUE},
      {"Main/NumKernels", "0", ZIDIR_OK},
      {"Main/NumKernels", "4", ZIDIR_OK},
      {"Main/NumKernels", "-1", ZIDIR_ERR_BAD_OPTION_VALUE},
      {"Main/FastMode", "1", ZIDIR_OK},
      {"Saver/Title", "Any text at all", ZIDIR_OK},
      {"Main/NoSuchOption", "1", ZIDIR_ERR_UNKNOWN_OPTION},
      {"", "1", ZIDIR_ERR_UNKNOWN_OPTION},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " = " + c.value);
    EXPECT_EQ(setOption(c.path, c.value), c.expected);
  }
  // The path and value are good here, so the refusal can only come from the second argument, 1 in
  // place of the 0 used elsewhere.
  EXPECT_EQ(Cfg_SetOption(cfg_, 1, u"Languages/German", u"1"), ZIDIR_ERR_INVALID_ARGUMENT);
  // A new failure is needed before reading the error text, since the calls before it failed for
  // other reasons.
  EXPECT_EQ(setOption("Languages/German", "maybe"), ZIDIR_ERR_BAD_OPTION_VALUE);
  EXPECT_NE(lastErrorText().find("Languages/German"), std::string::npos);
}

// Tesseract reads its data folder from TESSDATA_PREFIX when it loads languages; a
// folder holding only English stands for a machine without the German data.
TEST_F(OptionsTest, MissingLanguageDataNamesTheLanguage) {
  const auto image = vandrel::testing::corpusFile("ocr/synth/en-man-p1.100dpi.png");
  VANDREL_REQUIRE_CORPUS_FILE(image);
  const char* previous = std::getenv("TESSDATA_PREFIX");
  // Copied because a later setenv may invalidate the pointer from getenv. After that, previous
  // serves only to tell whether the variable was set.
  const std::string saved = previous ? previous : "";
  const auto data = tempDir_ / "tessdata";
  std::filesystem::create_directory(data);
  // The first folder that has the English file wins. Linking that one file keeps any German or
  // Russian data beside it out of reach.
  for (const char* dir : {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tessdata"}) {
    if (std::filesystem::exists(std::filesystem::path(dir) / "eng.traineddata")) {
      std::filesystem::create_symlink(std::filesystem::path(dir) / "eng.traineddata",
                                      data / "eng.traineddata");
      break;
    }
  }
  // Skipping leaves the test here, before the environment is changed, so there is nothing to
  // restore.
  if (!std::filesystem::exists(data / "eng.traineddata")) {
    GTEST_SKIP() << "English language data not found";
  }
  setenv("TESSDATA_PREFIX", (data.string() + "/").c_str(), 1);

  ASSERT_EQ(loadFile(image), ZIDIR_OK);
  selectLanguages({"English", "German"});
  // Starting the job succeeds even though German is missing; the failure arrives as the job's
  // result in waitForJob.
  ASSERT_EQ(Img_OCR(img_, 0, 255, ZIDIR_OCR_START), ZIDIR_OK);
  EXPECT_EQ(waitForJob(), ZIDIR_ERR_LANGUAGE_DATA);
  const std::string message = lastErrorText();
  EXPECT_NE(message.find("German"), std::string::npos) << message;
  // English was selected too but its data is present, so the message must name just the language
  // that is missing.
  EXPECT_EQ(message.find("English"), std::string::npos) << message;
  // The image is still loaded after the failed job, so the answer is that it has no recognised
  // text, not that there is no image.
  EXPECT_EQ(Img_GetImgText(img_, nullptr, 0, ZIDIR_TEXT_PLAIN), ZIDIR_ERR_NOT_RECOGNIZED);

  // The same failure when the synchronous form is used, and with the only
  // language missing.
  selectLanguages({"Russian"});
  // Without a separate job to wait for, the error is the return value of the call itself.
  EXPECT_EQ(Img_OCR(img_, 0, 255, ZIDIR_OCR_SYNC), ZIDIR_ERR_LANGUAGE_DATA);
  EXPECT_NE(lastErrorText().find("Russian"), std::string::npos);

  // A variable that was unset and one that was empty both leave saved empty, so the pointer
  // decides between restoring and removing it.
  if (previous) {
    setenv("TESSDATA_PREFIX", saved.c_str(), 1);
  } else {
    unsetenv("TESSDATA_PREFIX");
  }
}

}  // namespace
}  // namespace zidir_test
