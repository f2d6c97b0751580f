// The languages a text can be recognised in, in the fixed order of the wizard's
// language list. The index is stored in the settings ("oLanguage" + index) and the
// engine name forms the option path "Languages/" + engine name; neither changes.
// The code is the name of the language's Tesseract data, by which the command line
// names languages.
#pragma once

#include <array>
#include <string_view>

namespace vandrel::app {

struct TTextLanguage {
  const char16_t* GermanName;
  const char16_t* EngineName;
  const char* Code;
};

inline constexpr int TextLanguageCount = 26;
inline constexpr int TextLanguageGerman = 2;
inline constexpr int TextLanguageEnglish = 3;

extern const std::array<TTextLanguage, TextLanguageCount> TextLanguages;

// The index of the language whose code is code, or -1.
int TextLanguageByCode(std::string_view code);

}  // namespace vandrel::app
