// Finds an installed font file to stand in for a font the document does not embed,
// through fontconfig: the standard 14 and their aliases by their family (fontconfig
// maps Helvetica, Times, Courier, Arial to metric-compatible families), other fonts by
// the family part of their name, with weight and slant from the name and the flags.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace vandrel::pdf {

class TvdPDFont;

// The file of the best installed match, or nullopt when none is found.
std::optional<std::filesystem::path> findSystemFont(const TvdPDFont& font);

// An installed font that has the characters of a Chinese, Japanese or Korean
// character collection, by its ordering ("GB1", "CNS1", "Japan1", "Korea1"),
// preferring one made for the collection's language; nullopt for other orderings
// or when no installed font has them.
std::optional<std::filesystem::path> findCJKFont(std::string_view ordering);

}  // namespace vandrel::pdf
