#include "DCTDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "DCTTransform.h"

namespace vandrel::codecs {
namespace {

// Natural (row-major) index of each zig-zag position (ITU-T T.81 Figure A.6).
constexpr uint8_t kZigzag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

enum Marker : int {
  kSOF0 = 0xC0,
  kSOF1 = 0xC1,
  kSOF2 = 0xC2,
  kDHT = 0xC4,
  kRST0 = 0xD0,
  kRST7 = 0xD7,
  kSOI = 0xD8,
  kEOI = 0xD9,
  kSOS = 0xDA,
  kDQT = 0xDB,
  kDRI = 0xDD,
  kAPP0 = 0xE0,
  kAPP14 = 0xEE,
};

// The sign extension of a received magnitude category (T.81 F.2.2.1, EXTEND).
inline int extend(uint32_t v, int s) {
  return v < (1u << (s - 1)) ? static_cast<int>(v) - (1 << s) + 1 : static_cast<int>(v);
}

inline int ceilDiv(int a, int b) { return (a + b - 1) / b; }

// Writes the samples of one dequantised block. Blocks of flat areas carry only their DC
// term and need no transform.
inline void transformBlock(const int32_t* blk, bool hasAC, uint8_t* out, size_t stride) {
  if (hasAC) {
    InverseDCT8x8(blk, out, stride);
  } else {
    InverseDCTDCOnly(blk[0], out, stride);
  }
}

}  // namespace

DCTDecoder::DCTDecoder(ByteSource& source, DCTOptions options)
    : FOptions(options), FReader(source), FColorXForm(options.ColorTransform) {}

DCTDecoder::~DCTDecoder() = default;

// ---- Header reading -------------------------------------------------------------

int DCTDecoder::NextMarker() {
  const int pending = FReader.PendingMarker();
  FReader.ResetBits();
  if (pending != 0) {
    return pending == DCTBitReader::kEndOfData ? -1 : pending;
  }
  for (;;) {
    int b = FReader.GetByte();
    if (b < 0) {
      return -1;
    }
    if (b != 0xFF) {
      continue;
    }
    do {
      b = FReader.GetByte();
    } while (b == 0xFF);
    if (b < 0) {
      return -1;
    }
    if (b != 0) {
      return b;
    }
  }
}

bool DCTDecoder::ReadSegment(std::vector<uint8_t>& data) {
  const int hi = FReader.GetByte();
  const int lo = FReader.GetByte();
  if (hi < 0 || lo < 0) {
    return false;
  }
  const int length = (hi << 8) | lo;
  if (length < 2) {
    return false;
  }
  data.resize(static_cast<size_t>(length - 2));
  for (auto& byte : data) {
    const int b = FReader.GetByte();
    if (b < 0) {
      return false;
    }
    byte = static_cast<uint8_t>(b);
  }
  return true;
}

bool DCTDecoder::ReadSegmentsToScan(bool firstScan) {
  std::vector<uint8_t> data;
  for (;;) {
    const int marker = NextMarker();
    switch (marker) {
      case kSOF0:
      case kSOF1:
      case kSOF2:
        if (FFrameSeen || !ReadFrameHeader(marker == kSOF2)) {
          return false;
        }
        break;
      case kDHT:
        if (!ReadHuffmanTables()) {
          return false;
        }
        break;
      case kDQT:
        if (!ReadQuantTables()) {
          return false;
        }
        break;
      case kDRI:
        if (!ReadSegment(data) || data.size() != 2) {
          return false;
        }
        FRestartInterval = (data[0] << 8) | data[1];
        break;
      case kSOS:
        return FFrameSeen && ReadScanHeader();
      case kSOI:
        break;
      case kAPP0:
        if (!ReadSegment(data)) {
          return false;
        }
        if (data.size() >= 5 && std::memcmp(data.data(), "JFIF", 5) == 0) {
          FGotJFIFMarker = true;
        }
        break;
      case kAPP14:
        if (!ReadSegment(data)) {
          return false;
        }
        // Only Adobe's segment carries the transform flag; other APP14 uses are skipped.
        if (data.size() >= 12 && std::memcmp(data.data(), "Adobe", 5) == 0) {
          FGotAdobeMarker = true;
          FColorXForm = data[11];
        }
        break;
      default:
        if (marker >= kRST0 && marker <= kRST7 && !firstScan) {
          break;  // a restart marker left over from a stopped scan
        }
        if (marker >= kAPP0 && marker != 0xFF) {
          if (!ReadSegment(data)) {
            return false;
          }
          break;
        }
        // EOI, end of data, other frame types (arithmetic, lossless, hierarchical), DNL.
        return false;
    }
  }
}

bool DCTDecoder::ReadFrameHeader(bool progressive) {
  std::vector<uint8_t> d;
  if (!ReadSegment(d) || d.size() < 6) {
    return false;
  }
  const int precision = d[0];
  FHeight = (d[1] << 8) | d[2];
  FWidth = (d[3] << 8) | d[4];
  FNumComps = d[5];
  if (precision != 8 || FNumComps < 1 || FNumComps > 4 || FWidth == 0 || FHeight == 0 ||
      d.size() < 6 + 3 * static_cast<size_t>(FNumComps)) {
    FNumComps = 0;
    return false;
  }
  for (int i = 0; i < FNumComps; ++i) {
    Component& c = FCompInfo[i];
    c.Id = d[6 + 3 * i];
    c.H = d[7 + 3 * i] >> 4;
    c.V = d[7 + 3 * i] & 15;
    c.Tq = d[8 + 3 * i];
    if (c.H < 1 || c.H > 4 || c.V < 1 || c.V > 4 || c.Tq > 3) {
      FNumComps = 0;
      return false;
    }
  }
  FProgressive = progressive;
  FFrameSeen = true;
  return true;
}

bool DCTDecoder::ReadScanHeader() {
  std::vector<uint8_t> d;
  if (!ReadSegment(d) || d.empty()) {
    return false;
  }
  const int ns = d[0];
  if (ns < 1 || ns > 4 || ns > FNumComps || d.size() != 2 * static_cast<size_t>(ns) + 4) {
    return false;
  }
  Scan scan;
  scan.NumComps = ns;
  for (int i = 0; i < ns; ++i) {
    const int selector = d[1 + 2 * i];
    int index = -1;
    if (FCompInfo[i].Id == selector) {
      index = i;
    } else {
      for (int j = 0; j < FNumComps; ++j) {
        if (FCompInfo[j].Id == selector) {
          index = j;
          break;
        }
      }
    }
    const int td = d[2 + 2 * i] >> 4;
    const int ta = d[2 + 2 * i] & 15;
    if (index < 0 || td > 3 || ta > 3) {
      return false;
    }
    scan.Comp[i] = index;
    FCompInfo[index].DcTable = td;
    FCompInfo[index].AcTable = ta;
  }
  scan.Ss = d[1 + 2 * ns];
  scan.Se = d[2 + 2 * ns];
  scan.Ah = d[3 + 2 * ns] >> 4;
  scan.Al = d[3 + 2 * ns] & 15;
  FScanInfo = scan;
  FInterleaved = ns == FNumComps;
  return true;
}

bool DCTDecoder::ReadHuffmanTables() {
  std::vector<uint8_t> d;
  if (!ReadSegment(d)) {
    return false;
  }
  size_t pos = 0;
  while (pos < d.size()) {
    if (d.size() - pos < 17) {
      return false;
    }
    const int tc = d[pos] >> 4;
    const int th = d[pos] & 15;
    if (tc > 1 || th > 3) {
      return false;
    }
    uint8_t counts[16];
    int total = 0;
    for (int i = 0; i < 16; ++i) {
      counts[i] = d[pos + 1 + i];
      total += counts[i];
    }
    pos += 17;
    if (total > 256 || d.size() - pos < static_cast<size_t>(total)) {
      return false;
    }
    DCTHuffmanTable& table = tc != 0 ? FacHuffTables[th] : FdcHuffTables[th];
    if (!table.Build(counts, d.data() + pos, total)) {
      return false;
    }
    pos += static_cast<size_t>(total);
  }
  return true;
}

bool DCTDecoder::ReadQuantTables() {
  std::vector<uint8_t> d;
  if (!ReadSegment(d)) {
    return false;
  }
  size_t pos = 0;
  while (pos < d.size()) {
    const int pq = d[pos] >> 4;
    const int tq = d[pos] & 15;
    ++pos;
    const size_t need = pq == 0 ? 64 : 128;
    if (pq > 1 || tq > 3 || d.size() - pos < need) {
      return false;
    }
    for (int i = 0; i < 64; ++i) {
      const int v = pq == 0 ? d[pos + i] : (d[pos + 2 * i] << 8) | d[pos + 2 * i + 1];
      FQuantTables[tq][kZigzag[i]] = static_cast<uint16_t>(v);
    }
    FQuantPresent[tq] = true;
    pos += need;
  }
  return true;
}

bool DCTDecoder::ReadHeader() {
  FOk = false;
  try {
    if (!ReadSegmentsToScan(true) || !Setup()) {
      return false;
    }
  } catch (const DCTDataError&) {
    return false;
  }
  FOk = true;
  return true;
}

bool DCTDecoder::Setup() {
  if (FNumComps == 1) {
    FCompInfo[0].H = FCompInfo[0].V = 1;
  }
  FMaxH = FMaxV = 1;
  for (int i = 0; i < FNumComps; ++i) {
    FMaxH = std::max(FMaxH, FCompInfo[i].H);
    FMaxV = std::max(FMaxV, FCompInfo[i].V);
  }
  FMCUWidth = 8 * FMaxH;
  FMCUHeight = 8 * FMaxV;
  FMcusX = ceilDiv(FWidth, FMCUWidth);
  FMcusY = ceilDiv(FHeight, FMCUHeight);

  if (FColorXForm == -1) {
    if (FNumComps == 3) {
      const bool rgbIds =
          FCompInfo[0].Id == 'R' && FCompInfo[1].Id == 'G' && FCompInfo[2].Id == 'B';
      FColorXForm = FGotJFIFMarker ? 1 : (rgbIds ? 0 : 1);
    } else {
      FColorXForm = 0;
    }
  }

  const bool streaming = !FProgressive && FInterleaved;
  size_t coefBytes = 0;
  for (int i = 0; i < FNumComps; ++i) {
    Component& c = FCompInfo[i];
    c.BlocksPerLine = FMcusX * c.H;
    c.BlockLines = FMcusY * c.V;
    c.ScanBlocksPerLine = ceilDiv(ceilDiv(FWidth * c.H, FMaxH), 8);
    c.ScanBlockLines = ceilDiv(ceilDiv(FHeight * c.V, FMaxV), 8);
    coefBytes += static_cast<size_t>(c.BlocksPerLine) * c.BlockLines * 64 * sizeof(int16_t);
    if (c.H != FMaxH) {
      c.XMap.resize(static_cast<size_t>(FWidth));
      for (int x = 0; x < FWidth; ++x) {
        c.XMap[static_cast<size_t>(x)] = x * c.H / FMaxH;
      }
    }
  }
  if (!streaming && coefBytes > FOptions.MaxCoefficientBytes) {
    return false;
  }
  for (int i = 0; i < FNumComps; ++i) {
    Component& c = FCompInfo[i];
    c.Rows.assign(static_cast<size_t>(c.BlocksPerLine) * 8 * c.V * 8, 0);
  }
  FUpsampled.assign(static_cast<size_t>(FWidth) * FNumComps, 0);

  if (streaming) {
    StartScan();
    return true;
  }

  // Coefficient path: every scan goes into the store. A zero-filled allocation from
  // calloc costs nothing for the pages that the scans never touch.
  FFrameBuf = std::unique_ptr<int16_t, void (*)(void*)>(
      static_cast<int16_t*>(std::calloc(coefBytes / sizeof(int16_t), sizeof(int16_t))),
      std::free);
  if (!FFrameBuf) {
    throw std::bad_alloc();
  }
  int16_t* p = FFrameBuf.get();
  for (int i = 0; i < FNumComps; ++i) {
    FCompInfo[i].Coefs = p;
    p += static_cast<size_t>(FCompInfo[i].BlocksPerLine) * FCompInfo[i].BlockLines * 64;
  }
  for (;;) {
    try {
      DecodeScanToStore();
    } catch (const DCTDataError&) {
      // The damaged scan stops; its remaining blocks keep what earlier scans gave.
    }
    bool more = false;
    try {
      more = ReadSegmentsToScan(false);
    } catch (const DCTDataError&) {
      more = false;
    }
    if (!more) {
      break;
    }
  }
  return true;
}

// ---- Entropy decoding -------------------------------------------------------------

// At the start of a scan and after each restart marker (T.81 F.2.1.3.1, G.1.2.2).
void DCTDecoder::ResetPredictions() {
  for (auto& c : FCompInfo) {
    c.DcPred = 0;
  }
  FEobRun = 0;
}

void DCTDecoder::StartScan() {
  FReader.ResetBits();
  ResetPredictions();
  FRestartCtr = FRestartInterval;
  FRestartMarker = 0;
  const Scan& s = FScanInfo;
  // Check the scan parameters and that its tables exist before decoding anything.
  bool valid = true;
  if (FProgressive) {
    valid = s.Ss <= s.Se && s.Se <= 63 && s.Al <= 13 && (s.Ss == 0 ? s.Se == 0 : s.NumComps == 1);
  }
  const bool needDC = FProgressive ? (s.Ss == 0 && s.Ah == 0) : true;
  const bool needAC = FProgressive ? s.Ss > 0 : true;
  for (int i = 0; i < s.NumComps && valid; ++i) {
    const Component& c = FCompInfo[s.Comp[i]];
    if ((needDC && !FdcHuffTables[c.DcTable].Present()) ||
        (needAC && !FacHuffTables[c.AcTable].Present())) {
      valid = false;
    }
  }
  if (!valid) {
    throw DCTDataError{};
  }
}

void DCTDecoder::HandleRestart() {
  if (FRestartInterval == 0) {
    return;
  }
  if (FRestartCtr == 0) {
    int marker = FReader.PendingMarker();
    FReader.ResetBits();
    if (marker == 0) {
      marker = NextMarker();
    }
    if (marker != kRST0 + FRestartMarker) {
      throw DCTDataError{};
    }
    FRestartMarker = (FRestartMarker + 1) & 7;
    ResetPredictions();
    FRestartCtr = FRestartInterval;
  }
  --FRestartCtr;
}

// Decodes a DC difference and adds it to the component's prediction (T.81 F.2.2.1);
// returns the new DC value, kept to 16 bits like the coefficient store.
inline int DCTDecoder::DecodeDC(Component& c) {
  const int s = FdcHuffTables[c.DcTable].Decode(FReader);
  if (s > 15) {
    throw DCTDataError{};
  }
  if (s != 0) {
    c.DcPred += extend(FReader.GetBits(s), s);
  }
  c.DcPred = static_cast<int16_t>(c.DcPred);
  return c.DcPred;
}

template <class Put>
int DCTDecoder::DecodeBlockSequential(Component& c, Put&& put) {
  put(0, DecodeDC(c));
  const DCTHuffmanTable& ac = FacHuffTables[c.AcTable];
  int last = 0;
  for (int k = 1; k < 64;) {
    // Short code and magnitude in one lookup; the general path below otherwise.
    FReader.Ensure(16);
    const int32_t fast = ac.FastAC(FReader.Peek(DCTHuffmanTable::kLookaheadBits));
    if (fast != 0) {
      FReader.Skip(fast & 0xFF);
      k += (fast >> 8) & 0xFF;
      if (k > 63) {
        throw DCTDataError{};
      }
      put(kZigzag[k], fast >> 16);
      last = k;
      ++k;
      continue;
    }
    const int rs = ac.Decode(FReader);
    const int r = rs >> 4;
    const int size = rs & 15;
    if (size != 0) {
      k += r;
      if (k > 63) {
        throw DCTDataError{};
      }
      put(kZigzag[k], extend(FReader.GetBits(size), size));
      last = k;
      ++k;
    } else {
      if (r != 15) {
        break;
      }
      k += 16;
    }
  }
  return last;
}

void DCTDecoder::DecodeDCFirst(Component& c, int16_t* blk) {
  blk[0] = static_cast<int16_t>(DecodeDC(c) * (1 << FScanInfo.Al));
}

void DCTDecoder::DecodeDCRefine(int16_t* blk) {
  if (FReader.GetBit() != 0) {
    blk[0] = static_cast<int16_t>(blk[0] | (1 << FScanInfo.Al));
  }
}

// Length of an end-of-band run in blocks from its symbol's run nibble (T.81 G.1.2.2).
int DCTDecoder::ReadEobRun(int r) {
  return (1 << r) + static_cast<int>(FReader.GetBits(r));
}

void DCTDecoder::DecodeACFirst(Component& c, int16_t* blk) {
  if (FEobRun > 0) {
    --FEobRun;
    return;
  }
  const DCTHuffmanTable& ac = FacHuffTables[c.AcTable];
  const int se = FScanInfo.Se;
  for (int k = FScanInfo.Ss; k <= se;) {
    const int rs = ac.Decode(FReader);
    const int r = rs >> 4;
    const int s = rs & 15;
    if (s != 0) {
      k += r;
      if (k > se) {
        throw DCTDataError{};
      }
      blk[kZigzag[k]] =
          static_cast<int16_t>(extend(FReader.GetBits(s), s) * (1 << FScanInfo.Al));
      ++k;
    } else if (r == 15) {
      k += 16;
    } else {
      FEobRun = ReadEobRun(r) - 1;  // this block is the run's first
      break;
    }
  }
}

void DCTDecoder::DecodeACRefine(Component& c, int16_t* blk) {
  const int p1 = 1 << FScanInfo.Al;
  const int m1 = -p1;
  const int se = FScanInfo.Se;
  const DCTHuffmanTable& ac = FacHuffTables[c.AcTable];
  // Correction bit of a coefficient that is already non-zero (T.81 G.1.2.3).
  auto refine = [&](int16_t& coef) {
    if (FReader.GetBit() != 0 && (coef & p1) == 0) {
      coef = static_cast<int16_t>(coef + (coef >= 0 ? p1 : m1));
    }
  };
  int k = FScanInfo.Ss;
  if (FEobRun == 0) {
    while (k <= se) {
      const int rs = ac.Decode(FReader);
      int r = rs >> 4;
      const int s = rs & 15;
      int value = 0;
      if (s != 0) {
        value = FReader.GetBit() != 0 ? p1 : m1;
      } else if (r != 15) {
        FEobRun = ReadEobRun(r);
        break;
      }
      // Skip r zero-history coefficients, refining the non-zero ones passed on the way,
      // then place the new coefficient.
      while (k <= se) {
        int16_t& coef = blk[kZigzag[k]];
        ++k;
        if (coef != 0) {
          refine(coef);
        } else if (r == 0) {
          if (value != 0) {
            coef = static_cast<int16_t>(value);
          }
          break;
        } else {
          --r;
        }
      }
    }
  }
  if (FEobRun > 0) {
    for (; k <= se; ++k) {
      int16_t& coef = blk[kZigzag[k]];
      if (coef != 0) {
        refine(coef);
      }
    }
    --FEobRun;
  }
}

void DCTDecoder::DecodeBlockInto(Component& c, int16_t* blk) {
  if (!FProgressive) {
    DecodeBlockSequential(c, [blk](int z, int v) { blk[z] = static_cast<int16_t>(v); });
  } else if (FScanInfo.Ss == 0) {
    if (FScanInfo.Ah == 0) {
      DecodeDCFirst(c, blk);
    } else {
      DecodeDCRefine(blk);
    }
  } else if (FScanInfo.Ah == 0) {
    DecodeACFirst(c, blk);
  } else {
    DecodeACRefine(c, blk);
  }
}

template <class BlockFn>
void DCTDecoder::ForEachBlockOfMcuRow(BlockFn&& block) {
  const Scan& s = FScanInfo;
  for (int mx = 0; mx < FMcusX; ++mx) {
    HandleRestart();
    for (int i = 0; i < s.NumComps; ++i) {
      Component& c = FCompInfo[s.Comp[i]];
      for (int by = 0; by < c.V; ++by) {
        for (int bx = mx * c.H; bx < (mx + 1) * c.H; ++bx) {
          block(c, by, bx);
        }
      }
    }
  }
}

void DCTDecoder::DecodeScanToStore() {
  StartScan();
  const Scan& s = FScanInfo;
  if (s.NumComps == 1) {
    // A scan of one component codes its blocks one by one, covering only the
    // component's own size, not the padded MCU grid (T.81 A.2.2).
    Component& c = FCompInfo[s.Comp[0]];
    for (int by = 0; by < c.ScanBlockLines; ++by) {
      int16_t* line = c.Coefs + static_cast<size_t>(by) * c.BlocksPerLine * 64;
      for (int bx = 0; bx < c.ScanBlocksPerLine; ++bx) {
        HandleRestart();
        DecodeBlockInto(c, line + static_cast<size_t>(bx) * 64);
      }
    }
    return;
  }
  for (int my = 0; my < FMcusY; ++my) {
    ForEachBlockOfMcuRow([&](Component& c, int by, int bx) {
      const size_t line = static_cast<size_t>(my * c.V + by) * c.BlocksPerLine;
      DecodeBlockInto(c, c.Coefs + (line + static_cast<size_t>(bx)) * 64);
    });
  }
}

bool DCTDecoder::Dequantise(const int16_t* natural, const uint16_t* q, int32_t* out) const {
  int32_t ac = 0;
  for (int i = 0; i < 64; ++i) {
    out[i] = std::clamp(natural[i] * static_cast<int32_t>(q[i]), -kMaxDequantised,
                        kMaxDequantised);
    ac |= i == 0 ? 0 : out[i];
  }
  return ac != 0;
}

void DCTDecoder::DecodeMcuRowStreaming() {
  int32_t blk[64];
  ForEachBlockOfMcuRow([&](Component& c, int by, int bx) {
    const size_t stride = static_cast<size_t>(c.BlocksPerLine) * 8;
    const uint16_t* q = FQuantTables[c.Tq];
    std::memset(blk, 0, sizeof blk);
    const int last = DecodeBlockSequential(c, [&blk, q](int z, int v) {
      blk[z] = std::clamp(v * static_cast<int32_t>(q[z]), -kMaxDequantised, kMaxDequantised);
    });
    transformBlock(blk, last != 0, c.Rows.data() + by * 8 * stride + bx * 8, stride);
  });
}

void DCTDecoder::TransformMcuRowFromStore() {
  int32_t deq[64];
  for (int i = 0; i < FNumComps; ++i) {
    Component& c = FCompInfo[i];
    const size_t stride = static_cast<size_t>(c.BlocksPerLine) * 8;
    for (int by = 0; by < c.V; ++by) {
      const int16_t* line =
          c.Coefs + static_cast<size_t>(FMcuRow * c.V + by) * c.BlocksPerLine * 64;
      for (int bx = 0; bx < c.BlocksPerLine; ++bx) {
        const bool hasAC =
            Dequantise(line + static_cast<size_t>(bx) * 64, FQuantTables[c.Tq], deq);
        transformBlock(deq, hasAC, c.Rows.data() + by * 8 * stride + bx * 8, stride);
      }
    }
  }
}

// ---- Row delivery -------------------------------------------------------------------

void DCTDecoder::EmitRow(uint8_t* row) {
  const uint8_t* lines[4] = {};
  const size_t width = static_cast<size_t>(FWidth);
  for (int i = 0; i < FNumComps; ++i) {
    const Component& c = FCompInfo[i];
    const size_t stride = static_cast<size_t>(c.BlocksPerLine) * 8;
    const uint8_t* src = c.Rows.data() + static_cast<size_t>(FRowInMcu * c.V / FMaxV) * stride;
    if (c.H == FMaxH) {
      lines[i] = src;
      continue;
    }
    uint8_t* up = FUpsampled.data() + i * width;
    if (c.H * 2 == FMaxH) {
      for (size_t x = 0; x + 1 < width; x += 2) {
        up[x] = up[x + 1] = src[x >> 1];
      }
      if ((width & 1) != 0) {
        up[width - 1] = src[(width - 1) >> 1];
      }
    } else {
      const int* map = c.XMap.data();
      for (size_t x = 0; x < width; ++x) {
        up[x] = src[map[x]];
      }
    }
    lines[i] = up;
  }
  if (FNumComps == 1) {
    std::memcpy(row, lines[0], width);
  } else if (ColorTransformed()) {
    ConvertYCbCrRow(lines[0], lines[1], lines[2], FNumComps == 4 ? lines[3] : nullptr,
                    FNumComps == 4, row, width);
  } else if (FNumComps == 4) {
    for (size_t x = 0; x < width; ++x, row += 4) {
      row[0] = lines[0][x];
      row[1] = lines[1][x];
      row[2] = lines[2][x];
      row[3] = lines[3][x];
    }
  } else {
    for (size_t x = 0; x < width; ++x) {
      for (int i = 0; i < FNumComps; ++i) {
        *row++ = lines[i][x];
      }
    }
  }
}

bool DCTDecoder::ReadRow(uint8_t* row) {
  if (!FOk || FStopped || FY >= FHeight) {
    return false;
  }
  if (!FHaveMcuRow || FRowInMcu == FMCUHeight) {
    try {
      if (FFrameBuf) {
        TransformMcuRowFromStore();
      } else {
        DecodeMcuRowStreaming();
      }
    } catch (const DCTDataError&) {
      FStopped = true;
      return false;
    }
    ++FMcuRow;
    FRowInMcu = 0;
    FHaveMcuRow = true;
  }
  EmitRow(row);
  ++FRowInMcu;
  ++FY;
  return true;
}

}  // namespace vandrel::codecs
