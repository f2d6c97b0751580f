#include "ErrorText.h"

#include <mutex>

#include "Utf16.h"

namespace zidir {
namespace {

std::mutex& textMutex() {
  static std::mutex mutex;
  return mutex;
}

std::u16string& textStore() {
  static std::u16string text;
  return text;
}

}  // namespace

void ErrorText::record(const Status& status) {
  // "Still running" answers a poll; it is no failure and must not hide one.
  if (status.code <= ZIDIR_ERROR_BASE || status.code == ZIDIR_ERR_JOB_RUNNING) {
    return;
  }
  std::u16string text = utf8ToUtf16(status.message.empty() ? describeCode(status.code)
                                                           : status.message);
  const std::lock_guard lock(textMutex());
  textStore() = std::move(text);
}

std::u16string ErrorText::current() {
  const std::lock_guard lock(textMutex());
  return textStore();
}

}  // namespace zidir
