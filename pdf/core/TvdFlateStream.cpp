#include "TvdFlateStream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "TvdStreamPredictor.h"

namespace vandrel::pdf {

namespace {

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                    33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5,
                                          11, 4,  12, 3, 13, 2, 14, 1, 15};

constexpr size_t kWindow = 32768;

// A single-level Huffman table indexed by the next maxLen input bits (least significant
// bit first). Each entry packs the code length (bits 9..12) and the symbol (bits 0..8);
// length 0 marks an unused entry.
struct HuffmanTable {
  std::vector<uint16_t> Entries;
  int MaxLen = 0;

  void Release() { std::vector<uint16_t>().swap(Entries); }

  void Build(const uint8_t* Lengths, int Count) {
    int counts[16] = {};
    MaxLen = 0;
    for (int i = 0; i < Count; ++i) {
      counts[Lengths[i]]++;
      if (Lengths[i] > MaxLen) {
        MaxLen = Lengths[i];
      }
    }
    size_t size = size_t{1} << MaxLen;
    if (Entries.size() < size) {
      Entries.resize(size);
    }
    std::fill(Entries.begin(), Entries.begin() + static_cast<ptrdiff_t>(size), 0);
    uint32_t code = 0;
    for (int len = 1; len <= MaxLen; ++len) {
      for (int sym = 0; sym < Count; ++sym) {
        if (Lengths[sym] != len) {
          continue;
        }
        // Canonical code (RFC 1951 3.2.2), stored bit-reversed since input is LSB first.
        uint32_t c = code & ((1u << len) - 1);
        uint32_t rev = 0;
        for (int b = 0; b < len; ++b) {
          rev = (rev << 1) | ((c >> b) & 1);
        }
        uint16_t entry = static_cast<uint16_t>((len << 9) | sym);
        for (size_t i = rev; i < size; i += size_t{1} << len) {
          Entries[i] = entry;
        }
        ++code;
      }
      code <<= 1;
    }
  }
};

class TvdFlateDecode final : public TvdDecode {
 public:
  explicit TvdFlateDecode(TvdStream* ASource) : TvdDecode(ASource) {}

  void Reset() override {
    FSource->Reset();
    FBitBuf = 0;
    FBitCnt = 0;
    FIn = FInEnd = nullptr;
    FSourceEnd = false;
    if (!FWin) {
      // Made on first use, as many streams are never read, and left uninitialised:
      // only the bytes written are read, and the history before the data is zeroed
      // when a distance first reaches into it.
      FWin.reset(new uint8_t[kWindowBytes]);
    }
    FHistoryReady = false;
    FWritePos = FReadPos = kWindow;
    FState = State::BlockHeader;
    FFinal = false;
    int cmf = FSource->GetChar();
    int flg = FSource->GetChar();
    if (cmf < 0 || flg < 0 || (cmf & 0x0F) != 8 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20)) {
      FState = State::Done;
    }
  }

  size_t Decode(uint8_t* Out, size_t Count) override {
    size_t done = 0;
    while (done < Count) {
      if (FReadPos < FWritePos) {
        size_t n = std::min(Count - done, FWritePos - FReadPos);
        std::memcpy(Out + done, FWin.get() + FReadPos, n);
        FReadPos += n;
        done += n;
        continue;
      }
      if (FState == State::Done) {
        break;
      }
      if (FWritePos >= 2 * kWindow) {
        // Everything was delivered: keep the last 32 KiB as the history.
        std::memmove(FWin.get(), FWin.get() + FWritePos - kWindow, kWindow);
        FWritePos = FReadPos = kWindow;
        FHistoryReady = true;
      }
      Step(std::min(FWritePos + (Count - done), 3 * kWindow));
    }
    return done;
  }

  void ReleaseBuffers() override {
    FWin.reset();
    FLit.Release();
    FDist.Release();
    FCodeLen.Release();
  }

 private:
  enum class State { BlockHeader, Stored, Huffman, Done };

  // Tops the bit buffer up to at least 57 bits while input lasts.
  void FillBits() {
    while (FBitCnt <= 56) {
      if (FIn == FInEnd) {
        if (FSourceEnd) {
          return;
        }
        auto span = FSource->Peek();
        if (span.empty()) {
          FSourceEnd = true;
          return;
        }
        FSource->Consume(span.size());
        FIn = span.data();
        FInEnd = FIn + span.size();
      }
      FBitBuf |= static_cast<uint64_t>(*FIn++) << FBitCnt;
      FBitCnt += 8;
    }
  }
  // Fixed-width read (LSB first); -1 when the data ends first.
  int64_t Bits(int N) {
    if (FBitCnt < N) {
      FillBits();
      if (FBitCnt < N) {
        return -1;
      }
    }
    int64_t v = static_cast<int64_t>(FBitBuf & ((uint64_t{1} << N) - 1));
    FBitBuf >>= N;
    FBitCnt -= N;
    return v;
  }
  // The next symbol of Table, or -1 when no valid code can be read. At the very end of
  // the input, a code shorter than the table's longest still decodes (a stream cut off
  // before its Adler-32 trailer keeps its last symbols).
  int Symbol(const HuffmanTable& Table) {
    if (FBitCnt < Table.MaxLen) {
      FillBits();
    }
    if (FBitCnt == 0) {
      return -1;
    }
    uint16_t e = Table.Entries[FBitBuf & ((uint64_t{1} << Table.MaxLen) - 1)];
    int len = e >> 9;
    if (len == 0 || len > FBitCnt) {
      return -1;
    }
    FBitBuf >>= len;
    FBitCnt -= len;
    return e & 0x1FF;
  }

  void Fail() { FState = State::Done; }

  bool ReadBlockHeader() {
    if (FFinal) {
      Fail();
      return false;
    }
    int64_t h = Bits(3);
    if (h < 0) {
      Fail();
      return false;
    }
    FFinal = (h & 1) != 0;
    switch (h >> 1) {
      case 0: {
        // Stored: drop to a byte boundary, then LEN and NLEN (NLEN is not checked).
        int64_t skip = FBitCnt & 7;
        Bits(static_cast<int>(skip));
        int64_t len = Bits(16);
        int64_t nlen = Bits(16);
        if (len < 0 || nlen < 0) {
          Fail();
          return false;
        }
        FStoredLeft = static_cast<size_t>(len);
        FState = State::Stored;
        return true;
      }
      case 1: {
        std::array<uint8_t, 288> lit{};
        std::fill(lit.begin(), lit.begin() + 144, 8);
        std::fill(lit.begin() + 144, lit.begin() + 256, 9);
        std::fill(lit.begin() + 256, lit.begin() + 280, 7);
        std::fill(lit.begin() + 280, lit.end(), 8);
        std::array<uint8_t, 30> dist{};
        dist.fill(5);
        FLit.Build(lit.data(), 288);
        FDist.Build(dist.data(), 30);
        FState = State::Huffman;
        return true;
      }
      case 2:
        if (!ReadDynamicTables()) {
          Fail();
          return false;
        }
        FState = State::Huffman;
        return true;
      default:
        Fail();
        return false;
    }
  }

  bool ReadDynamicTables() {
    int64_t hlit = Bits(5);
    int64_t hdist = Bits(5);
    int64_t hclen = Bits(4);
    if (hlit < 0 || hdist < 0 || hclen < 0) {
      return false;
    }
    int nlit = static_cast<int>(hlit) + 257;
    int ndist = static_cast<int>(hdist) + 1;
    int ncl = static_cast<int>(hclen) + 4;
    if (nlit > 288 || ndist > 30 || ncl > 19) {
      return false;
    }
    uint8_t cl[19] = {};
    for (int i = 0; i < ncl; ++i) {
      int64_t v = Bits(3);
      if (v < 0) {
        return false;
      }
      cl[kCodeLengthOrder[i]] = static_cast<uint8_t>(v);
    }
    FCodeLen.Build(cl, 19);
    uint8_t lengths[288 + 32] = {};
    int n = 0;
    int total = nlit + ndist;
    while (n < total) {
      int sym = Symbol(FCodeLen);
      if (sym < 0) {
        return false;
      }
      if (sym < 16) {
        lengths[n++] = static_cast<uint8_t>(sym);
        continue;
      }
      int repeat = 0;
      uint8_t value = 0;
      if (sym == 16) {
        if (n == 0) {
          return false;
        }
        int64_t e = Bits(2);
        if (e < 0) {
          return false;
        }
        repeat = 3 + static_cast<int>(e);
        value = lengths[n - 1];
      } else if (sym == 17) {
        int64_t e = Bits(3);
        if (e < 0) {
          return false;
        }
        repeat = 3 + static_cast<int>(e);
      } else {
        int64_t e = Bits(7);
        if (e < 0) {
          return false;
        }
        repeat = 11 + static_cast<int>(e);
      }
      if (n + repeat > total) {
        return false;
      }
      std::memset(lengths + n, value, static_cast<size_t>(repeat));
      n += repeat;
    }
    FLit.Build(lengths, nlit);
    FDist.Build(lengths + nlit, ndist);
    return true;
  }

  // Decodes until the write position reaches Limit (at most 3 windows), the block ends
  // or the data fails.
  void Step(size_t Limit) {
    uint8_t* win = FWin.get();
    while (FWritePos < Limit) {
      switch (FState) {
        case State::Done:
          return;
        case State::BlockHeader:
          if (!ReadBlockHeader()) {
            return;
          }
          break;
        case State::Stored: {
          if (FStoredLeft == 0) {
            FState = State::BlockHeader;
            break;
          }
          // Whole bytes still in the bit buffer come first.
          while (FStoredLeft > 0 && FBitCnt >= 8 && FWritePos < Limit) {
            win[FWritePos++] = static_cast<uint8_t>(FBitBuf);
            FBitBuf >>= 8;
            FBitCnt -= 8;
            --FStoredLeft;
          }
          while (FStoredLeft > 0 && FWritePos < Limit) {
            if (FIn == FInEnd) {
              auto span = FSourceEnd ? std::span<const uint8_t>() : FSource->Peek();
              if (span.empty()) {
                FSourceEnd = true;
                Fail();
                return;
              }
              FSource->Consume(span.size());
              FIn = span.data();
              FInEnd = FIn + span.size();
            }
            size_t n = std::min({FStoredLeft, Limit - FWritePos,
                                 static_cast<size_t>(FInEnd - FIn)});
            std::memcpy(win + FWritePos, FIn, n);
            FIn += n;
            FWritePos += n;
            FStoredLeft -= n;
          }
          break;
        }
        case State::Huffman: {
          size_t limit = Limit > 258 ? Limit - 258 : 0;
          // Leave room for one longest match past Limit: the buffer has 512 spare bytes.
          limit = std::max(limit, FWritePos + 1);
          while (FWritePos < limit) {
            int sym = Symbol(FLit);
            if (sym < 0) {
              Fail();
              return;
            }
            if (sym < 256) {
              win[FWritePos++] = static_cast<uint8_t>(sym);
              continue;
            }
            if (sym == 256) {
              FState = State::BlockHeader;
              break;
            }
            int li = sym - 257;
            size_t length = 258;
            if (li < 28) {
              int64_t extra = Bits(kLengthExtra[li]);
              if (extra < 0) {
                Fail();
                return;
              }
              length = kLengthBase[li] + static_cast<size_t>(extra);
            }
            int dsym = Symbol(FDist);
            if (dsym < 0 || dsym >= 30) {
              Fail();
              return;
            }
            int64_t dextra = Bits(kDistExtra[dsym]);
            if (dextra < 0) {
              Fail();
              return;
            }
            size_t dist = kDistBase[dsym] + static_cast<size_t>(dextra);
            // The history before the first byte is zeros, so a distance reaching back
            // before the data copies zeros, as a circular window would.
            if (!FHistoryReady && dist > FWritePos - kWindow) {
              std::memset(win, 0, kWindow);
              FHistoryReady = true;
            }
            uint8_t* dst = win + FWritePos;
            const uint8_t* src = dst - dist;
            if (dist >= length) {
              std::memcpy(dst, src, length);
            } else if (dist == 1) {
              std::memset(dst, *src, length);
            } else {
              // An overlapping copy repeats the last dist bytes: copy them a period at a
              // time, each piece from bytes already written.
              for (size_t done = 0; done < length; done += dist) {
                std::memcpy(dst + done, src + done, std::min(dist, length - done));
              }
            }
            FWritePos += length;
          }
          break;
        }
      }
    }
  }

  static constexpr size_t kWindowBytes = 3 * kWindow + 512;
  std::unique_ptr<uint8_t[]> FWin;  // history window followed by new output
  bool FHistoryReady = false;       // the window's first kWindow bytes may be read
  size_t FWritePos = kWindow;
  size_t FReadPos = kWindow;
  uint64_t FBitBuf = 0;
  int FBitCnt = 0;
  const uint8_t* FIn = nullptr;
  const uint8_t* FInEnd = nullptr;
  bool FSourceEnd = false;
  State FState = State::Done;
  bool FFinal = false;
  size_t FStoredLeft = 0;
  HuffmanTable FLit;
  HuffmanTable FDist;
  HuffmanTable FCodeLen;
};

}  // namespace

std::unique_ptr<TvdDecode> MakePredicted(std::unique_ptr<TvdDecode> Raw, int64_t APredictor,
                                         int64_t AColumns, int64_t AColors, int64_t ABits) {
  if (APredictor == 1) {
    return Raw;
  }
  auto predictor =
      std::make_unique<TvdStreamPredictor>(std::move(Raw), APredictor, AColors, AColumns, ABits);
  if (!predictor->IsOk()) {
    return predictor->ReleaseRaw();
  }
  return predictor;
}

TvdFlateStream::TvdFlateStream(std::unique_ptr<TvdStream> AStream, int64_t APredictor,
                               int64_t AColumns, int64_t AColors, int64_t ABits)
    : TvdFilterStream(std::move(AStream), TvdStreamType::stFlate) {
  SetDecoder(MakePredicted(std::make_unique<TvdFlateDecode>(FStream), APredictor, AColumns,
                           AColors, ABits));
}

}  // namespace vandrel::pdf
