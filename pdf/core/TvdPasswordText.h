// The byte forms a password is tried in. Passwords reach the PDF layer as UTF-8 text.
// Revisions 2 to 4 hash the password's bytes in the document's 8-bit encoding, which
// for the characters people type is Latin-1; revisions 5 and 6 hash UTF-8 after
// SASLprep (RFC 4013).
#pragma once

#include <string>
#include <vector>

namespace vandrel::pdf {

// Candidates for revisions 2 to 4: the text as Latin-1 when every character fits,
// then its bytes as given. No duplicates.
std::vector<std::string> LegacyPasswordForms(const std::string& Password);
// Candidates for revisions 5 and 6 (at most 127 bytes each): the SASLprep form of
// UTF-8 text, then the bytes as given, then, for text that is not UTF-8, its Latin-1
// bytes re-encoded as UTF-8.
std::vector<std::string> UnicodePasswordForms(const std::string& Password);

}  // namespace vandrel::pdf
