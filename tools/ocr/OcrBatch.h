// Recognises a list of inputs into documents, as the wizard's recognition and save
// steps do, on several workers at once. Each worker has its own engine objects
// (configuration, image, saver) and recognises the pages of one input at a time with
// a share of the recognisers asked for. Nothing here throws.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "OcrCommandLine.h"
#include "TRecognitionOptions.h"

namespace vandrel::ocr {
class TZidirOCR;
}

namespace vandrel::tools {

class TOcrProgress;

struct TOcrFile {
  std::string Input;
  std::string Output;
};

struct TOcrFileResult {
  bool Ok = false;
  bool Interrupted = false;
  std::string Error;  // why it failed
  int Pages = 0;
  double Seconds = 0.0;
  int Confidence = 0;   // mean word confidence 0 .. 100
  int Recognisers = 0;  // recognisers that worked on it at once
};

class TOcrBatch {
 public:
  // Borrows everything; interrupted is watched while recognising and stops the run.
  TOcrBatch(ocr::TZidirOCR& engine,
            const app::TRecognitionOptions& options,
            const TOcrCommand& command,
            TOcrProgress& progress,
            const std::atomic<bool>& interrupted);

  // Recognises every file; the results in the order of files. finished is called
  // from the worker as each file ends.
  using TFinished = std::function<void(const TOcrFile&, const TOcrFileResult&)>;
  std::vector<TOcrFileResult> Run(const std::vector<TOcrFile>& files, const TFinished& finished);

  // Workers for count files and recognisers per file, together never more than jobs.
  static void Share(int jobs, int count, int& workers, int& recognisersPerFile);

 private:
  struct TEngineObjects;

  void Work(const std::vector<TOcrFile>& files,
            std::vector<TOcrFileResult>& results,
            std::atomic<size_t>& next,
            int recognisers);
  TOcrFileResult Recognise(TEngineObjects& objects,
                           const TOcrFile& file,
                           int recognisers,
                           const std::string& tempDir);
  std::string Load(TEngineObjects& objects, const std::string& input, const std::string& tempDir);
  // Polls the image's running job until it ends; false when interrupted.
  bool Wait(TEngineObjects& objects, bool pages, int pageCount, long& reported, int& result);
  static std::string Reason(int code);

  ocr::TZidirOCR& FEngine;
  const app::TRecognitionOptions& FOptions;
  const TOcrCommand& FCommand;
  TOcrProgress& FProgress;
  const std::atomic<bool>& FInterrupted;
  const TFinished* FFinished = nullptr;
};

}  // namespace vandrel::tools
