// The languages a text can be recognised in, in the fixed order of the wizard's
// language list. The index is stored in the settings ("oLanguage" + index) and the
// engine name forms the option path "Languages/" + engine name; neither changes.
#pragma once

#include <array>

namespace vandrel::app {

struct TTextLanguage {
  const char16_t* GermanName;
  const char16_t* EngineName;
};

inline constexpr int TextLanguageCount = 26;
inline constexpr int TextLanguageGerman = 2;
inline constexpr int TextLanguageEnglish = 3;

extern const std::array<TTextLanguage, TextLanguageCount> TextLanguages;

}  // namespace vandrel::app
