#include "OrientationDetector.h"

#include <tesseract/baseapi.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

#include "ComponentBoxes.h"
#include "PageScaler.h"

namespace zidir {
namespace {

// Below this the detector's answer is often wrong on pages of few lines.
constexpr float kMinConfidence = 8.0f;
// Leptonica's own defaults for a confident decision.
constexpr float kMinDecisionConfidence = 8.0f;
constexpr float kMinDecisionRatio = 2.5f;

struct SharedDetector {
  std::mutex lock;
  std::unique_ptr<tesseract::TessBaseAPI> api;
  bool tried = false;
};

SharedDetector& detector() {
  static SharedDetector shared;
  return shared;
}

// Ascenders and descenders tell up from down in Latin letters only; Cyrillic
// lower case has more descenders than ascenders and looks upside down to the count.
bool latinOnly(const std::vector<std::string>& languages) {
  return std::none_of(languages.begin(), languages.end(),
                      [](const std::string& code) { return code == "rus" || code == "bul"; });
}

// The clockwise quarter turns that make the page upright by Leptonica's count of
// ascenders and descenders, or -1 when the count is not confident. Letters taller
// than 30 pixels are counted at half size, where the count is as clear and four
// times cheaper; text small enough to be enlarged for recognition is counted at
// double size, since at 100 dpi the ascenders are too short to be told from the
// x-height.
int leptonicaTurns(Pix* binary, int textHeight) {
  PixPtr scaled(textHeight >= 30 ? pixReduceRankBinaryCascade(binary, 1, 0, 0, 0)
                : textHeight < PageScaler::kEnlargeBelow ? pixExpandBinaryPower2(binary, 2)
                                                         : pixClone(binary));
  l_float32 up = 0.0f;
  l_float32 left = 0.0f;
  l_int32 orientation = L_TEXT_ORIENT_UNKNOWN;
  if (!scaled || pixOrientDetect(scaled.get(), &up, &left, 0, 0) != 0 ||
      makeOrientDecision(up, left, kMinDecisionConfidence, kMinDecisionRatio, &orientation, 0) !=
          0) {
    return -1;
  }
  switch (orientation) {
    case L_TEXT_ORIENT_UP:
      return 0;
    case L_TEXT_ORIENT_LEFT:  // the tops of the letters point left
      return 1;
    case L_TEXT_ORIENT_DOWN:
      return 2;
    case L_TEXT_ORIENT_RIGHT:
      return 3;
    default:
      return -1;
  }
}

// The band a quarter of the page high (in steps of an eighth) that holds the
// most letter-sized components, sideways letters included; null when out of
// memory.
PixPtr textBand(Pix* binary, int textHeight) {
  const int height = pixGetHeight(binary);
  const int step = height / 8;
  if (step < 2 * textHeight) {
    return PixPtr(pixClone(binary));  // a small page is read whole
  }
  std::array<int, 8> letters{};
  const bool labelled = forEachComponentBox(binary, 8, [&](const ComponentBox& box) {
    if (box.letterSized(textHeight)) {
      ++letters[static_cast<size_t>(std::min(7, (box.y + box.h / 2) / step))];
    }
  });
  if (!labelled) {
    return {};
  }
  size_t best = 0;
  for (size_t first = 1; first + 1 < letters.size(); ++first) {
    if (letters[first] + letters[first + 1] > letters[best] + letters[best + 1]) {
      best = first;
    }
  }
  BOX* box = boxCreate(0, static_cast<l_int32>(best) * step, pixGetWidth(binary), 2 * step);
  PixPtr band(box != nullptr ? pixClipRectangle(binary, box, nullptr) : nullptr);
  boxDestroy(&box);
  return band;
}

// The detector's clockwise turn of the page in degrees, or -1 when unsure.
int detect(tesseract::TessBaseAPI& api, Pix* page) {
  // SetImage copies the pixels; the page is only read.
  api.SetImage(page);
  int degrees = 0;
  float confidence = 0.0f;
  const char* script = nullptr;
  float scriptConfidence = 0.0f;
  const bool found = api.DetectOrientationScript(&degrees, &confidence, &script, &scriptConfidence);
  api.Clear();
  return found && confidence >= kMinConfidence ? degrees : -1;
}

}  // namespace

int OrientationDetector::quarterTurns(const Pix* binary,
                                      int textHeight,
                                      const std::vector<std::string>& languages) {
  Pix* page = const_cast<Pix*>(binary);
  if (textHeight <= 0) {
    return 0;
  }
  if (latinOnly(languages)) {
    if (const int turns = leptonicaTurns(page, textHeight); turns >= 0) {
      return turns;
    }
  }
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
  // The detector's time goes mostly into finding the page's layout, so a band
  // of the page costs a fraction of the whole.
  int degrees = -1;
  PixPtr band = textBand(page, textHeight);
  if (band) {
    degrees = detect(*shared.api, band.get());
  }
  if (degrees < 0 && (!band || pixGetHeight(band.get()) < pixGetHeight(page))) {
    degrees = detect(*shared.api, page);
  }
  // The detector answers how far the page is turned clockwise; turning on by the
  // rest of a full turn makes it upright.
  return degrees < 0 ? 0 : ((360 - degrees) % 360) / 90;
}

PixPtr OrientationDetector::turn(const Pix* page, int quarterTurns) {
  Pix* source = const_cast<Pix*>(page);
  return PixPtr(pixRotateOrth(source, quarterTurns & 3));
}

}  // namespace zidir
