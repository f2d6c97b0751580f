#include "RecognitionSettings.h"

#include <cstdlib>

#include "OptionStore.h"
#include "UsableCores.h"

namespace zidir {
namespace {

// Stored values have passed OptionStore's checks, so plain conversion is safe.
int integer(const OptionStore& options, const char* path, int fallback) {
  const std::string value = options.get(path);
  return value.empty() ? fallback : std::atoi(value.c_str());
}

bool flag(const OptionStore& options, const char* path, bool fallback) {
  return integer(options, path, fallback ? 1 : 0) != 0;
}

}  // namespace

int RecognitionSettings::threads() const {
  return numKernels > 0 ? numKernels : usableCores();
}

RecognitionSettings RecognitionSettings::fromOptions(const OptionStore& options) {
  RecognitionSettings s;
  s.recogniser.languages = options.languageCodes();
  s.recogniser.useDictionary = flag(options, "Dictionaries/UseDictionary", true);
  s.recogniser.detectInversion = flag(options, "Zoning/DetectInversion", true);
  s.inversion = integer(options, "ImgAlizer/Inversion", 0);
  s.noiseFilter = flag(options, "ImgAlizer/NoiseFilter", false);
  s.autoScale = flag(options, "ImgAlizer/AutoScale", false);
  const std::string factor = options.get("ImgAlizer/ScaleFactor");
  s.scaleFactor = factor.empty() ? 1.0 : std::strtod(factor.c_str(), nullptr);
  s.autoRotate = flag(options, "ImgAlizer/AutoRotate", false);
  s.skewAngle = integer(options, "ImgAlizer/SkewAngle", 0);
  s.removeLines = flag(options, "PixLines/RemoveLines", false);
  s.findHorLines = flag(options, "PixLines/FindHorLines", true);
  s.findVerLines = flag(options, "PixLines/FindVerLines", true);
  s.grayMode = flag(options, "Main/GrayMode", false);
  s.fastMode = flag(options, "Main/FastMode", false);
  s.simpleThreshold = integer(options, "Binarizer/SimpleThr", 255);
  s.findBarcodes = flag(options, "Zoning/FindBarcodes", false);
  s.correctMixed = flag(options, "WordAlizer/CorrectMixed", false);
  s.textQuality = integer(options, "WordAlizer/TextQual", -1);
  s.numKernels = integer(options, "Main/NumKernels", 0);
  return s;
}

}  // namespace zidir
