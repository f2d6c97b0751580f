#include "PagePreparer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Deskewer.h"
#include "LineRemover.h"
#include "NoiseFilter.h"
#include "OrientationDetector.h"
#include "PageScaler.h"

namespace zidir {
namespace {

// True when every pixel of a 32 bpp page is grey (its three channels equal), as
// on pages scanned or rendered in colour that hold only black and white.
bool colourless(Pix* pix) {
  const int width = pixGetWidth(pix);
  const int height = pixGetHeight(pix);
  const int wpl = pixGetWpl(pix);
  const l_uint32* row = pixGetData(pix);
  for (int y = 0; y < height; ++y, row += wpl) {
    for (int x = 0; x < width; ++x) {
      const l_uint32 pixel = row[x];
      const l_uint32 red = pixel >> L_RED_SHIFT & 0xff;
      if ((pixel >> L_GREEN_SHIFT & 0xff) != red || (pixel >> L_BLUE_SHIFT & 0xff) != red) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

PixPtr PagePreparer::normalise(const Pix* page) {
  Pix* source = const_cast<Pix*>(page);  // Leptonica's readers are not const-correct
  PixPtr pix;
  if (pixGetColormap(source) != nullptr) {
    pix.reset(pixRemoveColormap(source, REMOVE_CMAP_BASED_ON_SRC));
  } else {
    pix.reset(pixClone(source));  // shares the pixels; converted below only if needed
  }
  if (!pix) {
    return {};
  }
  const int depth = pixGetDepth(pix.get());
  if (depth == 32 && pixGetSpp(pix.get()) == 4) {
    pix.reset(pixAlphaBlendUniform(pix.get(), 0xffffff00));
  } else if (depth == 2 || depth == 4) {
    pix.reset(pixConvertTo8(pix.get(), 0));
  } else if (depth == 16) {
    pix.reset(pixConvert16To8(pix.get(), L_MS_BYTE));
  } else if (depth == 24) {
    pix.reset(pixConvert24To32(pix.get()));
  }
  if (pix && !greyIfColourless(pix)) {
    return {};
  }
  return pix;
}

bool PagePreparer::greyIfColourless(PixPtr& page) {
  if (pixGetDepth(page.get()) == 32 && colourless(page.get())) {
    // The recogniser then thresholds one channel instead of three; nothing is lost.
    page.reset(pixGetRGBComponent(page.get(), COLOR_GREEN));
  }
  return page != nullptr;
}

int PagePreparer::measureSkew(const Pix* page) {
  Pix* source = const_cast<Pix*>(page);
  PixPtr binary(pixGetDepth(source) == 1 ? pixClone(source) : pixConvertTo1(source, 128));
  if (!binary) {
    return 0;
  }
  l_float32 angle = 0.0f;
  l_float32 confidence = 0.0f;
  // Text lines of a 300 dpi page stay several pixels high at an 8-fold reduction
  // for the sweep and a 4-fold one for the search, a quarter of the work of the
  // finder's defaults; small pages keep the defaults.
  const bool large = pixGetWidth(binary.get()) >= 1600 && pixGetHeight(binary.get()) >= 1600;
  if (pixFindSkewSweepAndSearch(binary.get(), &angle, &confidence, large ? 8 : 4, large ? 4 : 2,
                                7.0f, 1.0f, 0.01f) != 0 ||
      !std::isfinite(angle)) {
    return 0;
  }
  // Leptonica answers the clockwise rotation that straightens the page; the
  // engine reports the page's own skew, so a page turned clockwise is positive.
  return static_cast<int>(std::lround(-angle * 100.0f));
}

Status PagePreparer::prepare(const Pix* page,
                             PreparedPage& prepared,
                             const Checkpoint& checkpoint) const {
  if (page == nullptr) {
    return Status::error(ZIDIR_ERR_NO_IMAGE);
  }
  prepared.pix = normalise(page);
  if (!prepared.pix) {
    return Status::error(ZIDIR_ERR_OUT_OF_MEMORY, "The page could not be converted.");
  }
  return applySettings(prepared, checkpoint);
}

PixPtr PagePreparer::binarise(const Pix* page) {
  Pix* source = const_cast<Pix*>(page);
  if (pixGetDepth(source) == 1) {
    return PixPtr(pixCopy(nullptr, source));
  }
  PixPtr grey(pixConvertTo8(source, 0));
  if (!grey) {
    return {};
  }
  Pix* binary = nullptr;
  if (pixOtsuAdaptiveThreshold(grey.get(), 2000, 2000, 0, 0, 0.0f, nullptr, &binary) != 0) {
    return {};
  }
  return PixPtr(binary);
}

namespace {

// Replaces the page by a step's result; a step that fails for lack of memory
// fails the preparation.
Status replace(PixPtr& page, PixPtr result, const char* step) {
  if (!result) {
    return Status::error(ZIDIR_ERR_OUT_OF_MEMORY,
                         std::string("The page could not be ") + step + ".");
  }
  page = std::move(result);
  return Status::ok();
}

// True when most of the page is dark: light text on a dark ground.
// Judged from the page's mean brightness rather than its binarised form: a light
// but noisy background binarises to half black.
bool mostlyDark(const Pix* page, const Pix* binary) {
  Pix* source = const_cast<Pix*>(page);
  if (pixGetDepth(source) == 1) {
    l_float32 fraction = 0.0f;
    pixForegroundFraction(const_cast<Pix*>(binary), &fraction);
    return fraction > 0.5f;
  }
  PixPtr grey(pixConvertTo8(source, 0));
  l_float32 mean = 255.0f;
  return grey && pixGetAverageMasked(grey.get(), nullptr, 0, 0, 1, L_MEAN_ABSVAL, &mean) == 0 &&
         mean < 128.0f;
}

}  // namespace

Status PagePreparer::applySettings(PreparedPage& prepared, const Checkpoint& checkpoint) const {
  const RecognitionSettings& s = settings_;
  // Each step takes a noticeable time on a large page: a stop request is honoured
  // between them.
  const auto stopped = [&](int percent) { return checkpoint && checkpoint(percent); };
  PixPtr& page = prepared.pix;
  const bool needsBinary = s.inversion == 1 || s.inversion == 2 || s.noiseFilter || s.autoScale ||
                           s.autoRotate || s.skewAngle > 0 || s.removeLines;
  if (!needsBinary) {
    prepared.skewHundredths = measureSkew(page.get());
    return applyThreshold(page);
  }
  // The page is binarised once; every later step judges the page from this
  // binary and keeps it in step with the page (turned, straightened, cleaned).
  if (stopped(5)) {
    return Status::error(ZIDIR_ERR_JOB_STOPPED);
  }
  PixPtr binary = binarise(page.get());
  if (!binary) {
    return Status::error(ZIDIR_ERR_OUT_OF_MEMORY, "The page could not be binarised.");
  }
  Status status;
  if (s.inversion == 1 || (s.inversion == 2 && mostlyDark(page.get(), binary.get()))) {
    // The page may share its pixels with the decoded one, the binary is a copy.
    status = replace(page, PixPtr(pixInvert(nullptr, page.get())), "inverted");
    if (!status.isOk()) {
      return status;
    }
    pixInvert(binary.get(), binary.get());
  }
  if (stopped(15)) {
    return Status::error(ZIDIR_ERR_JOB_STOPPED);
  }
  const int textHeight = PageScaler::medianTextHeight(binary.get());
  if (stopped(20)) {
    return Status::error(ZIDIR_ERR_JOB_STOPPED);
  }
  if (s.noiseFilter && !NoiseFilter::clean(page, binary, textHeight)) {
    return Status::error(ZIDIR_ERR_OUT_OF_MEMORY, "The page could not be cleaned.");
  }
  if (stopped(30)) {
    return Status::error(ZIDIR_ERR_JOB_STOPPED);
  }
  if (s.autoRotate) {
    const int turns =
        OrientationDetector::quarterTurns(binary.get(), textHeight, s.recogniser.languages);
    if (turns != 0) {
      prepared.quarterTurns = turns;
      status = replace(page, OrientationDetector::turn(page.get(), turns), "turned");
      if (status.isOk()) {
        status = replace(binary, OrientationDetector::turn(binary.get(), turns), "turned");
      }
      if (!status.isOk()) {
        return status;
      }
    }
  }
  if (stopped(45)) {
    return Status::error(ZIDIR_ERR_JOB_STOPPED);
  }
  prepared.skewHundredths = measureSkew(binary.get());
  if (stopped(50)) {
    return Status::error(ZIDIR_ERR_JOB_STOPPED);
  }
  if (Deskewer::wanted(prepared.skewHundredths, s.skewAngle)) {
    prepared.straightenedHundredths = prepared.skewHundredths;
    status =
        replace(page, Deskewer::straighten(page.get(), prepared.skewHundredths), "straightened");
    if (status.isOk() && s.removeLines) {
      status = replace(binary, Deskewer::straighten(binary.get(), prepared.skewHundredths),
                       "straightened");
    }
    if (!status.isOk()) {
      return status;
    }
  }
  if (stopped(60)) {
    return Status::error(ZIDIR_ERR_JOB_STOPPED);
  }
  if (s.removeLines && (s.findHorLines || s.findVerLines)) {
    long found = 0;
    status = replace(page,
                     LineRemover::remove(page.get(), binary.get(), textHeight, s.findHorLines,
                                         s.findVerLines, found),
                     "cleared of lines");
    if (!status.isOk()) {
      return status;
    }
  }
  binary.reset();
  if (stopped(75)) {
    return Status::error(ZIDIR_ERR_JOB_STOPPED);
  }
  // Enlarging comes last: every step before works on the smaller page.
  double factor = s.autoScale ? PageScaler::autoFactor(textHeight, s.fastMode) : 1.0;
  factor *= s.scaleFactor;
  // Pages stay within the engine's size limits; a factor that changes the size by
  // less than a few per cent is not worth the blur.
  const double longest = std::max(pixGetWidth(page.get()), pixGetHeight(page.get()));
  factor = std::min(factor, ZIDIR_MAX_SIDE / std::max(longest, 1.0));
  const double area = static_cast<double>(pixGetWidth(page.get())) * pixGetHeight(page.get());
  factor = std::min(factor, std::sqrt(ZIDIR_MAX_PIXELS / std::max(area, 1.0)));
  if (std::abs(factor - 1.0) > 0.03) {
    prepared.scale = factor;
    status = replace(page, PageScaler::scale(page.get(), factor), "scaled");
    if (!status.isOk()) {
      return status;
    }
  }
  return applyThreshold(page);
}

Status PagePreparer::applyThreshold(PixPtr& page) const {
  Status status;
  if (settings_.grayMode && pixGetDepth(page.get()) == 32) {
    status = replace(page, PixPtr(pixConvertRGBToLuminance(page.get())), "converted to grey");
    if (!status.isOk()) {
      return status;
    }
  }
  if (settings_.simpleThreshold < 255 && pixGetDepth(page.get()) != 1) {
    PixPtr grey(pixConvertTo8(page.get(), 0));
    if (!grey) {
      return Status::error(ZIDIR_ERR_OUT_OF_MEMORY, "The page could not be binarised.");
    }
    status = replace(page, PixPtr(pixThresholdToBinary(grey.get(), settings_.simpleThreshold)),
                     "binarised");
  }
  return status;
}

}  // namespace zidir
