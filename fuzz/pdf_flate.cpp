// libFuzzer target: the FlateDecode filter (with its parameters from the first input bytes when it
// has any).
#include "PdfFilterFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return vandrel::pdf::fuzz::RunFilter("FlateDecode", true, data, size);
}
