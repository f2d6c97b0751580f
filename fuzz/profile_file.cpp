// Fuzzes the profile-file reader that reads the language files: any bytes must parse
// without crashing, and every value read back respects the length limit.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "TProfileFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) {
    return 0;
  }
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const vandrel::app::TProfileFile profile = vandrel::app::TProfileFile::Parse(text);
  for (const char* key : {"Str25", "RzLabelPDFTitle_Caption", "k", ""}) {
    const auto value = profile.ReadString(QStringLiteral("FormMain"), QString::fromLatin1(key));
    if (value && value->size() > vandrel::app::TProfileFile::MaxValueLength) {
      std::abort();
    }
  }
  return 0;
}
