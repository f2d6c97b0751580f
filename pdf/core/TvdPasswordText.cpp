#include "TvdPasswordText.h"

#include <algorithm>
#include <optional>

namespace vandrel::pdf {

namespace {

// The code points of UTF-8 text, or nothing when it is not well-formed.
std::optional<std::u32string> DecodeUtf8(const std::string& Text) {
  std::u32string out;
  for (size_t i = 0; i < Text.size();) {
    const auto b = static_cast<unsigned char>(Text[i]);
    int extra;
    char32_t cp;
    if (b < 0x80) {
      extra = 0;
      cp = b;
    } else if (b >= 0xC2 && b <= 0xDF) {
      extra = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2;
      cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3;
      cp = b & 0x07;
    } else {
      return std::nullopt;
    }
    if (i + static_cast<size_t>(extra) >= Text.size() && extra > 0) {
      return std::nullopt;
    }
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(Text[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) {
        return std::nullopt;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return std::nullopt;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

void AppendUtf8(std::string& Out, char32_t Cp) {
  if (Cp < 0x80) {
    Out.push_back(static_cast<char>(Cp));
  } else if (Cp < 0x800) {
    Out.push_back(static_cast<char>(0xC0 | (Cp >> 6)));
    Out.push_back(static_cast<char>(0x80 | (Cp & 0x3F)));
  } else if (Cp < 0x10000) {
    Out.push_back(static_cast<char>(0xE0 | (Cp >> 12)));
    Out.push_back(static_cast<char>(0x80 | ((Cp >> 6) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | (Cp & 0x3F)));
  } else {
    Out.push_back(static_cast<char>(0xF0 | (Cp >> 18)));
    Out.push_back(static_cast<char>(0x80 | ((Cp >> 12) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | ((Cp >> 6) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | (Cp & 0x3F)));
  }
}

// RFC 3454 table C.1.2: spaces other than U+0020, mapped to it by SASLprep.
bool IsNonAsciiSpace(char32_t Cp) {
  return Cp == 0x00A0 || Cp == 0x1680 || (Cp >= 0x2000 && Cp <= 0x200B) || Cp == 0x202F ||
         Cp == 0x205F || Cp == 0x3000;
}

// RFC 3454 table B.1: characters mapped to nothing.
bool IsMappedToNothing(char32_t Cp) {
  return Cp == 0x00AD || Cp == 0x034F || Cp == 0x1806 || (Cp >= 0x180B && Cp <= 0x180D) ||
         Cp == 0x200B || Cp == 0x200C || Cp == 0x200D || Cp == 0x2060 ||
         (Cp >= 0xFE00 && Cp <= 0xFE0F) || Cp == 0xFEFF;
}

void AddUnique(std::vector<std::string>& Forms, std::string Form) {
  if (std::find(Forms.begin(), Forms.end(), Form) == Forms.end()) {
    Forms.push_back(std::move(Form));
  }
}

}  // namespace

std::vector<std::string> LegacyPasswordForms(const std::string& Password) {
  std::vector<std::string> forms;
  if (auto cps = DecodeUtf8(Password)) {
    std::string latin1;
    bool fits = true;
    for (char32_t cp : *cps) {
      fits = fits && cp <= 0xFF;
      latin1.push_back(static_cast<char>(cp));
    }
    if (fits) {
      AddUnique(forms, std::move(latin1));
    }
  }
  AddUnique(forms, Password);
  return forms;
}

std::vector<std::string> UnicodePasswordForms(const std::string& Password) {
  auto truncated = [](std::string s) {
    // ISO 32000-2 7.6.4.3.3: at most 127 bytes of the UTF-8 form count.
    s.resize(std::min<size_t>(s.size(), 127));
    return s;
  };
  std::vector<std::string> forms;
  if (auto cps = DecodeUtf8(Password)) {
    // SASLprep's mapping step; normalisation form KC is not applied, which leaves the
    // composed characters that keyboards produce (Latin-1, accented letters) as typed.
    std::string prepared;
    for (char32_t cp : *cps) {
      if (IsMappedToNothing(cp)) {
        continue;
      }
      AppendUtf8(prepared, IsNonAsciiSpace(cp) ? U' ' : cp);
    }
    AddUnique(forms, truncated(std::move(prepared)));
    AddUnique(forms, truncated(Password));
  } else {
    AddUnique(forms, truncated(Password));
    std::string utf8;
    for (char c : Password) {
      AppendUtf8(utf8, static_cast<unsigned char>(c));
    }
    AddUnique(forms, truncated(std::move(utf8)));
  }
  return forms;
}

}  // namespace vandrel::pdf
