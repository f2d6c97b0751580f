#include "Engine.h"

#include <malloc.h>

namespace zidir {
namespace {

// A fixed mapping threshold: left to itself, glibc raises it, and its trim
// threshold with it, to the size of the first page buffer freed (megabytes), then
// serves later pages from heaps that keep their freed pages; over a long run the
// process grew by tens of megabytes. Buffers of a colour page are still mapped from
// the system one by one and returned when freed.
void fixMappingThreshold() {
  constexpr int kLargestHeapBlock = 32 << 20;
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
}

Status invalidHandle(const char* kind, int handle) {
  return Status::error(ZIDIR_ERR_INVALID_HANDLE,
                       std::string("Invalid ") + kind + " handle " + std::to_string(handle) + ".");
}

// Svr_AddPage and Ocr_ProcessPages: add recognised pages to the saver.
constexpr int kAddRecognisedPage = 256;

}  // namespace

Engine::Engine() {
  fixMappingThreshold();
  Recogniser::configureOnce();
}

Engine::~Engine() {
  images_.clear();  // stops and joins every running job first
}

Status Engine::initialize(int& cfgObj, int& ocrObj, int& imgObj) {
  auto options = std::make_unique<OptionStore>();
  auto pool = std::make_unique<RecogniserPool>();
  auto image = std::make_unique<ImageObject>(*options, *pool);
  cfgObj = configurations_.add(std::move(options));
  ocrObj = recognisers_.add(std::move(pool));
  imgObj = images_.add(std::move(image));
  return Status::ok();
}

Status Engine::createScanner(int cfgObj, int& scanObj) {
  if (configurations_.find(cfgObj) == nullptr) {
    return invalidHandle("configuration", cfgObj);
  }
  scanObj = scanners_.add(std::make_unique<Scanner>());
  return Status::ok();
}

Status Engine::setOption(int cfgObj, int blockType, const std::string& path,
                         const std::string& value) {
  OptionStore* options = configurations_.find(cfgObj);
  if (options == nullptr) {
    return invalidHandle("configuration", cfgObj);
  }
  if (blockType != 0) {
    return Status::error(ZIDIR_ERR_INVALID_ARGUMENT, "The option block type must be 0.");
  }
  return options->set(path, value);
}

Status Engine::image(int imgObj, ImageObject*& image) {
  image = images_.find(imgObj);
  return image == nullptr ? invalidHandle("image", imgObj) : Status::ok();
}

Status Engine::saver(int svrObj, Saver*& saver) {
  saver = savers_.find(svrObj);
  return saver == nullptr ? invalidHandle("saver", svrObj) : Status::ok();
}

Status Engine::createSaver(int cfgObj, int format, int& svrObj) {
  const OptionStore* options = configurations_.find(cfgObj);
  if (options == nullptr) {
    return invalidHandle("configuration", cfgObj);
  }
  if (format < Saver::kPdf || format > Saver::kPdfA) {
    return Status::error(ZIDIR_ERR_INVALID_ARGUMENT, "The saver format must be 1 .. 6.");
  }
  svrObj = savers_.add(std::make_unique<Saver>(format, *options));
  return Status::ok();
}

Status Engine::newDocument(int svrObj) {
  Saver* target = nullptr;
  Status status = saver(svrObj, target);
  return status.isOk() ? target->newDocument() : status;
}

Status Engine::addPage(int svrObj, int imgObj, int flags) {
  Saver* target = nullptr;
  Status status = saver(svrObj, target);
  ImageObject* source = nullptr;
  if (status.isOk()) {
    status = image(imgObj, source);
  }
  if (!status.isOk()) {
    return status;
  }
  if (flags != 0 && flags != kAddRecognisedPage) {
    return Status::error(ZIDIR_ERR_INVALID_ARGUMENT, "Svr_AddPage takes flags 0 or 256.");
  }
  SavedPage page;
  status = source->recognisedPage(*target, page);
  return status.isOk() ? target->addPage(std::move(page)) : status;
}

Status Engine::saveToFile(int svrObj, const std::string& path) {
  Saver* target = nullptr;
  Status status = saver(svrObj, target);
  return status.isOk() ? target->saveToFile(path) : status;
}

Status Engine::meanConfidence(int svrObj, int& confidence) {
  Saver* target = nullptr;
  Status status = saver(svrObj, target);
  if (status.isOk()) {
    confidence = target->meanConfidence();
  }
  return status;
}

Status Engine::destroySaver(int svrObj) {
  return savers_.remove(svrObj) ? Status::ok() : invalidHandle("saver", svrObj);
}

Status Engine::processPages(int imgObj, int svrObj, int firstPage, int lastPage, int ocrObjCnt,
                            int flags) {
  ImageObject* source = nullptr;
  Status status = image(imgObj, source);
  if (!status.isOk()) {
    return status;
  }
  if (flags == ZIDIR_OCR_POLL || flags == ZIDIR_OCR_PROGRESS) {
    return source->pollPages(flags);
  }
  if ((flags & ~(kAddRecognisedPage | ZIDIR_OCR_START)) != 0) {
    return Status::error(ZIDIR_ERR_INVALID_ARGUMENT, "Unknown Ocr_ProcessPages flags.");
  }
  Saver* target = nullptr;
  status = saver(svrObj, target);
  if (!status.isOk()) {
    return status;
  }
  return source->processPages(*target, firstPage, lastPage, ocrObjCnt,
                              (flags & ZIDIR_OCR_START) != 0);
}

}  // namespace zidir
