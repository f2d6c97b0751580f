// One Tesseract instance with its languages loaded. Used by one thread at a time:
// the engine hands a recogniser to a job and takes it back when the job is done.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "PageResult.h"
#include "RecognitionSettings.h"
#include "Status.h"

struct Pix;
namespace tesseract {
class TessBaseAPI;
class ETEXT_DESC;
}  // namespace tesseract

namespace zidir {

class Recogniser {
 public:
  Recogniser();
  ~Recogniser();
  Recogniser(const Recogniser&) = delete;
  Recogniser& operator=(const Recogniser&) = delete;

  // Loads the languages ("deu", "eng") with the dictionaries and inversion check
  // of config, unless exactly that is loaded already: loading takes far longer
  // than a page. ZIDIR_ERR_LANGUAGE_DATA names every language whose data could
  // not be loaded.
  Status configure(const RecogniserConfig& config);
  const RecogniserConfig& config() const { return config_; }

  // Recognises a prepared page (1, 8 or 32 bits per pixel), reading it only. The
  // monitor reports progress and can cancel, from the calling thread; a cancelled
  // run answers ZIDIR_ERR_JOB_STOPPED. With a helper (configured alike on a thread
  // of its own when it is not yet), a page of one column and enough text is cut
  // across and both read a part of it at once.
  Status recognise(const Pix* page,
                   tesseract::ETEXT_DESC* monitor,
                   PageResult& result,
                   Recogniser* helper = nullptr);

  // Makes every recognising thread run its work alone. Tesseract's OpenMP
  // regions would otherwise start a team of threads per region, which on a small
  // machine costs more than it gains; parallelism comes from pages and from parts
  // of a page instead.
  static void limitToCallingThread();

  // Process-wide setup before the first recogniser is made (diagnostics off).
  static void configureOnce();

 private:
  class PartProgress;

  // Reads one part of a shared page as a page of its own.
  Status readPart(Pix* page, const TextBox& part, PartProgress& progress, PageResult& result);
  // Frees the word lists no recogniser uses any more.
  static void dropUnusedWordLists();

  std::unique_ptr<tesseract::TessBaseAPI> api_;
  RecogniserConfig config_;
};

// The recognisers a page is read with: the reader always; the helper, when there
// is one, shares the reading of a page of enough text on a core of its own.
struct PageReaders {
  std::unique_ptr<Recogniser> reader;
  std::unique_ptr<Recogniser> helper;
};

}  // namespace zidir
