#include "SystemFontLocator.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "TvdPDFont.h"

namespace vandrel::pdf {

namespace {

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

struct CharSetDeleter {
  void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};

struct ConfigDeleter {
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};

// The process's own configuration with its font list, loaded on first use and
// released at exit.
FcConfig* config() {
  static const std::unique_ptr<FcConfig, ConfigDeleter> loaded(FcInitLoadConfigAndFonts());
  return loaded.get();
}

bool contains(std::string_view haystack, std::string_view needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                     [](char a, char b) {
                       return std::tolower(static_cast<unsigned char>(a)) ==
                              std::tolower(static_cast<unsigned char>(b));
                     }) != haystack.end();
}

// "Arial,BoldItalic" and "Helvetica-Bold" name the family before the separator.
std::string familyOf(std::string_view name) {
  const size_t cut = name.find_first_of(",-");
  return std::string(name.substr(0, cut));
}

// The best match of a pattern; nullopt without one.
std::optional<std::filesystem::path> matchFile(FcConfig* fc, FcPattern* pattern, PatternPtr* out) {
  FcConfigSubstitute(fc, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(fc, pattern, &result));
  FcChar8* file = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch ||
      file == nullptr) {
    return std::nullopt;
  }
  std::filesystem::path path(reinterpret_cast<const char*>(file));
  *out = std::move(match);
  return path;
}

// The language of a CJK collection and characters that any font of its script has
// (ideographs, kana, hangul).
struct CJKScript {
  std::string_view Ordering;
  const char* Language;
  char32_t Characters[3];
};
constexpr CJKScript kCJKScripts[] = {
    {"GB1", "zh-cn", {0x4E00, 0x6C49, 0x3002}},
    {"CNS1", "zh-tw", {0x4E00, 0x6F22, 0x3002}},
    {"Japan1", "ja", {0x4E00, 0x3042, 0x30A2}},
    {"Korea1", "ko", {0xAC00, 0xD55C, 0x3131}},
};

}  // namespace

std::optional<std::filesystem::path> findCJKFont(std::string_view ordering) {
  const auto* script =
      std::find_if(std::begin(kCJKScripts), std::end(kCJKScripts),
                   [ordering](const CJKScript& s) { return s.Ordering == ordering; });
  FcConfig* fc = config();
  if (script == std::end(kCJKScripts) || fc == nullptr) {
    return std::nullopt;
  }
  // The characters weigh more than family and language in fontconfig's match, so
  // a font of the script wins wherever one is installed; the language picks the
  // regional forms among several.
  std::unique_ptr<FcCharSet, CharSetDeleter> chars(FcCharSetCreate());
  PatternPtr pattern(FcPatternCreate());
  if (!chars || !pattern) {
    return std::nullopt;
  }
  for (const char32_t c : script->Characters) {
    FcCharSetAddChar(chars.get(), c);
  }
  FcPatternAddCharSet(pattern.get(), FC_CHARSET, chars.get());
  FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(script->Language));
  PatternPtr match;
  std::optional<std::filesystem::path> file = matchFile(fc, pattern.get(), &match);
  FcCharSet* has = nullptr;
  if (!file || FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &has) != FcResultMatch ||
      has == nullptr) {
    return std::nullopt;
  }
  for (const char32_t c : script->Characters) {
    if (!FcCharSetHasChar(has, c)) {
      return std::nullopt;
    }
  }
  return file;
}

std::optional<std::filesystem::path> findSystemFont(const TvdPDFont& font) {
  FcConfig* fc = config();
  if (fc == nullptr) {
    return std::nullopt;
  }
  const std::string& name =
      font.GetStandardName().empty() ? font.GetName() : font.GetStandardName();
  std::string family = familyOf(name);
  if (family.empty()) {
    family = font.IsFixedWidth() ? "Courier" : font.IsSerif() ? "Times" : "Helvetica";
  }
  PatternPtr pattern(FcPatternCreate());
  if (!pattern) {
    return std::nullopt;
  }
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  const bool bold =
      font.IsBold() || contains(name, "bold") || contains(name, "black") || contains(name, "heavy");
  const bool italic = font.IsItalic() || contains(name, "italic") || contains(name, "oblique");
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  PatternPtr match;
  return matchFile(fc, pattern.get(), &match);
}

}  // namespace vandrel::pdf
