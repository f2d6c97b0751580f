// The sample arithmetic of the DCT decoder: the 8 x 8 inverse DCT (ITU-T T.81 A.3.3)
// and the YCbCr to RGB conversion of JFIF and Adobe images.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vandrel::codecs {

// Largest magnitude a dequantised coefficient may have before the transform; 8-bit
// images never come near it, and keeping inside it keeps the integer arithmetic exact.
inline constexpr int32_t kMaxDequantised = 8191;

// Transforms one block of dequantised coefficients (natural order, each within
// +-kMaxDequantised) into 8 x 8 samples with the level shift and clamping to 0..255,
// written `stride` bytes apart.
void InverseDCT8x8(const int32_t coefficients[64], uint8_t* out, size_t stride);

// The same for a block whose only non-zero coefficient is the DC one.
void InverseDCTDCOnly(int32_t dc, uint8_t* out, size_t stride);

// Converts `count` pixels of full-resolution Y, Cb, Cr lines in place of R, G, B into
// interleaved output; with `invert` (Adobe YCCK) each result is 255 - value and the
// fourth line `k` (may be null otherwise) is passed through as the fourth component.
void ConvertYCbCrRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint8_t* k,
                     bool invert, uint8_t* out, size_t count);

}  // namespace vandrel::codecs
