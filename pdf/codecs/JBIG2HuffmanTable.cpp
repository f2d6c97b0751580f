#include "JBIG2HuffmanTable.h"

#include <algorithm>
#include <array>

#include "JBIG2Bitmap.h"
#include "JBIG2Reader.h"

namespace vandrel::codecs {

namespace {

using L = JBIG2HuffmanTable::Line;
using K = JBIG2HuffmanTable::LineKind;

// The lines of Tables B.1 to B.15: prefix length, range length, range low; the lower
// and upper range lines and the out-of-band line are marked.
std::vector<L> standardLines(int n) {
  switch (n) {
    case 1:
      return {{1, 4, 0}, {2, 8, 16}, {3, 16, 272}, {3, 32, 65808, K::Upper}};
    case 2:
      return {{1, 0, 0},        {2, 0, 1}, {3, 0, 2}, {4, 3, 3}, {5, 6, 11}, {6, 32, 75, K::Upper},
              {6, 0, 0, K::OOB}};
    case 3:
      return {{8, 8, -256},
              {1, 0, 0},
              {2, 0, 1},
              {3, 0, 2},
              {4, 3, 3},
              {5, 6, 11},
              {8, 32, -257, K::Lower},
              {7, 32, 75, K::Upper},
              {6, 0, 0, K::OOB}};
    case 4:
      return {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {4, 3, 4}, {5, 6, 12}, {5, 32, 76, K::Upper}};
    case 5:
      return {{7, 8, -255},
              {1, 0, 1},
              {2, 0, 2},
              {3, 0, 3},
              {4, 3, 4},
              {5, 6, 12},
              {7, 32, -256, K::Lower},
              {6, 32, 76, K::Upper}};
    case 6:
      return {{5, 10, -2048},
              {4, 9, -1024},
              {4, 8, -512},
              {4, 7, -256},
              {5, 6, -128},
              {5, 5, -64},
              {4, 5, -32},
              {2, 7, 0},
              {3, 7, 128},
              {3, 8, 256},
              {4, 9, 512},
              {4, 10, 1024},
              {6, 32, -2049, K::Lower},
              {6, 32, 2048, K::Upper}};
    case 7:
      return {{4, 9, -1024},
              {3, 8, -512},
              {4, 7, -256},
              {5, 6, -128},
              {5, 5, -64},
              {4, 5, -32},
              {4, 5, 0},
              {5, 5, 32},
              {5, 6, 64},
              {4, 7, 128},
              {3, 8, 256},
              {3, 9, 512},
              {3, 10, 1024},
              {5, 32, -1025, K::Lower},
              {5, 32, 2048, K::Upper}};
    case 8:
      return {{8, 3, -15},
              {9, 1, -7},
              {8, 1, -5},
              {9, 0, -3},
              {7, 0, -2},
              {4, 0, -1},
              {2, 1, 0},
              {5, 0, 2},
              {6, 0, 3},
              {3, 4, 4},
              {6, 1, 20},
              {4, 4, 22},
              {4, 5, 38},
              {5, 6, 70},
              {5, 7, 134},
              {6, 7, 262},
              {7, 8, 390},
              {6, 10, 646},
              {9, 32, -16, K::Lower},
              {9, 32, 1670, K::Upper},
              {2, 0, 0, K::OOB}};
    case 9:
      return {{8, 4, -31},
              {9, 2, -15},
              {8, 2, -11},
              {9, 1, -7},
              {7, 1, -5},
              {4, 1, -3},
              {3, 1, -1},
              {3, 1, 1},
              {5, 1, 3},
              {6, 1, 5},
              {3, 5, 7},
              {6, 2, 39},
              {4, 5, 43},
              {4, 6, 75},
              {5, 7, 139},
              {5, 8, 267},
              {6, 8, 523},
              {7, 9, 779},
              {6, 11, 1291},
              {9, 32, -32, K::Lower},
              {9, 32, 3339, K::Upper},
              {2, 0, 0, K::OOB}};
    case 10:
      return {{7, 4, -21},
              {8, 0, -5},
              {7, 0, -4},
              {5, 0, -3},
              {2, 2, -2},
              {5, 0, 2},
              {6, 0, 3},
              {7, 0, 4},
              {8, 0, 5},
              {2, 6, 6},
              {5, 5, 70},
              {6, 5, 102},
              {6, 6, 134},
              {6, 7, 198},
              {6, 8, 326},
              {6, 9, 582},
              {6, 10, 1094},
              {7, 11, 2118},
              {8, 32, -22, K::Lower},
              {8, 32, 4166, K::Upper},
              {2, 0, 0, K::OOB}};
    case 11:
      return {{1, 0, 1},
              {2, 1, 2},
              {4, 0, 4},
              {4, 1, 5},
              {5, 1, 7},
              {5, 2, 9},
              {6, 2, 13},
              {7, 2, 17},
              {7, 3, 21},
              {7, 4, 29},
              {7, 5, 45},
              {7, 6, 77},
              {7, 32, 141, K::Upper}};
    case 12:
      return {{1, 0, 1},
              {2, 0, 2},
              {3, 1, 3},
              {5, 0, 5},
              {5, 1, 6},
              {6, 1, 8},
              {7, 0, 10},
              {7, 1, 11},
              {7, 2, 13},
              {7, 3, 17},
              {7, 4, 25},
              {8, 5, 41},
              {8, 32, 73, K::Upper}};
    case 13:
      return {{1, 0, 1},
              {3, 0, 2},
              {4, 0, 3},
              {5, 0, 4},
              {4, 1, 5},
              {3, 3, 7},
              {6, 1, 15},
              {6, 2, 17},
              {6, 3, 21},
              {6, 4, 29},
              {6, 5, 45},
              {7, 6, 77},
              {7, 32, 141, K::Upper}};
    case 14:
      return {{3, 0, -2}, {3, 0, -1}, {1, 0, 0}, {3, 0, 1}, {3, 0, 2}};
    default:
      return {{7, 4, -24},
              {6, 2, -8},
              {5, 1, -4},
              {4, 0, -2},
              {3, 0, -1},
              {1, 0, 0},
              {3, 0, 1},
              {4, 0, 2},
              {5, 1, 3},
              {6, 2, 5},
              {7, 4, 9},
              {7, 32, -25, K::Lower},
              {7, 32, 25, K::Upper}};
  }
}

}  // namespace

JBIG2HuffmanTable::JBIG2HuffmanTable(std::vector<Line> lines) : FLines(std::move(lines)) {
  // B.3: canonical codes by prefix length, in line order within one length.
  std::array<uint32_t, 33> lenCount{};
  for (const Line& l : FLines) {
    if (l.PREFLEN < 0 || l.PREFLEN > 32) {
      throw JBIG2Error("negative shifting is not possible");
    }
    ++lenCount[static_cast<size_t>(l.PREFLEN)];
    FMaxLen = std::max(FMaxLen, l.PREFLEN);
  }
  FCodes.assign(FLines.size(), 0);
  lenCount[0] = 0;
  uint64_t firstCode = 0;
  for (int len = 1; len <= FMaxLen; ++len) {
    firstCode = (firstCode + lenCount[static_cast<size_t>(len - 1)]) << 1;
    uint64_t code = firstCode;
    for (size_t i = 0; i < FLines.size(); ++i) {
      if (FLines[i].PREFLEN == len) {
        if (code >= (uint64_t{1} << len)) {
          throw JBIG2Error("negative shifting is not possible");
        }
        FCodes[i] = static_cast<uint32_t>(code++);
        FIndex.emplace_back((static_cast<uint64_t>(len) << 32) | FCodes[i], i);
      }
    }
  }
  std::sort(FIndex.begin(), FIndex.end());
}

std::optional<int32_t> JBIG2HuffmanTable::Decode(JBIG2BitReader& bits) const {
  uint32_t code = 0;
  for (int len = 1; len <= FMaxLen; ++len) {
    code = (code << 1) | static_cast<uint32_t>(bits.ReadBit());
    const uint64_t key = (static_cast<uint64_t>(len) << 32) | code;
    auto it = std::lower_bound(FIndex.begin(), FIndex.end(), std::make_pair(key, size_t{0}));
    if (it != FIndex.end() && it->first == key) {
      const Line& l = FLines[it->second];
      const int64_t offset = l.RANGELEN > 0 ? bits.ReadBits(std::min(l.RANGELEN, 32)) : 0;
      int64_t v;
      switch (l.Kind) {
        case LineKind::OOB:
          return std::nullopt;
        case LineKind::Lower:
          v = static_cast<int64_t>(l.RANGELOW) - offset;
          break;
        default:
          v = static_cast<int64_t>(l.RANGELOW) + offset;
          break;
      }
      if (v < INT32_MIN || v > INT32_MAX) {
        throw JBIG2Error("huffman value out of range");
      }
      return static_cast<int32_t>(v);
    }
  }
  throw JBIG2Error("invalid huffman code");
}

const JBIG2HuffmanTable& JBIG2HuffmanTable::Standard(int n) {
  static const std::array<JBIG2HuffmanTable, 15> tables = {
      JBIG2HuffmanTable(standardLines(1)),  JBIG2HuffmanTable(standardLines(2)),
      JBIG2HuffmanTable(standardLines(3)),  JBIG2HuffmanTable(standardLines(4)),
      JBIG2HuffmanTable(standardLines(5)),  JBIG2HuffmanTable(standardLines(6)),
      JBIG2HuffmanTable(standardLines(7)),  JBIG2HuffmanTable(standardLines(8)),
      JBIG2HuffmanTable(standardLines(9)),  JBIG2HuffmanTable(standardLines(10)),
      JBIG2HuffmanTable(standardLines(11)), JBIG2HuffmanTable(standardLines(12)),
      JBIG2HuffmanTable(standardLines(13)), JBIG2HuffmanTable(standardLines(14)),
      JBIG2HuffmanTable(standardLines(15))};
  return tables[static_cast<size_t>(std::clamp(n, 1, 15) - 1)];
}

std::shared_ptr<const JBIG2HuffmanTable> JBIG2HuffmanTable::ReadCodeTable(
    std::span<const uint8_t> data) {
  JBIG2Reader r(data);
  const uint8_t flags = r.U8();
  const bool htoob = flags & 1;
  const int htps = ((flags >> 1) & 7) + 1;
  const int htrs = ((flags >> 4) & 7) + 1;
  const int32_t htlow = r.I32();
  const int32_t hthigh = r.I32();
  if (htlow >= hthigh) {
    throw JBIG2Error("bad code table range");
  }
  JBIG2BitReader bits(r.Rest());
  std::vector<Line> lines;
  int64_t cur = htlow;
  while (cur < hthigh) {
    const int preflen = static_cast<int>(bits.ReadBits(htps));
    const int rangelen = static_cast<int>(bits.ReadBits(htrs));
    if (rangelen > 31) {
      throw JBIG2Error("bad code table range");
    }
    lines.push_back({preflen, rangelen, static_cast<int32_t>(cur)});
    cur += int64_t{1} << rangelen;
  }
  const auto lowerLow = static_cast<int32_t>(std::max<int64_t>(int64_t{htlow} - 1, INT32_MIN));
  lines.push_back({static_cast<int>(bits.ReadBits(htps)), 32, lowerLow, LineKind::Lower});
  lines.push_back({static_cast<int>(bits.ReadBits(htps)), 32, hthigh, LineKind::Upper});
  if (htoob) {
    lines.push_back({static_cast<int>(bits.ReadBits(htps)), 0, 0, LineKind::OOB});
  }
  return std::make_shared<JBIG2HuffmanTable>(std::move(lines));
}

}  // namespace vandrel::codecs
