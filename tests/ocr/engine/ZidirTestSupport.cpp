/*
 * Lets tests drive an engine that speaks UTF-16 and integer handles by way of UTF-8 strings and
 * file paths. SetUp fills the handles and makes the folder that the other fixture methods rely on,
 * and TearDown gives both up. A recognition test loads a picture into img_, has its job started,
 * waits in waitForJob and then takes the result with pageText. characterErrorRate scores such text
 * after both sides pass through codePoints and normaliseWhitespace, so a letter of several bytes
 * counts once.
 */
#include "ZidirTestSupport.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "Utf16.h"

namespace zidir_test {
namespace {

std::u32string codePoints(const std::string& text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many bytes follow and how many of its own bits count. For E2 82 AC,
    // extra is 2 and the mask 0x0F keeps 2; the loop then makes 0x82 and finally 0x20AC.
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t cp = extra > 0 ? lead & (0x3F >> extra) : lead;
    for (int k = 1; k <= extra && i + k < text.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    out += cp;
    i += 1 + static_cast<size_t>(extra);
  }
  return out;
}

std::u32string normaliseWhitespace(const std::u32string& text) {
  std::u32string out;
  bool space = false;
  for (char32_t c : text) {
    if (c == U' ' || c == U'\n' || c == U'\r' || c == U'\t' || c == U'\f') {
      // A space is only remembered here and written before the next visible character, so leading
      // and trailing whitespace vanish: " a \n b " becomes "a b".
      space = !out.empty();
    } else {
      if (space) {
        out += U' ';
      }
      space = false;
      out += c;
    }
  }
  return out;
}

}  // namespace

std::u16string u16(const std::string& text) {
  return zidir::utf8ToUtf16(text);
}

std::string utf8(const std::u16string& text) {
  std::string out;
  zidir::utf16ToUtf8(text.c_str(), out);
  return out;
}

std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readText(const std::filesystem::path& path) {
  const auto bytes = readBytes(path);
  return {bytes.begin(), bytes.end()};
}

double characterErrorRate(const std::string& recognised, const std::string& reference) {
  const std::u32string a = normaliseWhitespace(codePoints(recognised));
  const std::u32string b = normaliseWhitespace(codePoints(reference));
  if (b.empty()) {
    // An empty reference would mean dividing by zero, so any text recognised against it counts as
    // fully wrong.
    return a.empty() ? 0.0 : 1.0;
  }
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) {
    row[j] = j;
  }
  for (size_t i = 1; i <= a.size(); ++i) {
    // One row serves for the whole distance table. Before row[j] is overwritten, its old value is
    // kept as the diagonal for the next column. "cat" against "cart" ends at 1, which gives 1 / 4
    // = 0.25; surplus text can push the rate above 1.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return static_cast<double>(row[b.size()]) / static_cast<double>(b.size());
}

void EngineTest::SetUp() {
  ASSERT_EQ(Engine_InitializeAdvanced(&cfg_, &ocr_, &img_), ZIDIR_OK);
  std::random_device random;
  tempDir_ = std::filesystem::temp_directory_path() /
             ("zidir-test-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directory(tempDir_);
  std::filesystem::permissions(tempDir_, std::filesystem::perms::owner_all);
}

void EngineTest::TearDown() {
  Engine_Uninitialize();
  std::error_code ignored;
  std::filesystem::remove_all(tempDir_, ignored);
}

int EngineTest::loadFile(const std::filesystem::path& path) {
  return Img_LoadFile(img_, u16(path.string()).c_str());
}

std::filesystem::path EngineTest::writeFile(const std::string& name,
                                            const std::vector<uint8_t>& bytes) {
  const auto path = tempDir_ / name;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

int EngineTest::setOption(const std::string& path, const std::string& value) {
  return Cfg_SetOption(cfg_, 0, u16(path).c_str(), u16(value).c_str());
}

void EngineTest::selectLanguages(const std::vector<std::string>& names) {
  for (const char* all : {"German", "English", "French", "Russian", "Polish", "Turkish"}) {
    const bool on = std::find(names.begin(), names.end(), all) != names.end();
    ASSERT_EQ(setOption(std::string("Languages/") + all, on ? "1" : "0"), ZIDIR_OK);
  }
}

int EngineTest::waitForJob() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  int result = ZIDIR_ERR_JOB_RUNNING;
  while ((result = Img_OCR(img_, 0, 0, ZIDIR_OCR_POLL)) == ZIDIR_ERR_JOB_RUNNING &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // After the deadline this is still ZIDIR_ERR_JOB_RUNNING, so a caller can tell a timeout from a
  // finished job.
  return result;
}

std::string EngineTest::pageText() {
  const int length = Img_GetImgText(img_, nullptr, 0, ZIDIR_TEXT_PLAIN);
  EXPECT_LT(length, ZIDIR_ERROR_BASE);
  if (length >= ZIDIR_ERROR_BASE) {
    return {};
  }
  // The filler is not zero, so the terminator check below proves that the engine wrote one.
  std::u16string text(static_cast<size_t>(length) + 1, u'x');
  EXPECT_EQ(Img_GetImgText(img_, text.data(), length + 1, ZIDIR_TEXT_PLAIN), length);
  EXPECT_EQ(text[static_cast<size_t>(length)], u'\0');
  text.resize(static_cast<size_t>(length));
  return utf8(text);
}

std::string EngineTest::lastErrorText() {
  const int length = Engine_GetLastErrorText(nullptr, 0);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  Engine_GetLastErrorText(text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return utf8(text);
}

}  // namespace zidir_test
