#include "TvdRC4.h"

#include <utility>

namespace vandrel::pdf {

TvdRC4::TvdRC4(std::span<const uint8_t> Key) {
  static constexpr uint8_t kZero = 0;
  if (Key.empty()) {
    Key = {&kZero, 1};
  }
  if (Key.size() > 256) {
    Key = Key.first(256);
  }
  for (int i = 0; i < 256; ++i) {
    FS[i] = static_cast<uint8_t>(i);
  }
  uint8_t j = 0;
  for (size_t i = 0; i < 256; ++i) {
    j = static_cast<uint8_t>(j + FS[i] + Key[i % Key.size()]);
    std::swap(FS[i], FS[j]);
  }
}

void TvdRC4::Crypt(const uint8_t* In, uint8_t* Out, size_t Count) {
  uint8_t i = FI, j = FJ;
  for (size_t n = 0; n < Count; ++n) {
    i = static_cast<uint8_t>(i + 1);
    j = static_cast<uint8_t>(j + FS[i]);
    std::swap(FS[i], FS[j]);
    Out[n] = In[n] ^ FS[static_cast<uint8_t>(FS[i] + FS[j])];
  }
  FI = i;
  FJ = j;
}

void TvdRC4::Crypt(std::span<uint8_t> Data) {
  Crypt(Data.data(), Data.data(), Data.size());
}

}  // namespace vandrel::pdf
