#include "Engine.h"

namespace zidir {
namespace {

Status invalidHandle(const char* kind, int handle) {
  return Status::error(ZIDIR_ERR_INVALID_HANDLE,
                       std::string("Invalid ") + kind + " handle " + std::to_string(handle) + ".");
}

Status notSupported(const char* what) {
  return Status::error(ZIDIR_ERR_NOT_SUPPORTED, std::string(what) + " is not supported yet.");
}

}  // namespace

Engine::Engine() {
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

Status Engine::createSaver(int cfgObj, int format) {
  if (configurations_.find(cfgObj) == nullptr) {
    return invalidHandle("configuration", cfgObj);
  }
  if (format < 1 || format > 6) {
    return Status::error(ZIDIR_ERR_INVALID_ARGUMENT, "The saver format must be 1 .. 6.");
  }
  return notSupported("Saving documents");
}

Status Engine::saverOperation(int /*svrObj*/) {
  return notSupported("Saving documents");
}

Status Engine::processPages(int imgObj, int /*svrObj*/, int /*flags*/) {
  if (images_.find(imgObj) == nullptr) {
    return invalidHandle("image", imgObj);
  }
  return notSupported("Recognising pages into a document");
}

}  // namespace zidir
