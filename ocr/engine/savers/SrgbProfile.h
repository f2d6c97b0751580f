// The sRGB ICC profile that PDF/A output intents embed.
#pragma once

#include <cstdint>
#include <vector>

namespace zidir {

std::vector<uint8_t> srgbProfile();

}  // namespace zidir
