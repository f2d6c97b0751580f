// zidir-save: recognises every page of an image file into a document with the
// engine's savers, as the wizard's save step does (Ocr_ProcessPages in the
// background, polled, then Svr_SaveToFile).
//
//   zidir-save [-l English,German] [-f FORMAT] IMAGE OUTPUT
//
// FORMAT is the saver's format code 1 .. 6 (default 1, searchable PDF).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "zidir.h"

namespace {

// ASCII and UTF-8 arguments, code point by code point (BMP only).
std::u16string toUtf16(const std::string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int extra = lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t cp = extra > 0 ? lead & (0x3F >> extra) : lead;
    for (int k = 1; k <= extra && i + static_cast<size_t>(k) < text.size(); ++k) {
      cp = cp << 6 | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
    }
    out += static_cast<char16_t>(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

int fail(const char* what, int code) {
  std::fprintf(stderr, "zidir-save: %s failed (0x%08X)\n", what, static_cast<unsigned>(code));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string languages = "English";
  int format = 1;
  int arg = 1;
  for (; arg + 1 < argc && argv[arg][0] == '-'; arg += 2) {
    if (std::strcmp(argv[arg], "-l") == 0) {
      languages = argv[arg + 1];
    } else if (std::strcmp(argv[arg], "-f") == 0) {
      format = std::atoi(argv[arg + 1]);
    }
  }
  if (argc - arg != 2) {
    std::fprintf(stderr, "usage: zidir-save [-l English,German] [-f 1..6] IMAGE OUTPUT\n");
    return 2;
  }
  int cfg = 0, ocr = 0, img = 0, svr = 0;
  if (int r = Engine_InitializeAdvanced(&cfg, &ocr, &img); r != ZIDIR_OK) return fail("init", r);
  for (size_t start = 0; start <= languages.size();) {
    size_t end = languages.find(',', start);
    if (end == std::string::npos) end = languages.size();
    const std::string name = "Languages/" + languages.substr(start, end - start);
    Cfg_SetOption(cfg, 0, toUtf16(name).c_str(), u"1");
    start = end + 1;
  }
  Cfg_SetOption(cfg, 0, u"Saver/PDF/ImageLayer", u"0");
  Cfg_SetOption(cfg, 0, u"Saver/PDF/ImageDPI", u"0");
  Cfg_SetOption(cfg, 0, u"Saver/PDF/ImageQual", u"100");
  if (int r = Img_LoadFile(img, toUtf16(argv[arg]).c_str()); r != ZIDIR_OK) return fail("load", r);
  if (int r = Svr_Create(cfg, format, &svr); r != ZIDIR_OK) return fail("Svr_Create", r);
  Svr_NewDocument(svr);
  if (int r = Ocr_ProcessPages(img, svr, 0, -1, 0, 257); r != ZIDIR_OK) return fail("start", r);
  int result = ZIDIR_ERR_JOB_RUNNING;
  while ((result = Ocr_ProcessPages(img, 0, 0, 0, 0, 2)) == ZIDIR_ERR_JOB_RUNNING) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (result != ZIDIR_OK) return fail("Ocr_ProcessPages", result);
  if (int r = Svr_SaveToFile(svr, toUtf16(argv[arg + 1]).c_str()); r != ZIDIR_OK) {
    return fail("Svr_SaveToFile", r);
  }
  Svr_Destroy(svr);
  Engine_Uninitialize();
  return 0;
}
