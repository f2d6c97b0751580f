// Scripted engine for the wizard's tests. Not thread-safe: the wizard makes one call
// at a time (a slow call runs on a worker thread while the window thread waits).
#include "FakeZidir.h"

#include <map>
#include <string>
#include <vector>

#include "zidir.h"

#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {

struct Script {
  int pageCount = 3;
  std::vector<int> progress;
  int finalResult = ZIDIR_OK;
  int loadResult = ZIDIR_OK;
  int pageCountResult = 0;  // 0: answer pageCount
  int width = 1200;
  int height = 1600;
  std::map<std::string, int> results;  // scripted answers of the saver operations
  int saverHandle = 5;
  std::vector<int> pagesProgress;
  int pagesFinalResult = ZIDIR_OK;
  std::u16string errorText;  // Engine_GetLastErrorText
};

struct State {
  Script script;
  int page = 0;
  int pollsLeft = 0;
  int progressIndex = 0;
  int drawWidth = 0;
  int drawHeight = 0;
  std::map<std::string, int> calls;
  std::map<std::string, std::string> options;
  std::string optionLog;
  std::string optionAnswer;
  std::string callLog;
  int pagesPollsLeft = 0;
  int pagesProgressIndex = 0;
};

State& state() {
  static State s;
  return s;
}

void count(const char* op) { ++state().calls[op]; }

std::string narrow(const ZidirChar* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) {
    out.push_back(static_cast<char>(*text));
  }
  return out;
}

std::string utf8(const ZidirChar* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) {
    char32_t c = *text;
    if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (*++text - 0xDC00);
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

template <typename... Args>
void logCall(const char* op, const Args&... args) {
  std::string line = std::string(op) + "(";
  bool first = true;
  ((line += (first ? "" : ",") + std::string(args), first = false), ...);
  state().callLog += line + ")\n";
}

std::string num(int value) { return std::to_string(value); }

// Like the engine: a running job stops.
void stopJobs() {
  if (state().pollsLeft > 0) {
    state().pollsLeft = 0;
    state().script.finalResult = ZIDIR_ERR_JOB_STOPPED;
  }
  if (state().pagesPollsLeft > 0) {
    state().pagesPollsLeft = 0;
    state().script.pagesFinalResult = ZIDIR_ERR_JOB_STOPPED;
  }
}

int result(const char* op) {
  const auto it = state().script.results.find(op);
  return it == state().script.results.end() ? ZIDIR_OK : it->second;
}

}  // namespace

FAKE_API void FakeZidir_Reset(int PageCount, const int* Progress, int ProgressCount,
                              int FinalResult) {
  state() = State{};
  state().script.pageCount = PageCount;
  state().script.progress.assign(Progress, Progress + ProgressCount);
  state().script.finalResult = FinalResult;
}
FAKE_API void FakeZidir_SetLoadResult(int Result) { state().script.loadResult = Result; }
FAKE_API void FakeZidir_SetPageCountResult(int Result) { state().script.pageCountResult = Result; }
FAKE_API void FakeZidir_SetSize(int Width, int Height) {
  state().script.width = Width;
  state().script.height = Height;
}
FAKE_API int FakeZidir_Calls(const char* Operation) { return state().calls[Operation]; }
FAKE_API int FakeZidir_Page() { return state().page; }
FAKE_API int FakeZidir_LastDrawWidth() { return state().drawWidth; }
FAKE_API int FakeZidir_LastDrawHeight() { return state().drawHeight; }
FAKE_API const char* FakeZidir_Option(const char* Path) {
  const auto it = state().options.find(Path);
  state().optionAnswer = it == state().options.end() ? std::string() : it->second;
  return state().optionAnswer.c_str();
}

FAKE_API int Engine_InitializeAdvanced(int* CfgObj, int* OcrObj, int* ImgObj) {
  count("Engine_InitializeAdvanced");
  *CfgObj = 1;
  *OcrObj = 2;
  *ImgObj = 3;
  return ZIDIR_OK;
}
FAKE_API int Engine_Uninitialize() {
  count("Engine_Uninitialize");
  stopJobs();
  return ZIDIR_OK;
}
FAKE_API int Scan_Create(int, int* ScanObj) {
  count("Scan_Create");
  *ScanObj = 4;
  return ZIDIR_OK;
}
FAKE_API int Cfg_SetOption(int, int, const ZidirChar* Path, const ZidirChar* Value) {
  count("Cfg_SetOption");
  state().options[narrow(Path)] = narrow(Value);
  state().optionLog += narrow(Path) + "=" + narrow(Value) + "\n";
  logCall("Cfg_SetOption", narrow(Path) + "=" + narrow(Value));
  return ZIDIR_OK;
}
FAKE_API int Img_LoadFile(int, const ZidirChar*) {
  count("Img_LoadFile");
  state().page = 0;
  return state().script.loadResult;
}
FAKE_API int Img_GetPageCount(int) {
  count("Img_GetPageCount");
  return state().script.pageCountResult != 0 ? state().script.pageCountResult
                                             : state().script.pageCount;
}
FAKE_API int Img_SetPage(int, int Page) {
  count("Img_SetPage");
  state().page = Page;
  return ZIDIR_OK;
}
FAKE_API int Img_GetSkewAngle(int, int* Angle) {
  count("Img_GetSkewAngle");
  if (Angle != nullptr) {
    *Angle = 0;
  }
  return result("Img_GetSkewAngle");
}
FAKE_API int Img_GetSize(int, int* Width, int* Height) {
  count("Img_GetSize");
  *Width = state().script.width;
  *Height = state().script.height;
  return ZIDIR_OK;
}
FAKE_API int Img_OCR(int, int, int, int Flags) {
  State& s = state();
  switch (Flags) {
    case ZIDIR_OCR_SYNC:
      count("Img_OCR:sync");
      return ZIDIR_OK;
    case ZIDIR_OCR_START:
      count("Img_OCR:start");
      s.pollsLeft = static_cast<int>(s.script.progress.size());
      s.progressIndex = 0;
      return ZIDIR_OK;
    case ZIDIR_OCR_POLL:
      count("Img_OCR:poll");
      if (s.pollsLeft > 0) {
        --s.pollsLeft;
        ++s.progressIndex;
        return ZIDIR_ERR_JOB_RUNNING;
      }
      return s.script.finalResult;
    case ZIDIR_OCR_PROGRESS:
      count("Img_OCR:progress");
      return s.progressIndex > 0 ? s.script.progress[s.progressIndex - 1] : 0;
    default:
      return 0x70000002;
  }
}
FAKE_API int Img_DrawToDC(int, void* DC, int, int, int Width, int Height, int) {
  count("Img_DrawToDC");
  auto* dc = static_cast<ZidirPixelBuffer*>(DC);
  state().drawWidth = Width;
  state().drawHeight = Height;
  for (int y = 0; y < dc->Height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(dc->Pixels + y * dc->Stride);
    for (int x = 0; x < dc->Width; ++x) {
      row[x] = 0xFF808080u;
    }
  }
  return ZIDIR_OK;
}
FAKE_API int Img_GetImgText(int, ZidirChar* Text, int MaxLen, int) {
  count("Img_GetImgText");
  const std::u16string text = u"Seite " + std::u16string(1, char16_t(u'1' + state().page));
  const int length = static_cast<int>(text.size());
  if (MaxLen > length && Text != nullptr) {
    text.copy(Text, text.size());
    Text[length] = 0;
  }
  return length;
}
FAKE_API int Img_Unload(int) {
  count("Img_Unload");
  stopJobs();
  return ZIDIR_OK;
}
FAKE_API int Engine_GetLastErrorText(ZidirChar* Text, int MaxLen) {
  const std::u16string& text = state().script.errorText;
  const int length = static_cast<int>(text.size());
  if (MaxLen > length && Text != nullptr) {
    text.copy(Text, text.size());
    Text[length] = 0;
  }
  return length;
}
FAKE_API void FakeZidir_SetErrorText(const char* Text) {
  state().script.errorText.assign(Text, Text + std::char_traits<char>::length(Text));
}
FAKE_API int Svr_Create(int CfgObj, int Format, int* SvrObj) {
  count("Svr_Create");
  logCall("Svr_Create", num(CfgObj), num(Format));
  const int answer = result("Svr_Create");
  if (answer == ZIDIR_OK) {
    *SvrObj = state().script.saverHandle;
  }
  return answer;
}
FAKE_API int Svr_NewDocument(int SvrObj) {
  count("Svr_NewDocument");
  logCall("Svr_NewDocument", num(SvrObj));
  return result("Svr_NewDocument");
}
FAKE_API int Svr_AddPage(int SvrObj, int ImgObj, int Flags) {
  count("Svr_AddPage");
  logCall("Svr_AddPage", num(SvrObj), num(ImgObj), num(Flags));
  return result("Svr_AddPage");
}
FAKE_API int Svr_SaveToFile(int SvrObj, const ZidirChar* FileName) {
  count("Svr_SaveToFile");
  logCall("Svr_SaveToFile", num(SvrObj), utf8(FileName));
  return result("Svr_SaveToFile");
}
FAKE_API int Svr_Destroy(int SvrObj) {
  count("Svr_Destroy");
  logCall("Svr_Destroy", num(SvrObj));
  return ZIDIR_OK;
}
FAKE_API int Ocr_ProcessPages(int ImgObj, int SvrObj, int FirstPage, int LastPage, int OcrObjCnt,
                              int Flags) {
  State& s = state();
  switch (Flags) {
    case ZIDIR_OCR_POLL:
      count("Ocr_ProcessPages:poll");
      if (s.pagesPollsLeft > 0) {
        --s.pagesPollsLeft;
        ++s.pagesProgressIndex;
        return ZIDIR_ERR_JOB_RUNNING;
      }
      return s.script.pagesFinalResult;
    case ZIDIR_OCR_PROGRESS:
      count("Ocr_ProcessPages:progress");
      return s.pagesProgressIndex > 0 ? s.script.pagesProgress[s.pagesProgressIndex - 1] : 0;
    default: {
      count("Ocr_ProcessPages:start");
      logCall("Ocr_ProcessPages", num(ImgObj), num(SvrObj), num(FirstPage), num(LastPage),
              num(OcrObjCnt), num(Flags));
      const int answer = result("Ocr_ProcessPages:start");
      if (answer == ZIDIR_OK) {
        s.pagesPollsLeft = static_cast<int>(s.script.pagesProgress.size());
        s.pagesProgressIndex = 0;
      }
      return answer;
    }
  }
}

FAKE_API void FakeZidir_SetResult(const char* Operation, int Result) {
  state().script.results[Operation] = Result;
}
FAKE_API void FakeZidir_SetSaverHandle(int Handle) { state().script.saverHandle = Handle; }
FAKE_API void FakeZidir_ScriptPagesJob(const int* Progress, int ProgressCount, int FinalResult) {
  state().script.pagesProgress.assign(Progress, Progress + ProgressCount);
  state().script.pagesFinalResult = FinalResult;
}
FAKE_API const char* FakeZidir_CallLog() { return state().callLog.c_str(); }
FAKE_API void FakeZidir_ClearCallLog() { state().callLog.clear(); }
FAKE_API const char* FakeZidir_OptionLog() { return state().optionLog.c_str(); }
