// zidir-save: recognises every page of an image file into a document with the
// engine's savers, as the wizard's save step does (Ocr_ProcessPages in the
// background, polled, then Svr_SaveToFile).
//
//   zidir-save [-l English,German] [-f FORMAT] [-o Path=Value ...] IMAGE OUTPUT
//
// FORMAT is the saver's format code 1 .. 6 (default 1, searchable PDF); -o sets
// an engine option (recognition switches, "Main/NumKernels").
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ToolOptions.h"
#include "Utf16.h"
#include "zidir.h"

namespace {

int fail(const char* what, int code) {
  std::fprintf(stderr, "zidir-save: %s failed (0x%08X)\n", what, static_cast<unsigned>(code));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string languages = "English";
  int format = 1;
  std::vector<std::string> options;
  int arg = 1;
  for (; arg + 1 < argc && argv[arg][0] == '-'; arg += 2) {
    if (std::strcmp(argv[arg], "-l") == 0) {
      languages = argv[arg + 1];
    } else if (std::strcmp(argv[arg], "-f") == 0) {
      format = std::atoi(argv[arg + 1]);
    } else if (std::strcmp(argv[arg], "-o") == 0) {
      options.emplace_back(argv[arg + 1]);
    }
  }
  if (argc - arg != 2) {
    std::fprintf(stderr, "usage: zidir-save [-l English,German] [-f 1..6] [-o Path=Value ...] IMAGE OUTPUT\n");
    return 2;
  }
  int cfg = 0, ocr = 0, img = 0, svr = 0;
  if (int r = Engine_InitializeAdvanced(&cfg, &ocr, &img); r != ZIDIR_OK) return fail("init", r);
  if (int r = zidir::tools::setLanguages(cfg, languages); r != ZIDIR_OK) return fail("languages", r);
  for (const auto& option : options) {
    if (int r = zidir::tools::setOption(cfg, option); r != ZIDIR_OK) return fail(option.c_str(), r);
  }
  Cfg_SetOption(cfg, 0, u"Saver/PDF/ImageLayer", u"0");
  Cfg_SetOption(cfg, 0, u"Saver/PDF/ImageDPI", u"0");
  Cfg_SetOption(cfg, 0, u"Saver/PDF/ImageQual", u"100");
  if (int r = Img_LoadFile(img, zidir::utf8ToUtf16(argv[arg]).c_str()); r != ZIDIR_OK) return fail("load", r);
  if (int r = Svr_Create(cfg, format, &svr); r != ZIDIR_OK) return fail("Svr_Create", r);
  Svr_NewDocument(svr);
  if (int r = Ocr_ProcessPages(img, svr, 0, -1, 0, 257); r != ZIDIR_OK) return fail("start", r);
  int result = ZIDIR_ERR_JOB_RUNNING;
  while ((result = Ocr_ProcessPages(img, 0, 0, 0, 0, 2)) == ZIDIR_ERR_JOB_RUNNING) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (result != ZIDIR_OK) return fail("Ocr_ProcessPages", result);
  if (int r = Svr_SaveToFile(svr, zidir::utf8ToUtf16(argv[arg + 1]).c_str()); r != ZIDIR_OK) {
    return fail("Svr_SaveToFile", r);
  }
  Svr_Destroy(svr);
  Engine_Uninitialize();
  return 0;
}
