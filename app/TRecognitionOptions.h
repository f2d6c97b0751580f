// The user's recognition choices: seven on/off switches and the checked text
// languages, with their defaults, their place in the settings store and the engine
// options they become.
#pragma once

#include <QString>

#include <array>

#include "TTextLanguages.h"

namespace vandrel::ocr {
class TZidirOCR;
}

namespace vandrel::app {

class TSettingsStore;

enum class TSwitch { Barcodes, Skew, Rotation, Noise, Lines, Mixed, Dict };
inline constexpr int SwitchCount = 7;

struct TSwitchInfo {
  const char16_t* ComponentName;  // objectName of the switch on the settings step
  const char16_t* GermanCaption;
  const char16_t* ValueName;      // name in the settings store
};

extern const std::array<TSwitchInfo, SwitchCount> Switches;

struct TRecognitionOptions {
  std::array<bool, SwitchCount> SwitchOn{true, true, true, true, true, true, true};
  std::array<bool, TextLanguageCount> LanguageChecked{};

  // Unchecks every language, then checks German for the interface language "de" and
  // English for every other.
  void ResetLanguageChecks(const QString& interfaceLanguage);
  // Takes every value the store has; absent values leave the current choice.
  void Restore(const TSettingsStore& store);
  // Writes all seven switches and all 26 language checks (1 on, 0 off).
  void Store(TSettingsStore& store) const;
  bool AnyLanguageChecked() const;
  // Sets the engine options of the switches, the fixed options and one option per
  // language on CfgObj; returns the first error, else 0.
  int ApplyToEngine(ocr::TZidirOCR& zidir, int CfgObj) const;
  // Pages with small text (a PDF page drawn at a low resolution) are enlarged before
  // recognition; set just before a run starts.
  static void ApplyPageScale(ocr::TZidirOCR& zidir, int CfgObj);
};

}  // namespace vandrel::app
