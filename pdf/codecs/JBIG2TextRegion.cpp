/*
 * Paints symbol bitmaps into a region at positions read from the stream. DecodeSegment parses a
 * segment's flags, tables and symbol codes into a parameter set and calls Decode, which symbol
 * dictionaries also call directly for their aggregates. Decode keeps two running coordinates, S
 * along a strip and T across the strips, and for each instance reads position, symbol ID and
 * optional refinement in that order before composing it. The caller's reader and adaptive state
 * are advanced in place, so decoding can go on right behind the region.
 */
#include "JBIG2TextRegion.h"

#include <algorithm>

#include "JBIG2HuffmanTable.h"
#include "JBIG2RefinementRegion.h"

namespace vandrel::codecs {

// For n = 9 the powers 1, 2, 4 and 8 fall short and 16 does not, which gives 4. Holds for n up to
// 2^63.
int JBIG2CodeLength(uint64_t n) {
  int len = 0;
  while ((uint64_t{1} << len) < n) {
    ++len;
  }
  return len;
}

namespace {

int32_t need(std::optional<int32_t> v) {
  if (!v) {
    throw JBIG2Error("unexpected out-of-band value");
  }
  return *v;
}

// floor(v / 2), also for negative v.
int64_t floorHalf(int64_t v) {
  // For -3 this is -((1 + 3) / 2) = -2, where plain division would give -1; for -4 it is -(5 / 2)
  // = -2.
  return v >= 0 ? v / 2 : -((1 - v) / 2);
}

}  // namespace

JBIG2Bitmap JBIG2TextRegion::Decode(const JBIG2TextRegionParams& p,
                                    JBIG2ArithmeticDecoder* arith,
                                    JBIG2TextDecoders* dec,
                                    JBIG2BitReader* bits,
                                    JBIG2Budget& budget) {
  const bool huff = p.SBHUFF;
  // Huffman coding needs `bits`; arithmetic coding needs both the decoder and its state.
  if (huff ? bits == nullptr : (arith == nullptr || dec == nullptr)) {
    throw JBIG2Error("text region without decoder");
  }
  auto decodeInt = [&](JBIG2IntegerDecoder& ia, const JBIG2HuffmanTable* table) {
    if (huff) {
      if (table == nullptr) {
        throw JBIG2Error("missing huffman table");
      }
      return table->Decode(*bits);
    }
    return ia.Decode(*arith);
  };
  // Charged before the region's bitmap is allocated.
  budget.ChargeArea(p.SBW, p.SBH);
  JBIG2Bitmap sb(p.SBW, p.SBH, p.SBDEFPIXEL);
  const int64_t strips = int64_t{1} << p.LOGSBSTRIPS;
  // Huffman decoding uses no integer decoders; the local set only fills the references.
  JBIG2TextDecoders local(0);
  // With a caller's set, the statistics adapted here persist into its next call.
  JBIG2TextDecoders& d = dec ? *dec : local;
  JBIG2ArithContexts& refContexts = d.Refinement;

  // The starting T is coded negated, and the first strip's delta is then added to it. With strips
  // of 4 rows, values 2 and 3 give -8 and then 4.
  int64_t stript = -need(decodeInt(d.IADT, p.SBHUFFDT)) * strips;
  int64_t firsts = 0;
  uint32_t ninstances = 0;
  // The count is compared between strips, so a strip runs to its end marker even if the count is
  // reached inside it. With a count of 0, just the starting T is read.
  while (ninstances < p.SBNUMINSTANCES) {
    stript += need(decodeInt(d.IADT, p.SBHUFFDT)) * strips;
    bool first = true;
    int64_t curs = 0;
    // A strip ends with an out-of-band value, after the last instance too: a symbol
    // dictionary's aggregates go on decoding from where it ends.
    for (;;) {
      budget.Charge(JBIG2Budget::kItemCost);
      if (first) {
        // The first S of a strip is relative to the first S of the strip before, not to where that
        // one ended. It may not be out-of-band, so each strip has at least one instance and the
        // outer loop advances.
        firsts += need(decodeInt(d.IAFS, p.SBHUFFFS));
        curs = firsts;
        first = false;
      } else {
        auto ids = decodeInt(d.IADS, p.SBHUFFDS);
        if (!ids) {
          break;
        }
        // Later instances are placed relative to the far edge of the previous one, plus the
        // region's constant spacing.
        curs += *ids + p.SBDSOFFSET;
      }
      int64_t curt = 0;
      if (strips > 1) {
        // The row within the strip is coded only if a strip has more than one; for LOGSBSTRIPS =
        // 2, Huffman coding reads 2 bits, 0 to 3.
        curt = huff ? bits->ReadBits(p.LOGSBSTRIPS) : need(d.IAIT.Decode(*arith));
      }
      const int64_t t = stript + curt;
      uint32_t id;
      if (huff) {
        if (p.SBSYMCODES == nullptr) {
          throw JBIG2Error("missing symbol code table");
        }
        id = static_cast<uint32_t>(need(p.SBSYMCODES->Decode(*bits)));
      } else {
        id = d.IAID.Decode(*arith);
      }
      if (id >= p.SBSYMS.size() || p.SBSYMS[id] == nullptr) {
        throw JBIG2Error("symbol id out of range");
      }
      int ri = 0;
      if (p.SBREFINE) {
        ri = huff ? bits->ReadBit() : need(d.IARI.Decode(*arith));
      }
      const JBIG2Bitmap* ib = p.SBSYMS[id];
      JBIG2Bitmap refined;
      if (ri) {
        // 6.4.11.3: a symbol refined against the dictionary's one.
        const int32_t rdw = need(decodeInt(d.IARDW, p.SBHUFFRDW));
        const int32_t rdh = need(decodeInt(d.IARDH, p.SBHUFFRDH));
        const int32_t rdx = need(decodeInt(d.IARDX, p.SBHUFFRDX));
        const int32_t rdy = need(decodeInt(d.IARDY, p.SBHUFFRDY));
        // The refined size is coded as a difference from the dictionary symbol, so it can drop
        // below zero and has to be checked before the casts.
        const int64_t w = static_cast<int64_t>(ib->Width()) + rdw;
        const int64_t h = static_cast<int64_t>(ib->Height()) + rdh;
        if (w < 0 || h < 0 || w * h > static_cast<int64_t>(JBIG2Bitmap::kMaxPixels)) {
          throw JBIG2Error("refined symbol size out of range");
        }
        budget.ChargeArea(static_cast<uint64_t>(w), static_cast<uint64_t>(h));
        JBIG2RefinementParams rp;
        rp.GRW = static_cast<uint32_t>(w);
        rp.GRH = static_cast<uint32_t>(h);
        rp.GRTEMPLATE = p.SBRTEMPLATE;
        rp.GRREFERENCE = ib;
        // Half of the size change goes into the offset, rounded down: rdw = 3 with rdx = 0 gives
        // 1, and rdw = -3 gives -2.
        const int64_t dx = floorHalf(rdw) + rdx;
        const int64_t dy = floorHalf(rdh) + rdy;
        if (dx < INT32_MIN || dx > INT32_MAX || dy < INT32_MIN || dy > INT32_MAX) {
          throw JBIG2Error("refinement offset out of range");
        }
        rp.GRREFERENCEDX = static_cast<int32_t>(dx);
        rp.GRREFERENCEDY = static_cast<int32_t>(dy);
        rp.TPGRON = false;
        rp.GRAT = p.SBRAT;
        if (huff) {
          // A missing size table becomes an empty value, which need() rejects like an out-of-band
          // one.
          const int32_t bmsize =
              need(p.SBHUFFRSIZE ? p.SBHUFFRSIZE->Decode(*bits) : std::optional<int32_t>{});
          // The refinement is a byte-aligned arithmetic block within the Huffman data. Its
          // contexts are shared between instances, while its decoder starts anew for each block.
          bits->AlignToByte();
          const auto data = bits->Data();
          const size_t start = std::min(bits->BytePosition(), data.size());
          if (bmsize < 0 || static_cast<size_t>(bmsize) > data.size() - start) {
            throw JBIG2Error("refinement data out of range");
          }
          JBIG2ArithmeticDecoder refDecoder(data.subspan(start, static_cast<size_t>(bmsize)));
          refined = JBIG2RefinementRegion::Decode(rp, refDecoder, refContexts);
          bits->SkipBytes(static_cast<size_t>(bmsize));
        } else {
          // In arithmetic coding the refined pixels follow in the same stream, so no size is
          // coded.
          refined = JBIG2RefinementRegion::Decode(rp, *arith, refContexts);
        }
        ib = &refined;
      }
      const int64_t wi = ib->Width();
      const int64_t hi = ib->Height();
      const int corner = p.REFCORNER;
      const bool right = corner == 2 || corner == 3;
      const bool bottom = corner == 0 || corner == 2;
      // S moves by the symbol's extent less one, before drawing if the reference corner is on the
      // far side and after it otherwise. For S = 10 and width 8, a right corner gives S = 17 and x
      // = 17 - 8 + 1 = 10; a left corner draws at x = 10 and then moves S to 17. Both leave S on
      // the last column.
      if (!p.TRANSPOSED && right) {
        curs += wi - 1;
      } else if (p.TRANSPOSED && bottom) {
        curs += hi - 1;
      }
      const int64_t s = curs;
      int64_t x, y;
      // Transposition makes S the vertical and T the horizontal coordinate. A bottom corner at 20
      // with height 8 covers rows 13 to 20.
      if (!p.TRANSPOSED) {
        x = right ? s - wi + 1 : s;
        y = bottom ? t - hi + 1 : t;
      } else {
        x = right ? t - wi + 1 : t;
        y = bottom ? s - hi + 1 : s;
      }
      // The whole symbol is charged, including parts that lie outside the region.
      budget.Charge(static_cast<uint64_t>(wi * hi));
      sb.Compose(*ib, x, y, p.SBCOMBOP);
      if (!p.TRANSPOSED && !right) {
        curs += wi - 1;
      } else if (p.TRANSPOSED && !bottom) {
        curs += hi - 1;
      }
      ++ninstances;
    }
  }
  return sb;
}

JBIG2Bitmap JBIG2TextRegion::DecodeSegment(
    const JBIG2RegionInfo& ri,
    JBIG2Reader& r,
    const std::vector<std::shared_ptr<const JBIG2Bitmap>>& symbols,
    const std::vector<const JBIG2HuffmanTable*>& tables,
    JBIG2Budget& budget) {
  JBIG2TextRegionParams p;
  const uint16_t flags = r.U16();
  p.SBHUFF = flags & 1;
  p.SBREFINE = (flags >> 1) & 1;
  p.LOGSBSTRIPS = (flags >> 2) & 3;
  p.REFCORNER = (flags >> 4) & 3;
  p.TRANSPOSED = (flags >> 6) & 1;
  p.SBCOMBOP = static_cast<JBIG2ComposeOp>((flags >> 7) & 3);
  p.SBDEFPIXEL = (flags >> 9) & 1;
  p.SBDSOFFSET = (flags >> 10) & 0x1F;
  // Sign-extends the 5-bit field to -16 to 15: 0x1F becomes -1.
  if (p.SBDSOFFSET & 0x10) {
    p.SBDSOFFSET -= 0x20;
  }
  p.SBRTEMPLATE = (flags >> 15) & 1;
  size_t nextTable = 0;
  auto custom = [&]() {
    if (nextTable >= tables.size()) {
      throw JBIG2Error("missing code table");
    }
    return tables[nextTable++];
  };
  if (p.SBHUFF) {
    const uint16_t h = r.U16();
    // Selectors 0 to 2 choose standard table a, b or c, where 0 means that the field has no such
    // choice; 3 takes the next custom table. The calls below must keep their order, as it decides
    // which field gets which custom table.
    auto pick = [&](int sel, int a, int b, int c) -> const JBIG2HuffmanTable* {
      if (sel == 3) {
        return custom();
      }
      const int n = sel == 0 ? a : sel == 1 ? b : c;
      if (n == 0) {
        throw JBIG2Error("bad huffman table selection");
      }
      return &JBIG2HuffmanTable::Standard(n);
    };
    p.SBHUFFFS = pick(h & 3, 6, 7, 0);
    p.SBHUFFDS = pick((h >> 2) & 3, 8, 9, 10);
    p.SBHUFFDT = pick((h >> 4) & 3, 11, 12, 13);
    p.SBHUFFRDW = pick((h >> 6) & 3, 14, 15, 0);
    p.SBHUFFRDH = pick((h >> 8) & 3, 14, 15, 0);
    p.SBHUFFRDX = pick((h >> 10) & 3, 14, 15, 0);
    p.SBHUFFRDY = pick((h >> 12) & 3, 14, 15, 0);
    p.SBHUFFRSIZE = ((h >> 14) & 1) ? custom() : &JBIG2HuffmanTable::Standard(1);
  }
  // These offsets lie between the Huffman flags and the instance count, so the reads cannot be
  // reordered.
  if (p.SBREFINE && p.SBRTEMPLATE == 0) {
    for (auto& a : p.SBRAT) {
      a = r.I8();
    }
  }
  p.SBNUMINSTANCES = r.U32();
  p.SBW = ri.Width;
  p.SBH = ri.Height;
  for (const auto& s : symbols) {
    p.SBSYMS.push_back(s.get());
  }
  p.SBSYMCODELEN = JBIG2CodeLength(p.SBSYMS.size());
  if (p.SBHUFF) {
    // 7.4.3.1.7: the symbol ID code lengths, run-length coded.
    JBIG2BitReader bits(r.Rest());
    // First come 35 code lengths of 4 bits each, for the codes in which the symbols' own code
    // lengths are written.
    std::vector<JBIG2HuffmanTable::Line> runLines;
    for (int i = 0; i < 35; ++i) {
      runLines.push_back({static_cast<int>(bits.ReadBits(4)), 0, i});
    }
    const JBIG2HuffmanTable runCodes(std::move(runLines));
    std::vector<JBIG2HuffmanTable::Line> idLines;
    const size_t n = p.SBSYMS.size();
    while (idLines.size() < n) {
      const int32_t code = need(runCodes.Decode(bits));
      size_t repeat = 1;
      int len = code;
      // Codes 0 to 31 are lengths themselves. Code 32 repeats the previous length 3 to 6 times, 33
      // gives 3 to 10 zeros and 34 gives 11 to 138.
      if (code == 32) {
        if (idLines.empty()) {
          throw JBIG2Error("bad symbol code lengths");
        }
        len = idLines.back().PREFLEN;
        repeat = 3 + bits.ReadBits(2);
      } else if (code == 33) {
        len = 0;
        repeat = 3 + bits.ReadBits(3);
      } else if (code == 34) {
        len = 0;
        repeat = 11 + bits.ReadBits(7);
      }
      // A repeat that would run past the last symbol is cut off there.
      for (size_t k = 0; k < repeat && idLines.size() < n; ++k) {
        idLines.push_back({len, 0, static_cast<int32_t>(idLines.size())});
      }
    }
    // The instances start at the next full byte. `r` has not moved while `bits` read, so their
    // position is counted from r.Rest() again.
    bits.AlignToByte();
    const JBIG2HuffmanTable symCodes(std::move(idLines));
    // Borrowed by `p`; the table lives until Decode has returned.
    p.SBSYMCODES = &symCodes;
    JBIG2BitReader data(r.Rest().subspan(std::min(bits.BytePosition(), r.Rest().size())));
    return Decode(p, nullptr, nullptr, &data, budget);
  }
  JBIG2ArithmeticDecoder arith(r.Rest());
  // Each segment starts with a new set of statistics, unlike the aggregates of a symbol
  // dictionary.
  JBIG2TextDecoders decoders(p.SBSYMCODELEN);
  return Decode(p, &arith, &decoders, nullptr, budget);
}

}  // namespace vandrel::codecs
