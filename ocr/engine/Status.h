// The outcome of an engine operation: a result code of the C interface and, for
// errors, a sentence that Engine_GetLastErrorText hands to the caller.
#pragma once

#include <exception>
#include <new>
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

// Runs body, which answers a Status, and turns an exception escaping it into one:
// lack of memory into ZIDIR_ERR_OUT_OF_MEMORY, anything else into
// ZIDIR_ERR_INTERNAL with `context` before the exception's own text.
template <typename Body>
Status statusOf(const char* context, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return Status::error(ZIDIR_ERR_OUT_OF_MEMORY);
  } catch (const std::exception& e) {
    return Status::error(ZIDIR_ERR_INTERNAL, std::string(context) + e.what());
  } catch (...) {
    return Status::error(ZIDIR_ERR_INTERNAL);
  }
}

}  // namespace zidir
