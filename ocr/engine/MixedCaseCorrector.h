// Repairs letter/digit confusions inside recognised words: O/0, l/I/1, S/5 and
// B/8 look alike in many fonts, and a recogniser without a dictionary hit reads
// "0rder" or "he11o". Each run of letters and digits within a word is judged on
// its own: a run that is mostly letters gets its look-alike digits turned into
// letters of the run's case; a run that is mostly digits gets its look-alike
// letters turned into digits. Runs that read as a number with a unit or an
// ordinal ("5km", "12th", "1990s"), short runs ("A1", "x86") and runs holding a
// digit or letter without a look-alike ("B2B", "MP3", "3D") are left alone.
#pragma once

#include <string>

#include "PageResult.h"

namespace zidir {

class MixedCaseCorrector {
 public:
  // The repaired form of one word (UTF-8); unchanged when nothing is confused.
  static std::string correctWord(const std::string& word);

  // Repairs every word of a page.
  static void correctPage(PageResult& page);
};

}  // namespace zidir
