#include "OcrBatch.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "OcrProgress.h"
#include "RenderTiff.h"
#include "TSaverFormats.h"
#include "TZidirOCR.h"
#include "UsableCores.h"
#include "Utf16.h"

namespace vandrel::tools {

namespace {

using ocr::TZidirOCR;
namespace fs = std::filesystem;

// Ocr_ProcessPages: recognise the pages on the engine's worker threads.
constexpr int PagesInBackground = 257;
constexpr auto PollInterval = std::chrono::milliseconds(20);

std::u16string engineText(const std::string& utf8) {
  return zidir::utf8ToUtf16(utf8);
}

// PDF files start with "%PDF-" within their first kilobyte (ISO 32000-1 7.5.2 allows
// leading garbage that readers skip).
bool isPdf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string head(1024, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  return head.find("%PDF-") != std::string::npos;
}

// A private folder (mode 0700) for the pages of a PDF; removed with its content.
class TTempFolder {
 public:
  TTempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vandrel-ocr-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) {
      FPath = pattern;
    }
  }
  ~TTempFolder() {
    if (!FPath.empty()) {
      std::error_code ignored;
      fs::remove_all(FPath, ignored);
    }
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

// The PDF stack keeps caches shared by its documents: one conversion at a time.
std::mutex& pdfConversion() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

struct TOcrBatch::TEngineObjects {
  int Cfg = 0;
  int Ocr = 0;
  int Img = 0;
};

TOcrBatch::TOcrBatch(ocr::TZidirOCR& engine,
                     const app::TRecognitionOptions& options,
                     const TOcrCommand& command,
                     TOcrProgress& progress,
                     const std::atomic<bool>& interrupted)
    : FEngine(engine),
      FOptions(options),
      FCommand(command),
      FProgress(progress),
      FInterrupted(interrupted) {}

void TOcrBatch::Share(int jobs, int count, int& workers, int& recognisersPerFile) {
  jobs = std::max(jobs, 1);
  workers = std::clamp(count, 1, jobs);
  recognisersPerFile = std::max(jobs / workers, 1);
}

std::vector<TOcrFileResult> TOcrBatch::Run(const std::vector<TOcrFile>& files,
                                           const TFinished& finished) {
  FFinished = &finished;
  std::vector<TOcrFileResult> results(files.size());
  const int jobs = FCommand.Jobs > 0 ? FCommand.Jobs : zidir::usableCores();
  int workers = 1;
  int recognisers = 1;
  Share(jobs, static_cast<int>(files.size()), workers, recognisers);
  std::atomic<size_t> next{0};
  std::vector<std::thread> threads;
  for (int i = 1; i < workers; ++i) {
    threads.emplace_back([&] { Work(files, results, next, recognisers); });
  }
  Work(files, results, next, recognisers);
  for (std::thread& thread : threads) {
    thread.join();
  }
  return results;
}

void TOcrBatch::Work(const std::vector<TOcrFile>& files,
                     std::vector<TOcrFileResult>& results,
                     std::atomic<size_t>& next,
                     int recognisers) {
  TEngineObjects objects;
  const int started = FEngine.Engine_InitializeAdvanced(&objects.Cfg, &objects.Ocr, &objects.Img);
  if (!TZidirOCR::IsError(started)) {
    FOptions.ApplyToEngine(FEngine, objects.Cfg);
    app::TRecognitionOptions::ApplyPageScale(FEngine, objects.Cfg);
    for (const app::TSaverOption& option : app::SaverFormatOptions(FCommand.Format)) {
      FEngine.Cfg_SetOption(objects.Cfg, 0, option.Path, option.Value);
    }
  }
  for (size_t i = next++; i < files.size(); i = next++) {
    TOcrFileResult& result = results[i];
    if (FInterrupted.load()) {
      result.Interrupted = true;
      result.Error = "interrupted";
    } else if (TZidirOCR::IsError(started)) {
      result.Error = Reason(started);
    } else {
      // The pages of a PDF live here until the engine has let go of them.
      const TTempFolder temp;
      result = Recognise(objects, files[i], recognisers, temp.Path());
      FEngine.Img_Unload(objects.Img);
    }
    if (result.Pages == 0) {
      FProgress.FileSkipped();
    }
    (*FFinished)(files[i], result);
  }
}

std::string TOcrBatch::Load(TEngineObjects& objects,
                            const std::string& input,
                            const std::string& tempDir) {
  std::string image = input;
  if (isPdf(input)) {
    if (tempDir.empty()) {
      return "no temporary folder for the PDF's pages";
    }
    image = tempDir + "/pages.tiff";
    std::string error;
    {
      const std::lock_guard lock(pdfConversion());
      error = ExportTiff(input, image, FCommand.Dpi, "", "", [this] { return !FInterrupted.load(); });
    }
    if (!error.empty()) {
      return FInterrupted.load() ? "interrupted" : "cannot read the PDF: " + error;
    }
  }
  const int loaded = FEngine.Img_LoadFile(objects.Img, engineText(image).c_str());
  return TZidirOCR::IsError(loaded) ? Reason(loaded) : std::string();
}

TOcrFileResult TOcrBatch::Recognise(TEngineObjects& objects,
                                    const TOcrFile& file,
                                    int recognisers,
                                    const std::string& tempDir) {
  const auto start = std::chrono::steady_clock::now();
  TOcrFileResult result;
  result.Error = Load(objects, file.Input, tempDir);
  if (!result.Error.empty()) {
    result.Interrupted = FInterrupted.load();
    return result;
  }
  const int pages = FEngine.Img_GetPageCount(objects.Img);
  if (TZidirOCR::IsError(pages) || pages < 1) {
    result.Error = TZidirOCR::IsError(pages) ? Reason(pages) : "the image has no pages";
    return result;
  }
  result.Pages = pages;
  result.Recognisers = std::min(recognisers, pages);
  FProgress.FileOpened(pages);

  int saver = 0;
  int code = FEngine.Svr_Create(objects.Cfg, FCommand.Format, &saver);
  if (TZidirOCR::IsError(code)) {
    result.Error = Reason(code);
    FProgress.PagesDone(pages * 1000L);
    return result;
  }
  // The saver goes whatever happens below; a pages job still filling it drops its pages.
  struct TSaverGuard {
    TZidirOCR& Engine;
    int Saver;
    ~TSaverGuard() { Engine.Svr_Destroy(Saver); }
  } guard{FEngine, saver};
  FEngine.Svr_NewDocument(saver);

  long reported = 0;
  bool finished = false;
  if (pages == 1) {
    // One page: recognised as the preview recognises it, then added to the document.
    code = FEngine.Img_OCR(objects.Img, ZIDIR_STEP_FIRST, ZIDIR_STEP_LAST, ZIDIR_OCR_START);
    finished = TZidirOCR::IsError(code) || Wait(objects, false, pages, reported, code);
    if (finished && !TZidirOCR::IsError(code)) {
      code = FEngine.Svr_AddPage(saver, objects.Img, ZIDIR_ADD_RECOGNISED_PAGE);
    }
  } else {
    code =
        FEngine.Ocr_ProcessPages(objects.Img, saver, 0, -1, result.Recognisers, PagesInBackground);
    finished = TZidirOCR::IsError(code) || Wait(objects, true, pages, reported, code);
  }
  FProgress.PagesDone(pages * 1000L - reported);
  if (!finished) {
    // Unloading the image (by the caller) stops the job; nothing was written.
    result.Interrupted = true;
    result.Error = "interrupted";
    return result;
  }
  if (TZidirOCR::IsError(code)) {
    result.Error = Reason(code);
    return result;
  }
  const int confidence = FEngine.Svr_GetConfidence(saver);
  result.Confidence = TZidirOCR::IsError(confidence) ? 0 : confidence;
  // The engine writes under a temporary name in the target's folder and renames it
  // over the target when complete.
  code = FEngine.Svr_SaveToFile(saver, engineText(file.Output).c_str());
  if (TZidirOCR::IsError(code)) {
    result.Error = "cannot write " + file.Output + ": " + Reason(code);
    return result;
  }
  result.Ok = true;
  result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

bool TOcrBatch::Wait(TEngineObjects& objects,
                     bool pages,
                     int pageCount,
                     long& reported,
                     int& result) {
  const auto poll = [&](int flags) {
    return pages ? FEngine.Ocr_ProcessPages(objects.Img, 0, 0, 0, 0, flags)
                 : FEngine.Img_OCR(objects.Img, 0, 0, flags);
  };
  while ((result = poll(ZIDIR_OCR_POLL)) == ZIDIR_ERR_JOB_RUNNING) {
    if (FInterrupted.load()) {
      return false;
    }
    const int percent = poll(ZIDIR_OCR_PROGRESS);
    if (!TZidirOCR::IsError(percent)) {
      const long now = pageCount * 10L * std::clamp(percent, 0, 100);
      if (now > reported) {
        FProgress.PagesDone(now - reported);
        reported = now;
      }
    }
    std::this_thread::sleep_for(PollInterval);
  }
  return true;
}

std::string TOcrBatch::Reason(int code) {
  switch (code) {
    case ZIDIR_ERR_NOT_LOADED:
      return "the recognition engine could not be loaded";
    case ZIDIR_ERR_FILE_NOT_FOUND:
      return "file not found";
    case ZIDIR_ERR_FILE_READ:
      return "cannot read the file";
    case ZIDIR_ERR_UNKNOWN_FORMAT:
      return "not an image (BMP, JPEG, PNG, TIFF) or PDF file";
    case ZIDIR_ERR_DAMAGED_IMAGE:
      return "the image is damaged";
    case ZIDIR_ERR_IMAGE_TOO_LARGE:
      return "the image is too large";
    case ZIDIR_ERR_LANGUAGE_DATA:
      return "the language data of a chosen language is not installed";
    case ZIDIR_ERR_OUT_OF_MEMORY:
      return "out of memory";
    case ZIDIR_ERR_JOB_STOPPED:
      return "interrupted";
    default: {
      char text[64];
      std::snprintf(text, sizeof text, "recognition failed (error 0x%08X)",
                    static_cast<unsigned>(code));
      return text;
    }
  }
}

}  // namespace vandrel::tools
