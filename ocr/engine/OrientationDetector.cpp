#include "OrientationDetector.h"

#include <tesseract/baseapi.h>

#include <memory>
#include <mutex>

namespace zidir {
namespace {

// Below this the detector's answer is often wrong on pages of few lines.
constexpr float kMinConfidence = 8.0f;

struct SharedDetector {
  std::mutex lock;
  std::unique_ptr<tesseract::TessBaseAPI> api;
  bool tried = false;
};

SharedDetector& detector() {
  static SharedDetector shared;
  return shared;
}

}  // namespace

int OrientationDetector::quarterTurns(const Pix* page) {
  SharedDetector& shared = detector();
  std::lock_guard<std::mutex> guard(shared.lock);
  if (!shared.tried) {
    shared.tried = true;
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(nullptr, "osd", tesseract::OEM_DEFAULT) == 0) {
      api->SetPageSegMode(tesseract::PSM_OSD_ONLY);
      shared.api = std::move(api);
    }
  }
  if (!shared.api) {
    return 0;
  }
  // SetImage copies the pixels; the page is only read.
  shared.api->SetImage(const_cast<Pix*>(page));
  int degrees = 0;
  float confidence = 0.0f;
  const char* script = nullptr;
  float scriptConfidence = 0.0f;
  const bool found =
      shared.api->DetectOrientationScript(&degrees, &confidence, &script, &scriptConfidence);
  shared.api->Clear();
  if (!found || confidence < kMinConfidence) {
    return 0;
  }
  // The detector answers how far the page is turned clockwise; turning on by the
  // rest of a full turn makes it upright.
  return ((360 - degrees) % 360) / 90;
}

PixPtr OrientationDetector::turn(const Pix* page, int quarterTurns) {
  Pix* source = const_cast<Pix*>(page);
  return PixPtr(pixRotateOrth(source, quarterTurns & 3));
}

}  // namespace zidir
