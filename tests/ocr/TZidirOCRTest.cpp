/*
 * Checks how the engine binding answers when its shared library is missing or exports only some
 * operations, and where error codes begin. A helper collects name and result pairs from the
 * wrappers, so both loading tests can compare them one by one with ZIDIR_ERR_NOT_LOADED. The build
 * has to define PARTIAL_ZIDIR_DIR and PARTIAL_ZIDIR_PATH.
 */
#include "TZidirOCR.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using vandrel::ocr::TZidirOCR;

namespace {

// Calls every wrapper once with harmless arguments and gives each result by name.
std::vector<std::pair<std::string, int>> callEveryOperation(TZidirOCR& zidir) {
  int a = 0;
  int b = 0;
  int c = 0;
  ZidirChar text[4] = {};
  ZidirPixelBuffer dc{};
  const ZidirChar* name = u"x";
  // A braced list is evaluated from left to right, so Engine_InitializeAdvanced runs first and
  // Engine_Uninitialize last.
  return {
      {"Engine_InitializeAdvanced", zidir.Engine_InitializeAdvanced(&a, &b, &c)},
      {"Scan_Create", zidir.Scan_Create(1, &a)},
      {"Cfg_SetOption", zidir.Cfg_SetOption(1, 0, name, name)},
      {"Img_LoadFile", zidir.Img_LoadFile(1, name)},
      {"Img_GetPageCount", zidir.Img_GetPageCount(1)},
      {"Img_SetPage", zidir.Img_SetPage(1, 0)},
      {"Img_GetSkewAngle", zidir.Img_GetSkewAngle(1, &a)},
      {"Img_GetSize", zidir.Img_GetSize(1, &a, &b)},
      {"Img_OCR", zidir.Img_OCR(1, 0, 255, 1)},
      {"Img_DrawToDC", zidir.Img_DrawToDC(1, &dc, 0, 0, 1, 1, 0)},
      {"Img_GetImgText", zidir.Img_GetImgText(1, text, 4, 1)},
      {"Img_Unload", zidir.Img_Unload(1)},
      {"Svr_Create", zidir.Svr_Create(1, 1, &a)},
      {"Svr_NewDocument", zidir.Svr_NewDocument(1)},
      {"Svr_AddPage", zidir.Svr_AddPage(1, 1, 256)},
      {"Svr_SaveToFile", zidir.Svr_SaveToFile(1, name)},
      {"Svr_Destroy", zidir.Svr_Destroy(1)},
      {"Ocr_ProcessPages", zidir.Ocr_ProcessPages(1, 1, 0, -1, 0, 257)},
      {"Engine_GetLastErrorText", zidir.Engine_GetLastErrorText(text, 4)},
      {"Engine_Uninitialize", zidir.Engine_Uninitialize()},
  };
}

}  // namespace

TEST(TZidirOCR, MissingLibraryAnswersNotLoadedForEveryOperation) {
  TZidirOCR zidir(std::string(PARTIAL_ZIDIR_DIR) + "/no-such-dir/libzidir.so");
  EXPECT_FALSE(zidir.IsDllLoaded());
  EXPECT_FALSE(zidir.TryLoadDLL());
  for (const auto& [op, result] : callEveryOperation(zidir)) {
    EXPECT_EQ(result, ZIDIR_ERR_NOT_LOADED) << op;
  }
  // The string starts filled, so the check for empty text proves that a failed call clears it.
  std::u16string text = u"stale";
  EXPECT_EQ(zidir.GetImgText(1, ZIDIR_TEXT_PLAIN, text), ZIDIR_ERR_NOT_LOADED);
  EXPECT_TRUE(text.empty());
}

TEST(TZidirOCR, LibraryLackingOperationsAnswersNotLoadedOnlyForThose) {
  TZidirOCR zidir(PARTIAL_ZIDIR_PATH);
  ASSERT_TRUE(zidir.IsDllLoaded());
  EXPECT_EQ(zidir.DllFileName(), PARTIAL_ZIDIR_PATH);

  int cfg = 0;
  int ocr = 0;
  int img = 0;
  EXPECT_EQ(zidir.Engine_InitializeAdvanced(&cfg, &ocr, &img), ZIDIR_OK);
  EXPECT_EQ(img, 13);
  // The partial library answers 7 only for handle 13, so this shows that the argument and the
  // result both pass through the binding.
  EXPECT_EQ(zidir.Img_GetPageCount(img), 7);
  EXPECT_TRUE(zidir.HasOperation("Img_GetPageCount"));
  EXPECT_FALSE(zidir.HasOperation("Img_OCR"));

  for (const auto& [op, result] : callEveryOperation(zidir)) {
    // These two are exported and answer for themselves. The helper passes handle 1, not 13, so
    // Img_GetPageCount gives the library's own 0x70000005.
    if (op != "Engine_InitializeAdvanced" && op != "Img_GetPageCount") {
      EXPECT_EQ(result, ZIDIR_ERR_NOT_LOADED) << op;
    }
  }
}

TEST(TZidirOCR, ErrorCodesAreResultsAboveTheBase) {
  struct Case {
    int result;
    bool error;
  };
  // The base 0x70000000 itself is no error; the first error is one above it.
  for (const Case c : {Case{0, false}, Case{100, false}, Case{0x70000000, false},
                       Case{0x70000001, true}, Case{ZIDIR_ERR_NOT_LOADED, true}}) {
    EXPECT_EQ(TZidirOCR::IsError(c.result), c.error) << std::hex << c.result;
  }
}
