/*
 * Holds the fixed language list and finds entries in it by linear search, by exact name or code;
 * the index returned is a position in the span from languageTable.
 */
#include "LanguageTable.h"

#include <array>

namespace zidir {
namespace {

// Reordering entries changes the indexes and the combining order. The size must follow the list:
// too small fails to compile, too large leaves empty entries at the end.
constexpr std::array<Language, 26> kLanguages{{
    {"Bulgarian", "bul"},  {"Danish", "dan"},     {"German", "deu"},    {"English", "eng"},
    {"Estonian", "est"},   {"Finnish", "fin"},    {"French", "fra"},    {"Indonesian", "ind"},
    {"Italian", "ita"},    {"Catalan", "cat"},    {"Croatian", "hrv"},  {"Latvian", "lav"},
    {"Lithuanian", "lit"}, {"Dutch", "nld"},      {"Norwegian", "nor"}, {"Polish", "pol"},
    {"Portuguese", "por"}, {"Romanian", "ron"},   {"Russian", "rus"},   {"Swedish", "swe"},
    {"Slovak", "slk"},     {"Slovenian", "slv"},  {"Spanish", "spa"},   {"Czech", "ces"},
    {"Turkish", "tur"},    {"Hungarian", "hun"},
}};

}  // namespace

std::span<const Language> languageTable() {
  return kLanguages;
}

// The comparison is case-sensitive: "German" gives 2, "german" gives -1.
int findLanguageByName(std::string_view name) {
  for (size_t i = 0; i < kLanguages.size(); ++i) {
    if (kLanguages[i].name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int findLanguageByCode(std::string_view code) {
  for (size_t i = 0; i < kLanguages.size(); ++i) {
    if (kLanguages[i].code == code) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace zidir
