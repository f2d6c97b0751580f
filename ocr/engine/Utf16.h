// Conversions between the C interface's UTF-16 strings and UTF-8, which the engine
// uses inside (file names, option paths, recognised text).
#pragma once

#include <string>
#include <string_view>

namespace zidir {

// Reads a NUL-terminated UTF-16 string. Unpaired surrogates become U+FFFD. Returns
// false when the string is longer than maxUnits code units (no terminator found).
bool utf16ToUtf8(const char16_t* text, std::string& out, size_t maxUnits = 1u << 20);

std::u16string utf8ToUtf16(std::string_view text);

// The two-call text pattern: always returns the length N without the NUL; copies
// the text and its NUL only when buffer is not NULL and maxLen > N.
int copyText(const std::u16string& text, char16_t* buffer, int maxLen);

}  // namespace zidir
