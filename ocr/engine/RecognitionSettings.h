// The options of one configuration, read once when a run starts and turned into
// typed values for the preparation, recognition and post-processing steps. A run
// keeps its copy, so options set meanwhile apply from the next run on. Every
// option that was never set has the value documented in zidir.h.
#pragma once

#include <string>
#include <vector>

namespace zidir {

class OptionStore;

// What a recogniser is loaded with; a recogniser is reused while this is unchanged.
struct RecogniserConfig {
  std::vector<std::string> languages{"eng"};  // Tesseract codes in table order
  bool useDictionary = true;
  bool detectInversion = true;  // look for light-on-dark text lines

  bool operator==(const RecogniserConfig&) const = default;
};

struct RecognitionSettings {
  RecogniserConfig recogniser;

  // Image preparation, in the order it is applied.
  int inversion = 0;         // 0 never, 1 always, 2 when the page is mostly dark
  bool noiseFilter = false;  // remove speckle
  bool autoScale = false;    // enlarge pages whose text is small
  double scaleFactor = 1.0;  // extra factor on top (or the only one without autoScale)
  bool autoRotate = false;   // turn pages lying on their side or upside down
  int skewAngle = 0;         // largest skew corrected, degrees; 0 off
  bool removeLines = false;  // master switch of the two below
  bool findHorLines = false;
  bool findVerLines = false;
  bool grayMode = false;      // hand the recogniser a grey page instead of colour
  bool fastMode = false;      // coarser measurements, smaller enlargement
  int simpleThreshold = 255;  // 0 .. 254: binarise at this grey level; 255 adaptive

  // Post-processing of the recognised words.
  bool findBarcodes = false;
  bool correctMixed = false;
  int textQuality = -1;  // drop words below this confidence; -1 keeps all

  int numKernels = 0;  // threads recognition uses; 0 = all cores

  // The threads recognition may use: numKernels, or one per core.
  int threads() const;

  static RecognitionSettings fromOptions(const OptionStore& options);

  bool operator==(const RecognitionSettings&) const = default;
};

}  // namespace zidir
