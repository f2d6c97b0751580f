// zidir-ocr: recognises image files with the engine library and prints their text
// as UTF-8, pages separated by a form feed.
//
//   zidir-ocr [-l English,German] [-p all|N] [-o Path=Value ...] IMAGE
//   zidir-ocr [-o Path=Value ...] -b LIST
//
// Languages are the engine's English names; -p picks one 1-based page (default:
// all pages); each -o sets one engine option ("-o ImgAlizer/AutoScale=1"). With
// -b every line of LIST is "Languages<TAB>IMAGE<TAB>OUTPUT": all pages of each
// image are recognised with its languages and their text written to OUTPUT, in
// one process, so that loading the engine counts once for a whole set. Each page
// runs as the wizard runs it: one background run of every step, preparation
// included, polled until it ends.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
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

// Recognises pages first .. last (-1: the last page) of a loaded image into out;
// 0, or the exit status after reporting the failure.
int recognisePages(int img, int first, int last, FILE* out) {
  if (last < 0) {
    last = Img_GetPageCount(img) - 1;
  }
  int rc = ZIDIR_OK;
  for (int page = first; page <= last; ++page) {
    if ((rc = Img_SetPage(img, page)) > ZIDIR_ERROR_BASE) {
      return fail("Img_SetPage", rc);
    }
    if ((rc = Img_OCR(img, ZIDIR_STEP_FIRST, ZIDIR_STEP_LAST, ZIDIR_OCR_START)) >
        ZIDIR_ERROR_BASE) {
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
    std::fputs(utf8(text).c_str(), out);
    if (page < last) {
      std::fputc('\f', out);
    }
  }
  return 0;
}

int loadImage(int img, const std::string& file) {
  const int rc = Img_LoadFile(img, zidir::utf8ToUtf16(file).c_str());
  return rc > ZIDIR_ERROR_BASE ? fail("Img_LoadFile", rc) : 0;
}

// Every line of the list: its languages replace those of the line before.
int recogniseList(int cfg, int img, const std::string& list) {
  std::ifstream in(list);
  if (!in) {
    std::fprintf(stderr, "zidir-ocr: cannot read %s\n", list.c_str());
    Engine_Uninitialize();
    return 1;
  }
  std::string previous;
  for (std::string line; std::getline(in, line);) {
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) {
      continue;
    }
    const std::string languages = line.substr(0, tab1);
    int rc = zidir::tools::setLanguages(cfg, previous, "0");
    if (rc <= ZIDIR_ERROR_BASE) {
      rc = zidir::tools::setLanguages(cfg, languages, "1");
    }
    if (rc > ZIDIR_ERROR_BASE) {
      return fail("Cfg_SetOption", rc);
    }
    previous = languages;
    const std::string output = line.substr(tab2 + 1);
    FILE* out = std::fopen(output.c_str(), "wb");
    if (out == nullptr) {
      std::fprintf(stderr, "zidir-ocr: cannot write %s\n", output.c_str());
      Engine_Uninitialize();
      return 1;
    }
    int status = loadImage(img, line.substr(tab1 + 1, tab2 - tab1 - 1));
    if (status == 0) {
      status = recognisePages(img, 0, -1, out);
    }
    std::fclose(out);
    if (status != 0) {
      return status;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string languages;
  std::string pageArg = "all";
  std::string file;
  std::string list;
  std::vector<std::string> options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-l") == 0 && i + 1 < argc) {
      languages = argv[++i];
    } else if (std::strcmp(argv[i], "-p") == 0 && i + 1 < argc) {
      pageArg = argv[++i];
    } else if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      options.emplace_back(argv[++i]);
    } else if (std::strcmp(argv[i], "-b") == 0 && i + 1 < argc) {
      list = argv[++i];
    } else {
      file = argv[i];
    }
  }
  if (file.empty() == list.empty()) {
    std::fprintf(stderr,
                 "usage: zidir-ocr [-l English,German] [-p all|N] [-o Path=Value ...] IMAGE\n"
                 "       zidir-ocr [-o Path=Value ...] -b LIST\n");
    return 2;
  }
  int cfg = 0;
  int ocr = 0;
  int img = 0;
  int rc = Engine_InitializeAdvanced(&cfg, &ocr, &img);
  if (rc > ZIDIR_ERROR_BASE) {
    return fail("Engine_InitializeAdvanced", rc);
  }
  for (const auto& option : options) {
    if ((rc = zidir::tools::setOption(cfg, option)) > ZIDIR_ERROR_BASE) {
      return fail("Cfg_SetOption", rc);
    }
  }
  int status = 0;
  if (!list.empty()) {
    status = recogniseList(cfg, img, list);
  } else if ((rc = zidir::tools::setLanguages(cfg, languages)) > ZIDIR_ERROR_BASE) {
    return fail("Cfg_SetOption", rc);
  } else if ((status = loadImage(img, file)) == 0) {
    const int page = pageArg == "all" ? -1 : std::stoi(pageArg) - 1;
    status = recognisePages(img, page < 0 ? 0 : page, page, stdout);
  }
  if (status == 0) {
    Engine_Uninitialize();
  }
  return status;
}
