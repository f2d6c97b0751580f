// Shared helpers of the engine tests: an initialised engine per test, string
// conversion for the UTF-16 interface, files in a private temporary folder, and
// the character error rate against ground truth.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "zidir.h"

namespace zidir_test {

std::u16string u16(const std::string& utf8);
std::string utf8(const std::u16string& text);

std::vector<uint8_t> readBytes(const std::filesystem::path& path);
std::string readText(const std::filesystem::path& path);

// Levenshtein distance over code points divided by the reference length, both
// texts with every run of whitespace made one space and the ends trimmed.
double characterErrorRate(const std::string& recognised, const std::string& reference);

// Each test gets a fresh engine and a temporary folder that is removed afterwards.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  int loadFile(const std::filesystem::path& path);
  std::filesystem::path writeFile(const std::string& name, const std::vector<uint8_t>& bytes);
  int setOption(const std::string& path, const std::string& value);
  // Checks exactly the given languages (English names).
  void selectLanguages(const std::vector<std::string>& names);
  // Polls the background job every few milliseconds until it ends; its result.
  int waitForJob();
  // The current page's plain text (fails the test when it cannot be read).
  std::string pageText();
  std::string lastErrorText();

  int cfg_ = 0;
  int ocr_ = 0;
  int img_ = 0;
  std::filesystem::path tempDir_;
};

}  // namespace zidir_test
