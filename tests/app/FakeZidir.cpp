// Scripted engine for the wizard's tests. Not thread-safe; the wizard calls it from
// its one thread.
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
  // Like the engine: a running job stops.
  if (state().pollsLeft > 0) {
    state().pollsLeft = 0;
    state().script.finalResult = ZIDIR_ERR_JOB_STOPPED;
  }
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
  return ZIDIR_OK;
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
  return ZIDIR_OK;
}
FAKE_API int Svr_Create(int, int, int* SvrObj) {
  *SvrObj = 5;
  return ZIDIR_OK;
}
FAKE_API int Svr_NewDocument(int) { return ZIDIR_OK; }
FAKE_API int Svr_AddPage(int, int, int) { return ZIDIR_OK; }
FAKE_API int Svr_SaveToFile(int, const ZidirChar*) { return ZIDIR_OK; }
FAKE_API int Svr_Destroy(int) { return ZIDIR_OK; }
FAKE_API int Ocr_ProcessPages(int, int, int, int, int, int) { return ZIDIR_OK; }

FAKE_API const char* FakeZidir_OptionLog() { return state().optionLog.c_str(); }
