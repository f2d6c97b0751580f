// Decoding core of the CCITT fax filter: bilevel image data coded by ITU-T T.4
// (one-dimensional Modified Huffman, two-dimensional Modified READ) or T.6 (MMR) into
// rows of packed pixels, most significant bit first, white as 1 and black as 0 (the
// other way round with BlackIs1); the unused low bits of a row's last byte are 0
// before that inversion.
//
// Damaged data never throws: a row that does not end exactly at the last column is
// completed in its current colour and, with EndOfLine, decoding resumes after the next
// end-of-line code; the end of the data ends the image after the row in progress.
// Only allocation failure (std::bad_alloc) escapes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ByteSource.h"

namespace vandrel::codecs {

// The decode parameters of ISO 32000-1 Table 11, with their defaults.
struct CCITTOptions {
  int K = 0;  // < 0: T.6; 0: T.4 one-dimensional; > 0: T.4 mixed, tag bit per row
  bool EndOfLine = false;
  bool EncodedByteAlign = false;
  int Columns = 1728;
  int Rows = 0;  // 0: unknown
  bool EndOfBlock = true;
  bool BlackIs1 = false;
};

class CCITTFaxDecoder {
 public:
  // Widest row accepted; wider images give no rows.
  static constexpr int kMaxColumns = 1 << 20;

  // `source` is borrowed and must outlive the decoder. Columns of 0 or less become 1.
  CCITTFaxDecoder(ByteSource& source, CCITTOptions options);

  int Columns() const { return FColumns; }
  size_t RowBytes() const { return (static_cast<size_t>(FColumns) + 7) / 8; }
  int RowsDecoded() const { return FRow; }

  // Writes the next row (RowBytes() bytes) and returns true, or returns false at the end.
  bool ReadRow(uint8_t* row);

 private:
  // Bit input, most significant bit first, with zero bits past the end of the source.
  void Fill();
  uint32_t Peek(int n) {
    if (FBits < n) {
      Fill();
    }
    return static_cast<uint32_t>(FAcc >> (64 - n));
  }
  void Skip(int n) {
    FAcc <<= n;
    FBits -= n;
    FConsumed += static_cast<uint64_t>(n);
  }
  bool AtEnd() {
    if (FBits <= 0) {
      Fill();
    }
    return FBits <= 0;
  }
  void AlignToByte() {
    if (FBits > 0) {
      Skip(FBits & 7);
    }
  }

  void Start();
  // Decodes the next row into FCodingLine; returns false when the row was damaged.
  bool DecodeRow1D();
  bool DecodeRow2D();
  // One run of `black` colour: make-up codes and a terminating code, summed. Returns
  // kRunBroken when an end-of-line code or the end of the data interrupts it.
  int ReadRun(bool black);
  void AddChange(int position);
  void AfterRow(bool damaged);
  void Pack(uint8_t* row) const;

  static constexpr int kRunBroken = -1;

  ByteSource& FSource;
  int FEncoding;
  bool FEndOfLine;
  bool FByteAlign;
  int FColumns;
  int FRows;
  bool FEndOfBlock;
  bool FBlack;

  bool FStarted = false;
  bool FEof = false;
  int FRow = 0;
  bool FNextLine2D = false;
  std::vector<int> FRefLine;     // changes of the reference row, then sentinels
  std::vector<int> FCodingLine;  // changes of the current row, first one to black

  uint8_t FBuf[4096];
  size_t FPos = 0;
  size_t FEnd = 0;
  bool FSourceDone = false;
  uint64_t FAcc = 0;
  int FBits = 0;  // real bits in FAcc; negative once padding was consumed
  uint64_t FConsumed = 0;
  bool FBadCode = false;
  size_t FMaxChanges = 0;
};

}  // namespace vandrel::codecs
