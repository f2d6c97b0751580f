// An image object (ImgObj): the loaded file, its current page, the prepared page
// and the recognition job and result of that page. Used only from the engine's
// calling thread; the job runs on its own thread and is collected here.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "ImageFile.h"
#include "PagePreparer.h"
#include "PageResult.h"
#include "RecognitionJob.h"
#include "Status.h"
#include "savers/PagesJob.h"

namespace zidir {

class OptionStore;
class RecogniserPool;
class Saver;

class ImageObject {
 public:
  // The configuration and recogniser objects whose options and recognisers this
  // image uses; both outlive it.
  ImageObject(const OptionStore& options, RecogniserPool& pool);
  ~ImageObject();

  Status loadFile(const std::filesystem::path& path);
  Status loadBytes(std::vector<uint8_t> bytes);
  // Stops the job, remembering its result for the next poll, and releases the image.
  void unload();

  Status pageCount(int& count);
  Status setPage(int page);
  Status skewAngle(int& hundredths);
  Status size(int& width, int& height);
  // Img_OCR: the steps and flags of the C interface. Returns a result code; for
  // poll and progress the code may be a percentage or ZIDIR_ERR_JOB_RUNNING.
  Status runSteps(int firstStep, int lastStep, int flags);
  Status text(std::u16string& text);
  // The page to draw: the prepared page, else the decoded one; null without image.
  const Pix* pageForDrawing() const;

  // Svr_AddPage: the recognised current page as a saver wants it (with its
  // compressed picture when the saver shows pictures).
  Status recognisedPage(const Saver& saver, SavedPage& page);
  // Ocr_ProcessPages: starts (flags bit 0) or runs recognition of pages first ..
  // last (-1: the last page) into the saver on `workers` threads.
  Status processPages(Saver& saver, int firstPage, int lastPage, int workers, bool background);
  // Ocr_ProcessPages poll (2) and progress (3) of the pages job.
  Status pollPages(int flags);

 private:
  bool jobRunning() const { return job_ && !job_->finished(); }
  void collectJob();
  void stopJob();
  void resetPage();
  // Decodes a page of file into decoded_, a colour page whose pixels are all grey
  // as 8-bit grey.
  Status decode(const ImageFile& file, int page);
  Status prepare();
  std::unique_ptr<RecognitionJob> makeJob(bool preparing, Status& status);

  const OptionStore& options_;
  RecogniserPool& pool_;
  std::unique_ptr<ImageFile> file_;
  int page_ = 0;
  PixPtr decoded_;
  std::optional<PreparedPage> prepared_;
  RecognitionSettings preparedWith_;  // the options prepared_ was made with
  std::optional<PageResult> result_;
  std::unique_ptr<RecognitionJob> job_;
  std::optional<Status> jobStatus_;  // the last job's final result, answered by polls
  std::unique_ptr<PagesJob> pagesJob_;
  std::optional<Status> pagesStatus_;  // the last pages job's final result
};

}  // namespace zidir
