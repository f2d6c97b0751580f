// zidir-ocr: recognises an image file with the engine library and prints its text
// as UTF-8, pages separated by a form feed.
//
//   zidir-ocr [-l English,German] [-p all|N] [-o Path=Value ...] IMAGE
//
// Languages are the engine's English names; -p picks one 1-based page (default:
// all pages); each -o sets one engine option ("-o ImgAlizer/AutoScale=1"). Runs each page as the wizard does: prepare, start, poll.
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

std::string utf8(const std::u16string& text) {
  std::string out;
  zidir::utf16ToUtf8(text.c_str(), out);
  return out;
}

int fail(const char* operation, int code) {
  char16_t text[512];
  Engine_GetLastErrorText(text, 512);
  std::fprintf(stderr, "zidir-ocr: %s failed (0x%08X): %s\n", operation,
               static_cast<unsigned>(code), utf8(text).c_str());
  Engine_Uninitialize();
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string languages;
  std::string pageArg = "all";
  std::string file;
  std::vector<std::string> options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-l") == 0 && i + 1 < argc) {
      languages = argv[++i];
    } else if (std::strcmp(argv[i], "-p") == 0 && i + 1 < argc) {
      pageArg = argv[++i];
    } else if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      options.emplace_back(argv[++i]);
    } else {
      file = argv[i];
    }
  }
  if (file.empty()) {
    std::fprintf(stderr, "usage: zidir-ocr [-l English,German] [-p all|N] [-o Path=Value ...] IMAGE\n");
    return 2;
  }
  int cfg = 0;
  int ocr = 0;
  int img = 0;
  int rc = Engine_InitializeAdvanced(&cfg, &ocr, &img);
  if (rc > ZIDIR_ERROR_BASE) {
    return fail("Engine_InitializeAdvanced", rc);
  }
  if ((rc = zidir::tools::setLanguages(cfg, languages)) > ZIDIR_ERROR_BASE) {
    return fail("Cfg_SetOption", rc);
  }
  for (const auto& option : options) {
    if ((rc = zidir::tools::setOption(cfg, option)) > ZIDIR_ERROR_BASE) {
      return fail("Cfg_SetOption", rc);
    }
  }
  rc = Img_LoadFile(img, zidir::utf8ToUtf16(file).c_str());
  if (rc > ZIDIR_ERROR_BASE) {
    return fail("Img_LoadFile", rc);
  }
  const int pages = Img_GetPageCount(img);
  int first = 0;
  int last = pages - 1;
  if (pageArg != "all") {
    first = last = std::stoi(pageArg) - 1;
  }
  for (int page = first; page <= last; ++page) {
    if ((rc = Img_SetPage(img, page)) > ZIDIR_ERROR_BASE) {
      return fail("Img_SetPage", rc);
    }
    if ((rc = Img_OCR(img, 0, 111, ZIDIR_OCR_SYNC)) > ZIDIR_ERROR_BASE) {
      return fail("Img_OCR (prepare)", rc);
    }
    if ((rc = Img_OCR(img, 0, 255, ZIDIR_OCR_START)) > ZIDIR_ERROR_BASE) {
      return fail("Img_OCR (start)", rc);
    }
    while ((rc = Img_OCR(img, 0, 0, ZIDIR_OCR_POLL)) == ZIDIR_ERR_JOB_RUNNING) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (rc > ZIDIR_ERROR_BASE) {
      return fail("Img_OCR (poll)", rc);
    }
    const int length = Img_GetImgText(img, nullptr, 0, ZIDIR_TEXT_PLAIN);
    if (length > ZIDIR_ERROR_BASE) {
      return fail("Img_GetImgText", length);
    }
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    Img_GetImgText(img, text.data(), length + 1, ZIDIR_TEXT_PLAIN);
    text.resize(static_cast<size_t>(length));
    std::fputs(utf8(text).c_str(), stdout);
    if (page < last) {
      std::fputc('\f', stdout);
    }
  }
  Engine_Uninitialize();
  return 0;
}
