// The engine options each document format's saver needs before it is created.
#pragma once

#include <span>

namespace vandrel::app {

// One engine option set before the saver is created.
struct TSaverOption {
  const char16_t* Path;
  const char16_t* Value;
};

// The options of a format's saver (empty for a format that needs none or is unknown).
std::span<const TSaverOption> SaverFormatOptions(int format);

}  // namespace vandrel::app
