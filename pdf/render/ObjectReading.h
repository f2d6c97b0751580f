// Small readers of PDF values shared by the colour-space and function
// factories. None of them throws.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "TvdPDArray.h"
#include "TvdPDBaseObject.h"
#include "TvdPDDictionary.h"
#include "TvdPDStream.h"

namespace vandrel::pdf::reading {

// Nesting of colour spaces and functions inside one another (through arrays,
// /Functions and references) is cut off here, so a reference cycle ends.
inline constexpr int kMaxNesting = 16;

// The value of an integer or real object.
std::optional<double> number(const TvdPDBaseObject* obj);

// The integer value of an integer object.
std::optional<int64_t> integer(const TvdPDBaseObject* obj);

// All elements of an array of numbers; nullopt when obj is not an array or an
// element is not a number.
std::optional<std::vector<double>> numbers(const TvdPDBaseObject* obj);

// The dictionary of a dictionary or of a stream.
const TvdPDDictionary* dictOf(const TvdPDBaseObject* obj);

// The decoded bytes of a stream, at most limit; empty when decoding fails.
std::vector<uint8_t> streamBytes(const TvdPDStream* stream, size_t limit);

}  // namespace vandrel::pdf::reading
