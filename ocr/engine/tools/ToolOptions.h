// Option handling shared by the engine's command-line tools: "-l English,German"
// checks text languages, "-o Path=Value" sets any engine option.
#pragma once

#include <string>

namespace zidir::tools {

// Sets "Languages/<name>" = value ("1" checks, "0" unchecks) for each name of a
// comma-separated list; the first failing result code, or ZIDIR_OK.
int setLanguages(int cfg, const std::string& names, const char* value = "1");

// Sets one "Path=Value" option (no "=": an empty value); the result code.
int setOption(int cfg, const std::string& assignment);

}  // namespace zidir::tools
