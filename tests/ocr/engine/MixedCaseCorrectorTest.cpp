// The word rules of the letter/digit repair, on the words they must change and
// the look-alikes they must leave alone.
#include <gtest/gtest.h>

#include "MixedCaseCorrector.h"

namespace {

TEST(MixedCaseCorrector, RepairsConfusedWordsAndKeepsRealOnes) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"he11o", "hello"},       {"0rder", "Order"},     {"5ystem", "System"},
      {"c0de,", "code,"},       {"(he1p)", "(help)"},   {"B0RDER", "BORDER"},
      {"f1ow", "flow"},         {"2O23", "2023"},       {"1O0", "100"},
      {"Grö55e", "Grösse"},     {"12th", "12th"},       {"5km", "5km"},
      {"1990s", "1990s"},       {"B2B", "B2B"},         {"MP3", "MP3"},
      {"A1", "A1"},             {"x86", "x86"},         {"3D", "3D"},
      {"v1.0", "v1.0"},         {"hello", "hello"},     {"2023", "2023"},
      {"", ""},                 {"--", "--"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zidir::MixedCaseCorrector::correctWord(c.in), c.out) << c.in;
  }
}

}  // namespace
