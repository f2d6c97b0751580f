// The sRGB ICC profile that PDF/A output intents embed, built into the library
// from the system's colour profile at build time.
#pragma once

#include <cstdint>
#include <vector>

namespace zidir {

std::vector<uint8_t> srgbProfile();

}  // namespace zidir
