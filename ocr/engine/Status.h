// The outcome of an engine operation: a result code of the C interface and, for
// errors, a sentence that Engine_GetLastErrorText hands to the caller.
#pragma once

#include <string>
#include <utility>

#include "zidir.h"

namespace zidir {

struct Status {
  int code = ZIDIR_OK;
  std::string message;  // UTF-8; empty for success

  static Status ok() { return {}; }
  static Status error(int errorCode, std::string text = {}) {
    return {errorCode, std::move(text)};
  }
  bool isOk() const { return code == ZIDIR_OK; }
};

// The standard sentence of a result code, used when an error carries no text.
const char* describeCode(int code);

}  // namespace zidir
