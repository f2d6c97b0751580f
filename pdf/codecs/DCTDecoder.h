// Decoding core of the DCT filter: a JPEG interchange-format stream (ITU-T T.81) into
// rows of 8-bit samples. Baseline and extended sequential (SOF0, SOF1) and progressive
// (SOF2) Huffman-coded frames of 8-bit precision, 1 to 4 components, sampling factors
// 1 to 4 and restart intervals are decoded; arithmetic coding, the lossless and
// hierarchical processes and 12-bit precision are refused (no rows).
//
// A sequential frame whose first scan holds every component is decoded one MCU row at
// a time into row buffers. Progressive frames and frames coded as several scans keep
// the coefficients of the whole image and transform them one MCU row at a time while
// rows are read.
//
// Damaged data never throws: header errors give no rows at all, and an entropy-coding
// error or a wrong restart marker ends the rows after those already delivered (in the
// coefficient path the damaged scan stops and the image is delivered with what the
// scans gave). Only allocation failure (std::bad_alloc) escapes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ByteSource.h"
#include "DCTBitReader.h"
#include "DCTHuffmanTable.h"

namespace vandrel::codecs {

struct DCTOptions {
  // -1: decide from the stream (JFIF marker, component identifiers); 0: no colour
  // transform; otherwise transform. An Adobe marker's transform flag overrides it.
  int ColorTransform = -1;
  // Frames whose coefficient store would exceed this many bytes are refused.
  size_t MaxCoefficientBytes = size_t{1} << 30;
};

class DCTDecoder {
 public:
  // `source` is borrowed and must outlive the decoder.
  DCTDecoder(ByteSource& source, DCTOptions options);
  ~DCTDecoder();
  DCTDecoder(const DCTDecoder&) = delete;
  DCTDecoder& operator=(const DCTDecoder&) = delete;

  // Reads the headers up to the first scan (and, in the coefficient path, every scan).
  // Returns false when the image is unreadable; no rows are delivered then.
  bool ReadHeader();

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int Components() const { return FNumComps; }
  // Whether the colour transform is applied (decided by ReadHeader).
  bool ColorTransformed() const { return FColorXForm != 0 && (FNumComps == 3 || FNumComps == 4); }
  size_t RowBytes() const { return static_cast<size_t>(FWidth) * FNumComps; }

  // Writes the next row (RowBytes() bytes: pixels left to right, components in frame
  // order) and returns true; returns false at the end of the image or after an error.
  bool ReadRow(uint8_t* row);

 private:
  struct Component {
    int Id = 0;
    int H = 1;
    int V = 1;
    int Tq = 0;
    int DcTable = 0;
    int AcTable = 0;
    int DcPred = 0;
    int BlocksPerLine = 0;    // in the padded MCU grid
    int BlockLines = 0;
    int ScanBlocksPerLine = 0;  // covered by a scan of this component alone
    int ScanBlockLines = 0;
    std::vector<uint8_t> Rows;  // one MCU row of samples, BlocksPerLine * 8 wide
    std::vector<int> XMap;      // pixel column -> sample column (when H < Hmax)
    int16_t* Coefs = nullptr;   // coefficient store of the whole image (coefficient path)
  };

  struct Scan {
    int NumComps = 0;
    int Comp[4] = {};
    int Ss = 0;
    int Se = 63;
    int Ah = 0;
    int Al = 0;
  };

  // Header reading.
  int NextMarker();
  bool ReadSegmentsToScan(bool firstScan);
  bool ReadFrameHeader(bool progressive);
  bool ReadScanHeader();
  bool ReadHuffmanTables();
  bool ReadQuantTables();
  bool ReadSegment(std::vector<uint8_t>& data);
  bool Setup();

  // Entropy decoding.
  void StartScan();
  void ResetPredictions();
  void HandleRestart();
  int DecodeDC(Component& c);
  // Decodes a sequential block, handing each non-zero coefficient to put(natural index,
  // value) (the caller zeroes the block); returns the zig-zag index of the last one.
  template <class Put>
  int DecodeBlockSequential(Component& c, Put&& put);
  int ReadEobRun(int r);
  void DecodeDCFirst(Component& c, int16_t* blk);
  void DecodeDCRefine(int16_t* blk);
  void DecodeACFirst(Component& c, int16_t* blk);
  void DecodeACRefine(Component& c, int16_t* blk);
  void DecodeBlockInto(Component& c, int16_t* blk);
  // Runs one MCU row of an interleaved scan (T.81 A.2.3), checking restart markers
  // between MCUs: calls block(component, block row inside the MCU row, block column) in
  // coding order.
  template <class BlockFn>
  void ForEachBlockOfMcuRow(BlockFn&& block);
  void DecodeScanToStore();
  void DecodeMcuRowStreaming();
  void TransformMcuRowFromStore();
  // Returns whether any AC coefficient is non-zero.
  bool Dequantise(const int16_t* natural, const uint16_t* q, int32_t* out) const;

  void EmitRow(uint8_t* row);

  DCTOptions FOptions;
  DCTBitReader FReader;

  int FColorXForm = -1;
  bool FProgressive = false;
  bool FInterleaved = false;
  bool FGotJFIFMarker = false;
  bool FGotAdobeMarker = false;
  bool FFrameSeen = false;
  bool FOk = false;
  bool FStopped = false;
  int FWidth = 0;
  int FHeight = 0;
  int FNumComps = 0;
  int FMaxH = 1;
  int FMaxV = 1;
  int FMCUWidth = 8;
  int FMCUHeight = 8;
  int FMcusX = 0;
  int FMcusY = 0;
  int FRestartInterval = 0;
  int FRestartCtr = 0;
  int FRestartMarker = 0;
  int FEobRun = 0;
  Component FCompInfo[4];
  Scan FScanInfo;
  uint16_t FQuantTables[4][64] = {};
  bool FQuantPresent[4] = {};
  DCTHuffmanTable FdcHuffTables[4];
  DCTHuffmanTable FacHuffTables[4];

  // Row delivery.
  int FMcuRow = 0;       // next MCU row to produce
  int FRowInMcu = 0;     // next row inside the current MCU row
  int FY = 0;            // rows delivered
  bool FHaveMcuRow = false;
  std::unique_ptr<int16_t, void (*)(void*)> FFrameBuf{nullptr, nullptr};
  std::vector<uint8_t> FUpsampled;  // per component one full-width line
};

}  // namespace vandrel::codecs
