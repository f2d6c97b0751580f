#include "TextDocumentWriter.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "ParagraphLayout.h"
#include "Utf16.h"

namespace zidir {
namespace {

// Code points of a UTF-8 text; malformed sequences come out as U+FFFD.
std::u32string codePoints(std::string_view text) {
  const std::u16string units = utf8ToUtf16(text);
  std::u32string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      out.push_back(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      out.push_back(unit);
    }
  }
  return out;
}

std::string pageText(const SavedPage& page) {
  return plainText(page.result);
}

// The 128 upper characters of a Windows code page, as Unicode, from the C
// library's converter; 0 where the code page has no character.
std::array<char32_t, 128> upperHalf(int codePage) {
  std::array<char32_t, 128> table{};
  const std::string name = "CP" + std::to_string(codePage);
  iconv_t cd = iconv_open("UTF-32LE", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    return table;
  }
  for (int i = 0; i < 128; ++i) {
    char in = static_cast<char>(0x80 + i);
    char out[8] = {};
    char* inPtr = &in;
    char* outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof(out);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) &&
        outLeft == sizeof(out) - 4) {
      table[static_cast<size_t>(i)] = static_cast<unsigned char>(out[0]) |
                                      static_cast<unsigned char>(out[1]) << 8 |
                                      static_cast<unsigned char>(out[2]) << 16;
    }
  }
  iconv_close(cd);
  return table;
}

}  // namespace

std::string TextDocumentWriter::utf8(const std::vector<SavedPage>& pages) {
  std::string out;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) {
      out += '\f';
    }
    out += pageText(pages[i]);
  }
  return out;
}

int TextDocumentWriter::codePageFor(const std::vector<std::string>& languages) {
  struct Entry {
    std::string_view code;
    int codePage;
  };
  static constexpr std::array<Entry, 13> kPages{{{"rus", 1251},
                                                 {"bul", 1251},
                                                 {"pol", 1250},
                                                 {"ces", 1250},
                                                 {"slk", 1250},
                                                 {"slv", 1250},
                                                 {"hrv", 1250},
                                                 {"hun", 1250},
                                                 {"ron", 1250},
                                                 {"tur", 1254},
                                                 {"est", 1257},
                                                 {"lav", 1257},
                                                 {"lit", 1257}}};
  for (const auto& language : languages) {
    for (const auto& entry : kPages) {
      if (entry.code == language) {
        return entry.codePage;
      }
    }
  }
  return 1252;
}

std::string TextDocumentWriter::ansi(const std::vector<SavedPage>& pages, int codePage) {
  const auto table = upperHalf(codePage);
  std::string out;
  for (const char32_t c : codePoints(utf8(pages))) {
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    const auto it = std::find(table.begin(), table.end(), c);
    out += it == table.end() ? '?' : static_cast<char>(0x80 + (it - table.begin()));
  }
  return out;
}

std::string TextDocumentWriter::rtf(const std::vector<SavedPage>& pages) {
  std::string out =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\froman\\fcharset0 Times New "
      "Roman;}}\n\\pard\\plain\\f0\\fs24\n";
  auto appendText = [&out](std::string_view text) {
    for (const char32_t c : codePoints(text)) {
      if (c == '\\' || c == '{' || c == '}') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c >= 0x20 && c < 0x80) {
        out += static_cast<char>(c);
      } else if (c >= 0x80) {
        // \uN takes a signed 16-bit number; characters beyond the BMP as a
        // surrogate pair, each followed by its one-character ANSI fallback.
        auto unit = [&out](unsigned value) {
          out += "\\u" + std::to_string(static_cast<int16_t>(value)) + "?";
        };
        if (c > 0xFFFF) {
          unit(0xD800 + ((c - 0x10000) >> 10));
          unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
          unit(c);
        }
      }
    }
  };
  for (size_t p = 0; p < pages.size(); ++p) {
    if (p > 0) {
      out += "\\page\n";
    }
    for (const auto& paragraph : ParagraphLayout::paragraphs(pages[p].result)) {
      bool first = true;
      for (const auto& line : paragraph.lines) {
        for (const auto& word : line.words) {
          if (!first) {
            out += ' ';
          }
          first = false;
          appendText(word.text);
        }
        // A word broken at the line's end is joined again, keeping its hyphen:
        // whether the hyphen belongs to the word cannot be told from the page.
        first = ParagraphLayout::endsHyphenated(line);
      }
      out += "\\par\n";
    }
  }
  out += "}\n";
  return out;
}

}  // namespace zidir
