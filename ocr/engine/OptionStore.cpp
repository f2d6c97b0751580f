/*
 * Keeps option values as text by path and lets a value in only after it passes a rule. A path
 * under the language prefix is checked against the language table, and every other path is looked
 * up in a fixed rule table. The rule found then decides which texts are accepted, so a refused
 * path or value leaves the stored options as they were. Reading does no checking of its own: it
 * returns the stored text or the caller's fallback, and the language list is built anew from those
 * texts on each call.
 */
#include "OptionStore.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "LanguageTable.h"

namespace zidir {
namespace {

enum class ValueRule { Flag, Integer, Decimal, AnyText };

// The two bounds are inclusive and are read for Integer rules only; the other kinds leave them at
// 0.
struct OptionRule {
  std::string_view path;
  ValueRule rule;
  int minimum = 0;
  int maximum = 0;
};

// Paths that are accepted and stored; RecognitionSettings reads them when a run
// starts, the savers read "Saver/".
constexpr std::array<OptionRule, 19> kRules{{
    {"Zoning/FindBarcodes", ValueRule::Flag},
    {"Zoning/DetectInversion", ValueRule::Flag},
    {"ImgAlizer/SkewAngle", ValueRule::Integer, 0, 360},
    {"ImgAlizer/AutoRotate", ValueRule::Flag},
    {"ImgAlizer/NoiseFilter", ValueRule::Flag},
    {"ImgAlizer/Inversion", ValueRule::Integer, 0, 2},
    {"ImgAlizer/AutoScale", ValueRule::Flag},
    {"ImgAlizer/ScaleFactor", ValueRule::Decimal},
    {"PixLines/RemoveLines", ValueRule::Flag},
    {"PixLines/FindHorLines", ValueRule::Flag},
    {"PixLines/FindVerLines", ValueRule::Flag},
    {"WordAlizer/CorrectMixed", ValueRule::Flag},
    {"WordAlizer/TextQual", ValueRule::Integer, -1, 100},
    {"Dictionaries/UseDictionary", ValueRule::Flag},
    {"Main/GrayMode", ValueRule::Flag},
    {"Main/FastMode", ValueRule::Flag},
    {"Main/NumKernels", ValueRule::Integer, 0, 256},  // recognising threads, 0 = all cores
    {"Binarizer/SimpleThr", ValueRule::Integer, 0, 255},
    {"Saver/", ValueRule::AnyText},  // prefix: every saver setting
}};

constexpr std::string_view kLanguagePrefix = "Languages/";

// The whole text must be one number: "12a" stops before the end and is refused, as are an empty
// text, a leading plus or space, and a number too large for int. A minus sign is read, which lets
// a rule with a minimum of -1 work.
bool parseInteger(const std::string& value, int minimum, int maximum) {
  int number = 0;
  const char* end = value.data() + value.size();
  auto [ptr, ec] = std::from_chars(value.data(), end, number);
  return ec == std::errc() && ptr == end && !value.empty() && number >= minimum &&
         number <= maximum;
}

bool parseDecimal(const std::string& value) {
  // Digits with at most one point: "1", "1.0", "0.75". No exponent, no sign.
  bool digit = false;
  bool point = false;
  for (char c : value) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // A lone "." has no digit and stops here, while ".5" and "5." pass. The range check below then
  // refuses "0" and "10.5" but accepts "10".
  if (!digit || value.size() > 32) {
    return false;
  }
  const double number = std::strtod(value.c_str(), nullptr);
  return number > 0.0 && number <= 10.0;
}

bool valueFits(const OptionRule& rule, const std::string& value) {
  switch (rule.rule) {
    case ValueRule::Flag:
      return value == "0" || value == "1";
    case ValueRule::Integer:
      return parseInteger(value, rule.minimum, rule.maximum);
    case ValueRule::Decimal:
      return parseDecimal(value);
    case ValueRule::AnyText:
      return true;
  }
  return false;
}

// A rule path ending in a slash matches whatever begins with it, provided something follows:
// "Saver/x" fits and "Saver/" alone does not. All other rules need an exact match. The pointer
// refers to the constant table, so it stays valid.
const OptionRule* findRule(std::string_view path) {
  for (const auto& rule : kRules) {
    const bool prefix = rule.path.ends_with('/');
    if (prefix ? (path.starts_with(rule.path) && path.size() > rule.path.size())
               : path == rule.path) {
      return &rule;
    }
  }
  return nullptr;
}

}  // namespace

Status OptionStore::set(const std::string& path, const std::string& value) {
  const std::string_view view(path);
  const OptionRule* rule = nullptr;
  static constexpr OptionRule kLanguageRule{kLanguagePrefix, ValueRule::Flag};
  if (view.starts_with(kLanguagePrefix)) {
    if (findLanguageByName(view.substr(kLanguagePrefix.size())) < 0) {
      return Status::error(ZIDIR_ERR_UNKNOWN_OPTION, "Unknown text language in option \"" + path +
                                                         "\".");
    }
    rule = &kLanguageRule;
  } else {
    rule = findRule(view);
  }
  if (rule == nullptr) {
    return Status::error(ZIDIR_ERR_UNKNOWN_OPTION, "Unknown option \"" + path + "\".");
  }
  if (!valueFits(*rule, value)) {
    return Status::error(ZIDIR_ERR_BAD_OPTION_VALUE,
                         "Malformed value \"" + value + "\" for option \"" + path + "\".");
  }
  values_[path] = value;
  return Status::ok();
}

std::string OptionStore::get(const std::string& path, const std::string& fallback) const {
  const auto it = values_.find(path);
  return it == values_.end() ? fallback : it->second;
}

std::vector<std::string> OptionStore::languageCodes() const {
  std::vector<std::string> codes;
  for (const auto& language : languageTable()) {
    // A language that was never set counts as unchecked, just like one set to "0".
    if (get(std::string(kLanguagePrefix) + std::string(language.name)) == "1") {
      codes.emplace_back(language.code);
    }
  }
  if (codes.empty()) {
    codes.emplace_back("eng");
  }
  return codes;
}

std::string joinLanguageCodes(const std::vector<std::string>& codes) {
  std::string joined;
  for (const auto& code : codes) {
    if (!joined.empty()) {
      joined += '+';
    }
    joined += code;
  }
  return joined;
}

}  // namespace zidir
