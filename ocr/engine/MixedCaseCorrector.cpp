#include "MixedCaseCorrector.h"

#include <cctype>

namespace zidir {
namespace {

bool isDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// ASCII letters and the bytes of non-ASCII characters (letters of other scripts
// and accented Latin; punctuation outside ASCII is rare inside words).
bool isLetterByte(unsigned char c) {
  return std::isalpha(c) != 0 || c >= 0x80;
}

bool isContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

char digitAsLetter(char digit, bool upper) {
  switch (digit) {
    case '0':
      return upper ? 'O' : 'o';
    case '1':
      return upper ? 'I' : 'l';
    case '5':
      return upper ? 'S' : 's';
    case '8':
      return 'B';
    default:
      return 0;
  }
}

char letterAsDigit(char letter) {
  switch (letter) {
    case 'O':
    case 'o':
      return '0';
    case 'l':
    case 'I':
      return '1';
    case 'S':
    case 's':
      return '5';
    case 'B':
      return '8';
    default:
      return 0;
  }
}

bool isOrdinalOrUnit(const std::string& run) {
  size_t digits = 0;
  while (digits < run.size() && isDigit(static_cast<unsigned char>(run[digits]))) {
    ++digits;
  }
  if (digits == 0) {
    return false;
  }
  for (size_t i = digits; i < run.size(); ++i) {
    if (isDigit(static_cast<unsigned char>(run[i]))) {
      return false;  // digits again after the letters
    }
  }
  // A number followed by a few letters: a unit, an ordinal, a plural of a year.
  return digits >= 2 || run.size() - digits <= 3;
}

std::string correctRun(const std::string& run) {
  int letters = 0;
  int digits = 0;
  int upper = 0;
  int lower = 0;
  for (const char ch : run) {
    const auto c = static_cast<unsigned char>(ch);
    if (isDigit(c)) {
      ++digits;
    } else if (!isContinuation(c)) {
      ++letters;
      upper += std::isupper(c) != 0 ? 1 : 0;
      lower += std::islower(c) != 0 || c >= 0x80 ? 1 : 0;
    }
  }
  if (letters == 0 || digits == 0 || letters + digits < 3) {
    return run;
  }
  if (isOrdinalOrUnit(run)) {
    return run;
  }
  std::string out = run;
  if (letters >= digits) {
    if (letters < 2) {
      return run;
    }
    const bool upperRun = upper > 0 && lower == 0;
    for (size_t i = 0; i < out.size(); ++i) {
      if (!isDigit(static_cast<unsigned char>(out[i]))) {
        continue;
      }
      // A confused first letter of a lower-case word is taken as a capital,
      // except l, whose capital I is the rarer reading.
      const bool capital = upperRun || (i == 0 && out[i] != '1');
      const char letter = digitAsLetter(out[i], capital);
      if (letter == 0) {
        return run;
      }
      out[i] = letter;
    }
    return out;
  }
  for (char& ch : out) {
    if (isLetterByte(static_cast<unsigned char>(ch))) {
      const char digit = letterAsDigit(ch);
      if (digit == 0) {
        return run;
      }
      ch = digit;
    }
  }
  return out;
}

}  // namespace

std::string MixedCaseCorrector::correctWord(const std::string& word) {
  std::string out;
  out.reserve(word.size());
  size_t i = 0;
  while (i < word.size()) {
    const auto c = static_cast<unsigned char>(word[i]);
    if (!isDigit(c) && !isLetterByte(c)) {
      out += word[i++];
      continue;
    }
    size_t end = i;
    while (end < word.size() && (isDigit(static_cast<unsigned char>(word[end])) ||
                                 isLetterByte(static_cast<unsigned char>(word[end])))) {
      ++end;
    }
    out += correctRun(word.substr(i, end - i));
    i = end;
  }
  return out;
}

void MixedCaseCorrector::correctPage(PageResult& page) {
  for (auto& block : page.blocks) {
    for (auto& paragraph : block.paragraphs) {
      for (auto& line : paragraph.lines) {
        for (auto& word : line.words) {
          word.text = correctWord(word.text);
        }
      }
    }
  }
}

}  // namespace zidir
