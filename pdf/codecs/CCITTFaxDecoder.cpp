#include "CCITTFaxDecoder.h"

#include <algorithm>
#include <cstring>

#include "CCITTFaxTables.h"

namespace vandrel::codecs {
namespace {

constexpr uint32_t kEOL = 0x001;  // 000000000001
constexpr int kEOLBits = 12;
constexpr int kMaxRun = 1 << 24;  // runs are clipped at the row end long before this

}  // namespace

CCITTFaxDecoder::CCITTFaxDecoder(ByteSource& source, CCITTOptions options)
    : FSource(source),
      FEncoding(options.K),
      FEndOfLine(options.EndOfLine),
      FByteAlign(options.EncodedByteAlign),
      FColumns(options.Columns <= 0 ? 1 : options.Columns),
      FRows(options.Rows),
      FEndOfBlock(options.EndOfBlock),
      FBlack(options.BlackIs1) {
  if (FColumns > kMaxColumns) {
    FEof = true;
    FStarted = true;
  }
  FMaxChanges = 2 * static_cast<size_t>(FColumns) + 8;
}

void CCITTFaxDecoder::Fill() {
  while (FBits <= 56) {
    if (FPos == FEnd) {
      if (FSourceDone) {
        return;
      }
      FEnd = FSource.Read(FBuf);
      FPos = 0;
      if (FEnd == 0) {
        FSourceDone = true;
        return;
      }
    }
    if (FBits < 0) {
      return;  // padding already consumed: the data has ended
    }
    FAcc |= static_cast<uint64_t>(FBuf[FPos++]) << (56 - FBits);
    FBits += 8;
  }
}

void CCITTFaxDecoder::Start() {
  FStarted = true;
  FNextLine2D = FEncoding < 0;
  FRefLine.reserve(static_cast<size_t>(FColumns) + 8);
  FCodingLine.reserve(static_cast<size_t>(FColumns) + 8);
  // The reference of the first row is an all-white row.
  FRefLine.assign(4, FColumns);
  while (Peek(kEOLBits) == 0 && !AtEnd()) {
    Skip(1);
  }
  if (Peek(kEOLBits) == kEOL) {
    Skip(kEOLBits);
    if (FByteAlign && FEncoding >= 0) {
      AlignToByte();
    }
  }
  if (FEncoding > 0 && !AtEnd()) {
    FNextLine2D = Peek(1) == 0;
    Skip(1);
  }
  if (AtEnd()) {
    FEof = true;
  }
}

int CCITTFaxDecoder::ReadRun(bool black) {
  const CCITTCodeEntry* table = black ? CCITTBlackTable() : CCITTWhiteTable();
  const int bits = black ? kCCITTBlackBits : kCCITTWhiteBits;
  int total = 0;
  for (;;) {
    if (AtEnd()) {
      return kRunBroken;
    }
    const CCITTCodeEntry e = table[Peek(bits)];
    if (e.Length == 0) {
      // An end-of-line code (or the zero fill before one) interrupts the row; any
      // other unknown code costs one bit and counts as a run of 1.
      if ((Peek(kEOLBits) >> 1) == 0) {
        return kRunBroken;
      }
      Skip(1);
      return std::min(total + 1, kMaxRun);
    }
    Skip(e.Length);
    total = std::min(total + e.Value, kMaxRun);
    if (e.Value < 64) {
      return total;
    }
  }
}

void CCITTFaxDecoder::AddChange(int position) {
  // Changes never go backwards. Equal changes (zero-length runs) are kept: a coder
  // that wrote them also counts them when it refers to this row as reference.
  if (position >= FColumns || (!FCodingLine.empty() && FCodingLine.back() > position) ||
      FCodingLine.size() >= FMaxChanges) {
    return;
  }
  FCodingLine.push_back(position);
}

bool CCITTFaxDecoder::DecodeRow1D() {
  FCodingLine.clear();
  int pos = 0;
  bool black = false;
  while (pos < FColumns) {
    const int run = ReadRun(black);
    if (run == kRunBroken) {
      return false;
    }
    if (run > FColumns - pos) {
      return false;  // runs past the row end: the row ends at the last column
    }
    pos += run;
    AddChange(pos);
    black = !black;
  }
  return true;
}

bool CCITTFaxDecoder::DecodeRow2D() {
  // The previous row becomes the reference row, followed by sentinels at the row end.
  FRefLine.assign(FCodingLine.begin(), FCodingLine.end());
  FRefLine.insert(FRefLine.end(), 4, FColumns);
  FCodingLine.clear();
  const int* ref = FRefLine.data();
  const CCITTCodeEntry* modes = CCITTModeTable();

  int a0 = -1;  // the imaginary white pixel before the row (T.4 4.2.1.3.4)
  int black = 0;
  size_t i = 0;  // first reference change right of a0
  while (a0 < FColumns) {
    while (ref[i] <= a0) {
      ++i;
    }
    // b1 is the first change right of a0 to the colour opposite a0's colour; changes
    // to black sit at even positions of the list.
    const size_t j = i + ((static_cast<int>(i & 1) != black) ? 1 : 0);
    const int b1 = ref[j];
    const int b2 = ref[j + 1];
    if (AtEnd()) {
      return false;
    }
    const CCITTCodeEntry e = modes[Peek(kCCITTModeBits)];
    if (e.Length == 0) {
      // An end-of-line code ends the row early; any other unknown code (extensions,
      // garbage) leaves nothing to decode unless end-of-line codes allow a restart.
      FBadCode = (Peek(kEOLBits) >> 1) != 0;
      return false;
    }
    Skip(e.Length);
    switch (e.Value) {
      case kModePass:
        if (b1 < FColumns) {
          a0 = b2;
        }
        break;
      case kModeHorizontal: {
        const int start = std::max(a0, 0);
        const int r1 = ReadRun(black != 0);
        const int r2 = r1 == kRunBroken ? kRunBroken : ReadRun(black == 0);
        if (r2 == kRunBroken) {
          return false;
        }
        const int a1 = std::min(start + r1, FColumns);
        const int a2 = std::min(a1 + r2, FColumns);
        AddChange(a1);
        AddChange(a2);
        a0 = a2;
        break;
      }
      default: {
        static constexpr int kShift[] = {0, 0, 0, 1, 2, 3, -1, -2, -3};
        const int a1 = b1 + kShift[e.Value];
        if (a1 >= FColumns) {
          a0 = FColumns;
        } else if (a1 >= std::max(a0, 0)) {
          // A change at a0 itself is a zero-length run, which coders do write; a
          // change left of a0 cannot be placed and the code is dropped.
          AddChange(a1);
          a0 = a1;
          black ^= 1;
        }
        break;
      }
    }
  }
  return true;
}

void CCITTFaxDecoder::AfterRow(bool damaged) {
  ++FRow;
  if (FBadCode && !FEndOfLine) {
    FEof = true;
    return;
  }
  FBadCode = false;
  // EncodedByteAlign: each row's codes begin on a byte boundary. Writers get there in
  // two ways for rows with end-of-line codes: zero fill before the code so that it ends
  // on the boundary (as in TIFF), or fill after it. So an end-of-line code that starts
  // before the boundary, after zeros only, is taken as it is; otherwise the reader
  // moves to the boundary; and after an end-of-line code it moves to the boundary again
  // (a no-op for the first way). The tag bit of mixed coding comes after that.
  if (FByteAlign) {
    const int toBoundary = FBits > 0 ? (FBits & 7) : 0;
    int skip = toBoundary;
    if (FEncoding >= 0) {
      const uint32_t window = Peek(toBoundary + kEOLBits);
      for (int at = 0; at <= toBoundary; ++at) {
        if ((window >> (toBoundary - at)) == kEOL) {
          skip = at;
          break;
        }
      }
    }
    Skip(skip);
  }
  bool gotEOL = false;
  if (FEndOfBlock || FRow != FRows) {
    while (Peek(kEOLBits) == 0 && !AtEnd()) {
      Skip(1);
    }
    if (Peek(kEOLBits) == kEOL) {
      Skip(kEOLBits);
      gotEOL = true;
      if (FByteAlign && FEncoding >= 0) {
        AlignToByte();
      }
    }
    if (AtEnd()) {
      FEof = true;
    }
  } else {
    FEof = true;
  }
  if (!FEof && FEncoding > 0) {
    FNextLine2D = Peek(1) == 0;
    Skip(1);
  }
  if (FEndOfBlock && gotEOL && !FEof && (Peek(kEOLBits) >> 1) == 0) {
    // Two end-of-line codes in a row (the second perhaps after zero fill; no row code
    // starts with eleven zeros): T.6's end of block, or the start of T.4's return to
    // control (six of them). Nothing after it is image data.
    FEof = true;
    return;
  }
  if (damaged && FEndOfLine && !gotEOL && !FEof) {
    // Resynchronise at the next end-of-line code.
    while (Peek(kEOLBits) != kEOL) {
      if (AtEnd()) {
        FEof = true;
        return;
      }
      Skip(1);
    }
    Skip(kEOLBits);
    if (FByteAlign && FEncoding >= 0) {
      AlignToByte();
    }
    if (FEncoding > 0) {
      FNextLine2D = Peek(1) == 0;
      Skip(1);
    }
  }
}

void CCITTFaxDecoder::Pack(uint8_t* row) const {
  const size_t bytes = RowBytes();
  std::memset(row, 0xFF, bytes);
  // Clear the black runs [change 2k, change 2k+1).
  const size_t n = FCodingLine.size();
  for (size_t k = 0; k < n; k += 2) {
    const int s = FCodingLine[k];
    const int e = k + 1 < n ? FCodingLine[k + 1] : FColumns;
    if (s >= e) {
      continue;
    }
    const int sb = s >> 3;
    const int eb = (e - 1) >> 3;
    const auto headMask = static_cast<uint8_t>(0xFF >> (s & 7));
    const auto tailMask = static_cast<uint8_t>(0xFF << (7 - ((e - 1) & 7)));
    if (sb == eb) {
      row[sb] &= static_cast<uint8_t>(~(headMask & tailMask));
    } else {
      row[sb] &= static_cast<uint8_t>(~headMask);
      std::memset(row + sb + 1, 0, static_cast<size_t>(eb - sb - 1));
      row[eb] &= static_cast<uint8_t>(~tailMask);
    }
  }
  if ((FColumns & 7) != 0) {
    row[bytes - 1] &= static_cast<uint8_t>(0xFF << (8 - (FColumns & 7)));
  }
  if (FBlack) {
    for (size_t i = 0; i < bytes; ++i) {
      row[i] = static_cast<uint8_t>(~row[i]);
    }
  }
}

bool CCITTFaxDecoder::ReadRow(uint8_t* row) {
  if (!FStarted) {
    Start();
  }
  if (FEof) {
    return false;
  }
  const uint64_t rowStart = FConsumed;
  const bool complete = FNextLine2D ? DecodeRow2D() : DecodeRow1D();
  if (FEncoding < 0) {
    FNextLine2D = true;
  } else if (FEncoding == 0) {
    FNextLine2D = false;
  }
  Pack(row);
  AfterRow(!complete);
  if (!complete && FConsumed == rowStart) {
    FEof = true;  // a damaged row that consumed nothing would repeat for ever
  }
  return true;
}

}  // namespace vandrel::codecs
