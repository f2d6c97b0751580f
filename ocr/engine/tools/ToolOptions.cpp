/*
 * Builds engine option paths and values from UTF-8 command-line text and passes the engine's
 * result code back.
 */
#include "ToolOptions.h"

#include "Utf16.h"
#include "zidir.h"

namespace zidir::tools {

int setLanguages(int cfg, const std::string& names, const char* value) {
  // An empty list makes no call and yields ZIDIR_OK, as when a batch's first line unchecks its
  // empty predecessor.
  for (size_t start = 0; start < names.size();) {
    size_t end = names.find(',', start);
    end = end == std::string::npos ? names.size() : end;
    const std::u16string path = utf8ToUtf16("Languages/" + names.substr(start, end - start));
    if (const int rc = Cfg_SetOption(cfg, 0, path.c_str(), utf8ToUtf16(value).c_str());
        rc > ZIDIR_ERROR_BASE) {
      return rc;
    }
    start = end + 1;
  }
  return ZIDIR_OK;
}

int setOption(int cfg, const std::string& assignment) {
  // Only the first "=" splits, so "A=b=c" sets path "A" to "b=c".
  const size_t equals = assignment.find('=');
  const std::u16string path = utf8ToUtf16(assignment.substr(0, equals));
  const std::u16string value =
      utf8ToUtf16(equals == std::string::npos ? std::string() : assignment.substr(equals + 1));
  return Cfg_SetOption(cfg, 0, path.c_str(), value.c_str());
}

}  // namespace zidir::tools
