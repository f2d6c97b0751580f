#include "TvdStreamPredictor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vandrel::pdf {

namespace {
// Rows longer than this are not predicted (no real image has them; they would only
// make a damaged file allocate without bound).
constexpr int64_t kMaxRowBytes = int64_t{16} << 20;
}  // namespace

TvdStreamPredictor::TvdStreamPredictor(std::unique_ptr<TvdDecode> ARaw, int64_t APredictor,
                                       int64_t AComponents, int64_t AWidth, int64_t ABits)
    : TvdDecode(nullptr),
      FRaw(std::move(ARaw)),
      FPredictor(APredictor),
      FWidth(AWidth),
      FComps(AComponents),
      FBits(ABits) {
  if (FWidth <= 0 || FComps <= 0 || FBits <= 0 || FWidth > INT32_MAX || FComps > INT32_MAX ||
      FBits > INT32_MAX) {
    return;
  }
  // width x components x bits must fit in 31 bits.
  if (FComps > INT32_MAX / FBits || FWidth > INT32_MAX / (FComps * FBits)) {
    return;
  }
  int64_t rowBits = FWidth * FComps * FBits;
  FPixBytes = static_cast<size_t>((FComps * FBits + 7) / 8);
  int64_t rowBytes = static_cast<int64_t>(FPixBytes) + (rowBits + 7) / 8;
  if (rowBytes > kMaxRowBytes) {
    return;
  }
  FRowBytes = static_cast<size_t>(rowBytes);
  FLine.assign(FRowBytes, 0);
  FPrevLine.assign(FRowBytes, 0);
  FLineIndex = FRowBytes;
  FOk = true;
}

void TvdStreamPredictor::Reset() {
  FRaw->Reset();
  std::fill(FLine.begin(), FLine.end(), 0);
  std::fill(FPrevLine.begin(), FPrevLine.end(), 0);
  FLineIndex = FRowBytes;
  FEnd = false;
  FRawPos = FRawLen = 0;
  FRawEnd = false;
}

void TvdStreamPredictor::ReleaseBuffers() {
  FRaw->ReleaseBuffers();
  std::vector<uint8_t>().swap(FRawBuf);
}

int TvdStreamPredictor::ReadRawChar() {
  if (FRawPos == FRawLen) {
    if (FRawEnd) {
      return -1;
    }
    if (FRawBuf.empty()) {
      FRawBuf.resize(16384);
    }
    FRawLen = FRaw->Decode(FRawBuf.data(), FRawBuf.size());
    FRawPos = 0;
    if (FRawLen == 0) {
      FRawEnd = true;
      return -1;
    }
  }
  return FRawBuf[FRawPos++];
}

bool TvdStreamPredictor::NextRow() {
  int type = static_cast<int>(FPredictor);
  if (FPredictor >= 10) {
    int t = ReadRawChar();
    if (t < 0) {
      return false;
    }
    type = t + 10;
  }
  // FLine still holds the previous row; it becomes the "up" row.
  std::swap(FLine, FPrevLine);
  std::memcpy(FLine.data(), FPrevLine.data(), FRowBytes);
  const size_t pb = FPixBytes;
  uint8_t* row = FLine.data();
  const uint8_t* up = FPrevLine.data();
  for (size_t i = pb; i < FRowBytes; ++i) {
    int c = ReadRawChar();
    if (c < 0) {
      if (i == pb) {
        return false;
      }
      break;  // a short last row is delivered as it is
    }
    int left = row[i - pb];
    int u = up[i];
    int ul = up[i - pb];
    switch (type) {
      case 11:
        row[i] = static_cast<uint8_t>(left + c);
        break;
      case 12:
        row[i] = static_cast<uint8_t>(u + c);
        break;
      case 13:
        row[i] = static_cast<uint8_t>(((left + u) / 2) + c);
        break;
      case 14: {
        int p = left + u - ul;
        int pa = std::abs(p - left);
        int pbv = std::abs(p - u);
        int pc = std::abs(p - ul);
        int pred = (pa <= pbv && pa <= pc) ? left : (pbv <= pc ? u : ul);
        row[i] = static_cast<uint8_t>(pred + c);
        break;
      }
      default:
        row[i] = static_cast<uint8_t>(c);
        break;
    }
  }
  if (FPredictor == 2) {
    ApplyTiff();
  }
  FLineIndex = pb;
  return true;
}

// TIFF horizontal differencing: each component adds the same component of the pixel
// to its left, modulo 2^bits.
void TvdStreamPredictor::ApplyTiff() {
  uint8_t* row = FLine.data();
  if (FBits == 8) {
    for (size_t i = FPixBytes + static_cast<size_t>(FComps); i < FRowBytes; ++i) {
      row[i] = static_cast<uint8_t>(row[i] + row[i - static_cast<size_t>(FComps)]);
    }
    return;
  }
  if (FBits > 32) {
    return;
  }
  const int bits = static_cast<int>(FBits);
  const uint64_t mask = (uint64_t{1} << bits) - 1;
  uint8_t* data = row + FPixBytes;
  auto get = [&](uint64_t bitPos) {
    uint64_t v = 0;
    for (int b = 0; b < bits; ++b, ++bitPos) {
      v = (v << 1) | ((data[bitPos >> 3] >> (7 - (bitPos & 7))) & 1);
    }
    return v;
  };
  auto put = [&](uint64_t bitPos, uint64_t v) {
    for (int b = bits - 1; b >= 0; --b, ++bitPos) {
      uint8_t bit = static_cast<uint8_t>(1u << (7 - (bitPos & 7)));
      if ((v >> b) & 1) {
        data[bitPos >> 3] |= bit;
      } else {
        data[bitPos >> 3] &= static_cast<uint8_t>(~bit);
      }
    }
  };
  std::vector<uint64_t> prev(static_cast<size_t>(FComps), 0);
  uint64_t pos = 0;
  for (int64_t x = 0; x < FWidth; ++x) {
    for (int64_t c = 0; c < FComps; ++c) {
      uint64_t v = (get(pos) + prev[static_cast<size_t>(c)]) & mask;
      prev[static_cast<size_t>(c)] = v;
      put(pos, v);
      pos += static_cast<uint64_t>(bits);
    }
  }
}

size_t TvdStreamPredictor::Decode(uint8_t* Out, size_t Count) {
  size_t done = 0;
  while (done < Count && !FEnd) {
    if (FLineIndex >= FRowBytes) {
      if (!NextRow()) {
        FEnd = true;
        break;
      }
    }
    size_t n = std::min(Count - done, FRowBytes - FLineIndex);
    std::memcpy(Out + done, FLine.data() + FLineIndex, n);
    FLineIndex += n;
    done += n;
  }
  return done;
}

}  // namespace vandrel::pdf
