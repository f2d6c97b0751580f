// The text languages the engine offers: the English name used in option paths and
// the code of the recogniser's language data.
#pragma once

#include <span>
#include <string_view>

namespace zidir {

struct Language {
  std::string_view name;  // "German"
  std::string_view code;  // "deu"
};

// All offered languages, in the order in which checked ones are combined.
std::span<const Language> languageTable();

// Index into languageTable(), or -1.
int findLanguageByName(std::string_view name);
int findLanguageByCode(std::string_view code);

}  // namespace zidir
