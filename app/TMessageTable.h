// The message table: every message of the wizard is taken from it by number.
#pragma once

#include <QString>

#include <array>

namespace vandrel::app {

inline constexpr int MessageCount = 59;
using TLangStrings = std::array<QString, MessageCount>;

// The built-in German texts, used until language files are read.
TLangStrings BuiltinGermanMessages();

}  // namespace vandrel::app
