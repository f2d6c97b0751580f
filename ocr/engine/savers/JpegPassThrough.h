// A JPEG scan taken into a PDF as it is (DCTDecode, ISO 32000-1 7.4.8): no second
// lossy encoding, and the page's picture keeps the size of its file.
#pragma once

#include <cstdint>
#include <span>

#include "SavedPage.h"

namespace zidir {

// Fills image with the JPEG's own bytes and returns true when every PDF reader
// shows them as the decoder that read the page did: a width × height frame of
// 8-bit samples in Huffman-coded baseline, extended or progressive form, with one
// grey or three colour components whose colour transform a reader infers as that
// decoder did. Anything else (CMYK, 12-bit, arithmetic coding, doubtful colour)
// returns false and leaves image unchanged, so the caller encodes the pixels.
bool embedJpeg(std::span<const uint8_t> jpeg, int width, int height, EncodedImage& image);

}  // namespace zidir
