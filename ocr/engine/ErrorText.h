// The sentence of the most recent error code the library returned, for
// Engine_GetLastErrorText. One text per process, guarded by a lock so that it
// may be read from any thread.
#pragma once

#include <string>

#include "Status.h"

namespace zidir {

class ErrorText {
 public:
  // Records the status's message (or the code's standard sentence) when it is an
  // error other than ZIDIR_ERR_JOB_RUNNING; success leaves the text as it is.
  static void record(const Status& status);
  static std::u16string current();
};

}  // namespace zidir
