#include "TZidirOCR.h"

#include <dlfcn.h>

#include <cstring>
#include <utility>

namespace vandrel::ocr {

// One function pointer per operation, named and typed as in zidir.h. A pointer stays
// null when the library lacks that operation.
struct TZidirOCR::TEntries {
  decltype(&::Engine_InitializeAdvanced) Engine_InitializeAdvanced = nullptr;
  decltype(&::Engine_Uninitialize) Engine_Uninitialize = nullptr;
  decltype(&::Scan_Create) Scan_Create = nullptr;
  decltype(&::Cfg_SetOption) Cfg_SetOption = nullptr;
  decltype(&::Img_LoadFile) Img_LoadFile = nullptr;
  decltype(&::Img_GetPageCount) Img_GetPageCount = nullptr;
  decltype(&::Img_SetPage) Img_SetPage = nullptr;
  decltype(&::Img_GetSkewAngle) Img_GetSkewAngle = nullptr;
  decltype(&::Img_GetSize) Img_GetSize = nullptr;
  decltype(&::Img_OCR) Img_OCR = nullptr;
  decltype(&::Img_DrawToDC) Img_DrawToDC = nullptr;
  decltype(&::Img_GetImgText) Img_GetImgText = nullptr;
  decltype(&::Img_Unload) Img_Unload = nullptr;
  decltype(&::Svr_Create) Svr_Create = nullptr;
  decltype(&::Svr_NewDocument) Svr_NewDocument = nullptr;
  decltype(&::Svr_AddPage) Svr_AddPage = nullptr;
  decltype(&::Svr_SaveToFile) Svr_SaveToFile = nullptr;
  decltype(&::Svr_Destroy) Svr_Destroy = nullptr;
  decltype(&::Ocr_ProcessPages) Ocr_ProcessPages = nullptr;
  decltype(&::Engine_GetLastErrorText) Engine_GetLastErrorText = nullptr;
  decltype(&::Svr_GetConfidence) Svr_GetConfidence = nullptr;
};

namespace {

template <typename F>
void resolve(void* handle, const char* name, F& entry) {
  entry = reinterpret_cast<F>(dlsym(handle, name));
}

}  // namespace

#define VANDREL_ZIDIR_OPERATIONS(X)                                                      \
  X(Engine_InitializeAdvanced)                                                           \
  X(Engine_Uninitialize)                                                                 \
  X(Scan_Create)                                                                         \
  X(Cfg_SetOption)                                                                       \
  X(Img_LoadFile)                                                                        \
  X(Img_GetPageCount)                                                                    \
  X(Img_SetPage)                                                                         \
  X(Img_GetSkewAngle)                                                                    \
  X(Img_GetSize)                                                                         \
  X(Img_OCR)                                                                             \
  X(Img_DrawToDC)                                                                        \
  X(Img_GetImgText)                                                                      \
  X(Img_Unload)                                                                          \
  X(Svr_Create)                                                                          \
  X(Svr_NewDocument)                                                                     \
  X(Svr_AddPage)                                                                         \
  X(Svr_SaveToFile)                                                                      \
  X(Svr_Destroy)                                                                         \
  X(Ocr_ProcessPages)                                                                     \
  X(Engine_GetLastErrorText)                                                             \
  X(Svr_GetConfidence)

TZidirOCR::TZidirOCR(std::string dllFileName)
    : FDllFileName(std::move(dllFileName)), FEntries(std::make_unique<TEntries>()) {
  TryLoadDLL();
}

TZidirOCR::~TZidirOCR() { Unload(); }

bool TZidirOCR::TryLoadDLL() {
  if (FHandle != nullptr) {
    return true;
  }
  // RTLD_LOCAL keeps the engine's symbols out of the global namespace, so nothing
  // else in the process can bind to them by accident.
  FHandle = dlopen(FDllFileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (FHandle == nullptr) {
    return false;
  }
#define VANDREL_RESOLVE(name) resolve(FHandle, #name, FEntries->name);
  VANDREL_ZIDIR_OPERATIONS(VANDREL_RESOLVE)
#undef VANDREL_RESOLVE
  return true;
}

bool TZidirOCR::HasOperation(const char* name) const {
#define VANDREL_HAS(op)                    \
  if (std::strcmp(name, #op) == 0) {       \
    return FEntries->op != nullptr;        \
  }
  VANDREL_ZIDIR_OPERATIONS(VANDREL_HAS)
#undef VANDREL_HAS
  return false;
}

void TZidirOCR::Unload() {
  *FEntries = TEntries{};
  if (FHandle != nullptr) {
    dlclose(FHandle);
    FHandle = nullptr;
  }
}

// Forwards to the operation when it was resolved, else answers the binding's code.
#define VANDREL_CALL(op, ...) \
  (FEntries->op != nullptr ? FEntries->op(__VA_ARGS__) : ZIDIR_ERR_NOT_LOADED)

int TZidirOCR::Engine_InitializeAdvanced(int* CfgObj, int* OcrObj, int* ImgObj) {
  return VANDREL_CALL(Engine_InitializeAdvanced, CfgObj, OcrObj, ImgObj);
}
int TZidirOCR::Engine_Uninitialize() {
  return FEntries->Engine_Uninitialize != nullptr ? FEntries->Engine_Uninitialize()
                                                  : ZIDIR_ERR_NOT_LOADED;
}
int TZidirOCR::Scan_Create(int CfgObj, int* ScanObj) {
  return VANDREL_CALL(Scan_Create, CfgObj, ScanObj);
}
int TZidirOCR::Cfg_SetOption(int CfgObj, int BlockType, const ZidirChar* Path,
                             const ZidirChar* Value) {
  return VANDREL_CALL(Cfg_SetOption, CfgObj, BlockType, Path, Value);
}
int TZidirOCR::Img_LoadFile(int ImgObj, const ZidirChar* FileName) {
  return VANDREL_CALL(Img_LoadFile, ImgObj, FileName);
}
int TZidirOCR::Img_GetPageCount(int ImgObj) { return VANDREL_CALL(Img_GetPageCount, ImgObj); }
int TZidirOCR::Img_SetPage(int ImgObj, int Page) {
  return VANDREL_CALL(Img_SetPage, ImgObj, Page);
}
int TZidirOCR::Img_GetSkewAngle(int ImgObj, int* Angle) {
  return VANDREL_CALL(Img_GetSkewAngle, ImgObj, Angle);
}
int TZidirOCR::Img_GetSize(int ImgObj, int* Width, int* Height) {
  return VANDREL_CALL(Img_GetSize, ImgObj, Width, Height);
}
int TZidirOCR::Img_OCR(int ImgObj, int FirstStep, int LastStep, int Flags) {
  return VANDREL_CALL(Img_OCR, ImgObj, FirstStep, LastStep, Flags);
}
int TZidirOCR::Img_DrawToDC(int ImgObj, ZidirPixelBuffer* DC, int X, int Y, int Width,
                            int Height, int Flags) {
  return VANDREL_CALL(Img_DrawToDC, ImgObj, DC, X, Y, Width, Height, Flags);
}
int TZidirOCR::Img_GetImgText(int ImgObj, ZidirChar* Text, int MaxLen, int Flags) {
  return VANDREL_CALL(Img_GetImgText, ImgObj, Text, MaxLen, Flags);
}
int TZidirOCR::Img_Unload(int ImgObj) { return VANDREL_CALL(Img_Unload, ImgObj); }
int TZidirOCR::Svr_Create(int CfgObj, int Format, int* SvrObj) {
  return VANDREL_CALL(Svr_Create, CfgObj, Format, SvrObj);
}
int TZidirOCR::Svr_NewDocument(int SvrObj) { return VANDREL_CALL(Svr_NewDocument, SvrObj); }
int TZidirOCR::Svr_AddPage(int SvrObj, int ImgObj, int Flags) {
  return VANDREL_CALL(Svr_AddPage, SvrObj, ImgObj, Flags);
}
int TZidirOCR::Svr_SaveToFile(int SvrObj, const ZidirChar* FileName) {
  return VANDREL_CALL(Svr_SaveToFile, SvrObj, FileName);
}
int TZidirOCR::Svr_Destroy(int SvrObj) { return VANDREL_CALL(Svr_Destroy, SvrObj); }
int TZidirOCR::Ocr_ProcessPages(int ImgObj, int SvrObj, int FirstPage, int LastPage,
                                int OcrObjCnt, int Flags) {
  return VANDREL_CALL(Ocr_ProcessPages, ImgObj, SvrObj, FirstPage, LastPage, OcrObjCnt, Flags);
}

int TZidirOCR::Engine_GetLastErrorText(ZidirChar* Text, int MaxLen) {
  return VANDREL_CALL(Engine_GetLastErrorText, Text, MaxLen);
}

int TZidirOCR::Svr_GetConfidence(int SvrObj) { return VANDREL_CALL(Svr_GetConfidence, SvrObj); }

#undef VANDREL_CALL

int TZidirOCR::GetImgText(int ImgObj, int Flags, std::u16string& Text) {
  Text.clear();
  const int length = Img_GetImgText(ImgObj, nullptr, 0, Flags);
  if (IsError(length) || length <= 0) {
    return length;
  }
  std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
  const int result = Img_GetImgText(ImgObj, buffer.data(), length + 1, Flags);
  if (IsError(result)) {
    return result;
  }
  // The engine copies at most MaxLen - 1 characters and a NUL; trust the NUL, not
  // the second answer, for where the text ends.
  buffer.resize(std::char_traits<char16_t>::length(buffer.c_str()));
  Text = std::move(buffer);
  return length;
}

}  // namespace vandrel::ocr
