// The exported C operations. Each one validates its pointers, converts strings,
// forwards to the engine under one lock, records the error text, and never lets
// an exception cross the C boundary.
#include <allheaders.h>

#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "Engine.h"
#include "ErrorText.h"
#include "PageDrawer.h"
#include "Utf16.h"
#include "zidir.h"

using zidir::Engine;
using zidir::ErrorText;
using zidir::ImageObject;
using zidir::Status;
using zidir::statusOf;

namespace {

std::mutex& engineMutex() {
  static std::mutex mutex;
  return mutex;
}

// Owned here; created by Engine_InitializeAdvanced, destroyed by Engine_Uninitialize.
std::unique_ptr<Engine>& engineInstance() {
  static std::unique_ptr<Engine> engine;
  return engine;
}

// Silences Leptonica as soon as the library is loaded, before anything decodes.
__attribute__((constructor)) void quietLeptonica() {
  setMsgSeverity(L_SEVERITY_NONE);
}

template <typename Body>
int guarded(Body&& body) {
  const Status status = statusOf("Internal error: ", body);
  ErrorText::record(status);
  return status.code;
}

// Runs body(engine) under the lock, or answers ZIDIR_ERR_NOT_INITIALIZED.
template <typename Body>
int withEngine(Body&& body) {
  return guarded([&]() -> Status {
    const std::lock_guard lock(engineMutex());
    Engine* engine = engineInstance().get();
    if (engine == nullptr) {
      return Status::error(ZIDIR_ERR_NOT_INITIALIZED);
    }
    return body(*engine);
  });
}

template <typename Body>
int withImage(int imgObj, Body&& body) {
  return withEngine([&](Engine& engine) -> Status {
    ImageObject* image = nullptr;
    Status status = engine.image(imgObj, image);
    return status.isOk() ? body(*image) : status;
  });
}

Status missingArgument() {
  return Status::error(ZIDIR_ERR_INVALID_ARGUMENT, "A required pointer argument is NULL.");
}

Status readString(const ZidirChar* text, std::string& out) {
  if (text == nullptr) {
    return missingArgument();
  }
  if (!zidir::utf16ToUtf8(text, out)) {
    return Status::error(ZIDIR_ERR_INVALID_ARGUMENT, "A string argument is too long.");
  }
  return Status::ok();
}

}  // namespace

extern "C" {

ZIDIR_API int Engine_InitializeAdvanced(int* CfgObj, int* OcrObj, int* ImgObj) {
  return guarded([&]() -> Status {
    if (CfgObj == nullptr || OcrObj == nullptr || ImgObj == nullptr) {
      return missingArgument();
    }
    const std::lock_guard lock(engineMutex());
    auto& engine = engineInstance();
    if (!engine) {
      engine = std::make_unique<Engine>();
    }
    return engine->initialize(*CfgObj, *OcrObj, *ImgObj);
  });
}

ZIDIR_API int Engine_Uninitialize(void) {
  return guarded([&]() -> Status {
    std::unique_ptr<Engine> engine;
    {
      const std::lock_guard lock(engineMutex());
      engine = std::move(engineInstance());
    }
    if (!engine) {
      return Status::error(ZIDIR_ERR_NOT_INITIALIZED);
    }
    engine.reset();  // stops and joins every job
    return Status::ok();
  });
}

ZIDIR_API int Scan_Create(int CfgObj, int* ScanObj) {
  return withEngine([&](Engine& engine) -> Status {
    return ScanObj == nullptr ? missingArgument() : engine.createScanner(CfgObj, *ScanObj);
  });
}

ZIDIR_API int Cfg_SetOption(int CfgObj, int BlockType, const ZidirChar* Path,
                            const ZidirChar* Value) {
  return withEngine([&](Engine& engine) -> Status {
    std::string path;
    std::string value;
    Status status = readString(Path, path);
    if (status.isOk()) {
      status = readString(Value, value);
    }
    return status.isOk() ? engine.setOption(CfgObj, BlockType, path, value) : status;
  });
}

ZIDIR_API int Img_LoadFile(int ImgObj, const ZidirChar* FileName) {
  return withImage(ImgObj, [&](ImageObject& image) -> Status {
    std::string name;
    Status status = readString(FileName, name);
    return status.isOk() ? image.loadFile(name) : status;
  });
}

ZIDIR_API int Img_GetPageCount(int ImgObj) {
  return withImage(ImgObj, [&](ImageObject& image) -> Status {
    int count = 0;
    Status status = image.pageCount(count);
    return status.isOk() ? Status{count, {}} : status;
  });
}

ZIDIR_API int Img_SetPage(int ImgObj, int Page) {
  return withImage(ImgObj, [&](ImageObject& image) { return image.setPage(Page); });
}

ZIDIR_API int Img_GetSkewAngle(int ImgObj, int* Angle) {
  return withImage(ImgObj, [&](ImageObject& image) -> Status {
    return Angle == nullptr ? missingArgument() : image.skewAngle(*Angle);
  });
}

ZIDIR_API int Img_GetSize(int ImgObj, int* Width, int* Height) {
  return withImage(ImgObj, [&](ImageObject& image) -> Status {
    return Width == nullptr || Height == nullptr ? missingArgument()
                                                 : image.size(*Width, *Height);
  });
}

ZIDIR_API int Img_OCR(int ImgObj, int FirstStep, int LastStep, int Flags) {
  return withImage(ImgObj, [&](ImageObject& image) {
    return image.runSteps(FirstStep, LastStep, Flags);
  });
}

ZIDIR_API int Img_DrawToDC(int ImgObj, void* DC, int X, int Y, int Width, int Height,
                           int Flags) {
  return withImage(ImgObj, [&](ImageObject& image) -> Status {
    if (DC == nullptr) {
      return missingArgument();
    }
    if (Flags != 0) {
      return Status::error(ZIDIR_ERR_INVALID_ARGUMENT, "Img_DrawToDC takes no flags.");
    }
    const Pix* page = image.pageForDrawing();
    if (page == nullptr) {
      return Status::error(ZIDIR_ERR_NO_IMAGE);
    }
    return zidir::PageDrawer::draw(page, *static_cast<const ZidirPixelBuffer*>(DC),
                                   {X, Y, Width, Height});
  });
}

ZIDIR_API int Img_GetImgText(int ImgObj, ZidirChar* Text, int MaxLen, int Flags) {
  return withImage(ImgObj, [&](ImageObject& image) -> Status {
    if (Flags != ZIDIR_TEXT_PLAIN) {
      return Status::error(ZIDIR_ERR_INVALID_ARGUMENT, "Img_GetImgText supports flags 1 only.");
    }
    if (MaxLen < 0) {
      return Status::error(ZIDIR_ERR_INVALID_ARGUMENT, "MaxLen is negative.");
    }
    std::u16string text;
    Status status = image.text(text);
    return status.isOk() ? Status{zidir::copyText(text, Text, MaxLen), {}} : status;
  });
}

ZIDIR_API int Img_Unload(int ImgObj) {
  return withImage(ImgObj, [&](ImageObject& image) {
    image.unload();
    return Status::ok();
  });
}

ZIDIR_API int Svr_Create(int CfgObj, int Format, int* SvrObj) {
  return withEngine([&](Engine& engine) -> Status {
    if (SvrObj == nullptr) {
      return missingArgument();
    }
    *SvrObj = 0;
    return engine.createSaver(CfgObj, Format, *SvrObj);
  });
}

ZIDIR_API int Svr_NewDocument(int SvrObj) {
  return withEngine([&](Engine& engine) { return engine.newDocument(SvrObj); });
}

ZIDIR_API int Svr_AddPage(int SvrObj, int ImgObj, int Flags) {
  return withEngine([&](Engine& engine) { return engine.addPage(SvrObj, ImgObj, Flags); });
}

ZIDIR_API int Svr_SaveToFile(int SvrObj, const ZidirChar* FileName) {
  return withEngine([&](Engine& engine) -> Status {
    std::string name;
    Status status = readString(FileName, name);
    return status.isOk() ? engine.saveToFile(SvrObj, name) : status;
  });
}

ZIDIR_API int Svr_Destroy(int SvrObj) {
  return withEngine([&](Engine& engine) { return engine.destroySaver(SvrObj); });
}

ZIDIR_API int Svr_GetConfidence(int SvrObj) {
  return withEngine([&](Engine& engine) -> Status {
    int confidence = 0;
    Status status = engine.meanConfidence(SvrObj, confidence);
    return status.isOk() ? Status{confidence, {}} : status;
  });
}

ZIDIR_API int Ocr_ProcessPages(int ImgObj, int SvrObj, int FirstPage, int LastPage,
                               int OcrObjCnt, int Flags) {
  return withEngine([&](Engine& engine) {
    return engine.processPages(ImgObj, SvrObj, FirstPage, LastPage, OcrObjCnt, Flags);
  });
}

ZIDIR_API int Engine_GetLastErrorText(ZidirChar* Text, int MaxLen) {
  return guarded([&]() -> Status {
    if (MaxLen < 0) {
      return Status::error(ZIDIR_ERR_INVALID_ARGUMENT, "MaxLen is negative.");
    }
    return Status{zidir::copyText(ErrorText::current(), Text, MaxLen), {}};
  });
}

}  // extern "C"
