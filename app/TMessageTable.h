// The message table: every message of the wizard is taken from it by number. Its
// texts come from the language file of the interface language.
#pragma once

#include <QString>

#include <array>

namespace vandrel::app {

inline constexpr int MessageCount = 63;
using TLangStrings = std::array<QString, MessageCount>;

}  // namespace vandrel::app
