// Access to the shared corpus of real files. The corpus lives outside the
// repository; tests that need it skip cleanly when it is absent.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vandrel::testing {

// Folder of the corpus, from the VANDREL_CORPUS environment variable that CTest sets.
inline std::filesystem::path corpusDir() {
  const char* dir = std::getenv("VANDREL_CORPUS");
  return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

inline std::filesystem::path corpusFile(const std::string& relativePath) {
  return corpusDir() / relativePath;
}

}  // namespace vandrel::testing

// Skips the current test when the corpus file is not there.
#define VANDREL_REQUIRE_CORPUS_FILE(path)                                   \
  do {                                                                      \
    if (!std::filesystem::exists(path)) {                                   \
      GTEST_SKIP() << "corpus file not available: " << (path).string();     \
    }                                                                       \
  } while (false)
