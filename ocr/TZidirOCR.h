// Binding to the OCR engine library (bin/libzidir.so beside the executable).
//
// The library is opened with dlopen and every operation of zidir.h is looked up by
// its exported name. Each wrapper method forwards to the operation; when the
// library or that one operation is missing it answers ZIDIR_ERR_NOT_LOADED
// (0x70010002) without a call. Nothing here throws.
#pragma once

#include <memory>
#include <string>

#include "zidir.h"

namespace vandrel::ocr {

class TZidirOCR {
 public:
  // Remembers the file name and tries to load the library at once.
  explicit TZidirOCR(std::string dllFileName);
  ~TZidirOCR();

  TZidirOCR(const TZidirOCR&) = delete;
  TZidirOCR& operator=(const TZidirOCR&) = delete;

  const std::string& DllFileName() const { return FDllFileName; }
  // Loads the library if it is not loaded yet and resolves every operation it has.
  // Returns IsDllLoaded().
  bool TryLoadDLL();
  bool IsDllLoaded() const { return FHandle != nullptr; }
  // Whether the loaded library exports the named operation.
  bool HasOperation(const char* name) const;

  int Engine_InitializeAdvanced(int* CfgObj, int* OcrObj, int* ImgObj);
  int Engine_Uninitialize();
  int Scan_Create(int CfgObj, int* ScanObj);
  int Cfg_SetOption(int CfgObj, int BlockType, const ZidirChar* Path, const ZidirChar* Value);

  int Img_LoadFile(int ImgObj, const ZidirChar* FileName);
  int Img_GetPageCount(int ImgObj);
  int Img_SetPage(int ImgObj, int Page);
  int Img_GetSkewAngle(int ImgObj, int* Angle);
  int Img_GetSize(int ImgObj, int* Width, int* Height);
  int Img_OCR(int ImgObj, int FirstStep, int LastStep, int Flags);
  int Img_DrawToDC(int ImgObj, ZidirPixelBuffer* DC, int X, int Y, int Width, int Height,
                   int Flags);
  int Img_GetImgText(int ImgObj, ZidirChar* Text, int MaxLen, int Flags);
  int Img_Unload(int ImgObj);

  int Svr_Create(int CfgObj, int Format, int* SvrObj);
  int Svr_NewDocument(int SvrObj);
  int Svr_AddPage(int SvrObj, int ImgObj, int Flags);
  int Svr_SaveToFile(int SvrObj, const ZidirChar* FileName);
  int Svr_Destroy(int SvrObj);
  int Ocr_ProcessPages(int ImgObj, int SvrObj, int FirstPage, int LastPage, int OcrObjCnt,
                       int Flags);
  // The engine's sentence for its most recent error (two-call text pattern).
  int Engine_GetLastErrorText(ZidirChar* Text, int MaxLen);
  int Svr_GetConfidence(int SvrObj);

  // The page text by the two-call pattern: asks for the length, then for the text.
  // Returns the engine's result (the length, or an error code); Text is empty on error.
  int GetImgText(int ImgObj, int Flags, std::u16string& Text);

  // True for a result that is an engine error code (above 0x70000000).
  static constexpr bool IsError(int result) { return result > ZIDIR_ERROR_BASE; }

 private:
  struct TEntries;

  void Unload();

  std::string FDllFileName;
  void* FHandle = nullptr;
  std::unique_ptr<TEntries> FEntries;
};

}  // namespace vandrel::ocr
