// Fuzzes the reader of the update information file and the version reader: any bytes
// must parse without crashing, and an offered version that reads as a number must
// read back the same from its short text form whenever that form can hold it.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "TUpdateInfo.h"
#include "TVersionNumber.h"

using vandrel::app::ParseUpdateInfo;
using vandrel::app::TVersionNumber;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) {
    return 0;
  }
  const QByteArrayView text(data, static_cast<qsizetype>(size));
  const auto info = ParseUpdateInfo(text, QStringLiteral("1.001"));
  if (!info) {
    return 0;
  }
  const auto offered = TVersionNumber::FromText(info->NetVersion);
  if (offered && offered->Parts[1] < 10 && offered->Parts[2] < 10 && offered->Parts[3] < 10 &&
      TVersionNumber::FromText(offered->Text()) != offered) {
    std::abort();
  }
  return 0;
}
