/*
 * Turns the body of a symbol dictionary segment into a list of shared bitmaps. The flags fix the
 * coding variant, after which one reader, arithmetic or Huffman, runs through the rest of the data
 * front to back, so each value must be read in stream order. Symbols are built class by class:
 * heights add up over the classes, widths within a class, and a finished symbol joins `known`,
 * where later symbols can refer to it by index. The export runs then pick from the inputs followed
 * by the new symbols. Adaptive contexts are shared by the symbols and can be handed to a later
 * dictionary through the result.
 */
#include "JBIG2SymbolDictionary.h"

#include <algorithm>

#include "JBIG2GenericRegion.h"
#include "JBIG2HuffmanTable.h"
#include "JBIG2Reader.h"
#include "JBIG2RefinementRegion.h"
#include "JBIG2TextRegion.h"

namespace vandrel::codecs {

namespace {

// Unwraps a number where the stream may not hold an out-of-band value. The width loop tests its
// optional itself, because there out-of-band is the regular end of a height class.
int32_t need(std::optional<int32_t> v) {
  if (!v) {
    throw JBIG2Error("unexpected out-of-band value");
  }
  return *v;
}

// The largest symbol side accepted; real symbols are far smaller.
constexpr int64_t kMaxSymbolSide = 1 << 16;
// At most 2^24 = 16777216 symbols, inputs and new ones together; one more needs 25 bits and is
// refused.
constexpr int kMaxSymbolCodeLength = 24;

}  // namespace

// Damaged data ends in a JBIG2Error, and the symbols decoded up to then are dropped with it.
JBIG2SegmentResult JBIG2SymbolDictionary::Decode(
    std::span<const uint8_t> data,
    const std::vector<std::shared_ptr<const JBIG2Bitmap>>& inputs,
    const std::vector<const JBIG2HuffmanTable*>& tables,
    const JBIG2SymbolContexts* inherited,
    JBIG2Budget& budget) {
  JBIG2Reader r(data);
  const uint16_t flags = r.U16();
  const bool SDHUFF = flags & 1;
  const bool SDREFAGG = (flags >> 1) & 1;
  const int dhSel = (flags >> 2) & 3;
  const int dwSel = (flags >> 4) & 3;
  const int bmSizeSel = (flags >> 6) & 1;
  const int aggInstSel = (flags >> 7) & 1;
  const bool contextUsed = (flags >> 8) & 1;
  const bool contextRetained = (flags >> 9) & 1;
  const int SDTEMPLATE = (flags >> 10) & 3;
  const int SDRTEMPLATE = (flags >> 12) & 1;
  std::array<int8_t, 8> SDAT{};
  // Adaptive pixel offsets are present for arithmetic coding alone: four x, y pairs for template
  // 0, one pair for the others. Reading them under other conditions would shift all the fields
  // that follow.
  if (!SDHUFF) {
    const int n = SDTEMPLATE == 0 ? 8 : 2;
    for (int i = 0; i < n; ++i) {
      SDAT[static_cast<size_t>(i)] = r.I8();
    }
  }
  std::array<int8_t, 4> SDRAT{};
  if (SDREFAGG && SDRTEMPLATE == 0) {
    for (auto& a : SDRAT) {
      a = r.I8();
    }
  }
  const uint32_t SDNUMEXSYMS = r.U32();
  const uint32_t SDNUMNEWSYMS = r.U32();

  // Custom tables are handed out in the order of the calls below (height, width, bitmap size,
  // aggregate count), so those four assignments must keep their order. With dhSel = 3 and
  // bmSizeSel = 1, the height takes tables[0] and the bitmap size tables[1].
  size_t nextTable = 0;
  auto custom = [&]() {
    if (nextTable >= tables.size()) {
      throw JBIG2Error("missing code table");
    }
    return tables[nextTable++];
  };
  const JBIG2HuffmanTable* SDHUFFDH = nullptr;
  const JBIG2HuffmanTable* SDHUFFDW = nullptr;
  const JBIG2HuffmanTable* SDHUFFBMSIZE = nullptr;
  const JBIG2HuffmanTable* SDHUFFAGGINST = nullptr;
  if (SDHUFF) {
    // Selectors 0 and 1 name standard tables and 3 a custom one; 2 names none.
    if (dhSel == 2 || dwSel == 2) {
      throw JBIG2Error("bad huffman table selection");
    }
    SDHUFFDH = dhSel == 3 ? custom() : &JBIG2HuffmanTable::Standard(dhSel == 0 ? 4 : 5);
    SDHUFFDW = dwSel == 3 ? custom() : &JBIG2HuffmanTable::Standard(dwSel == 0 ? 2 : 3);
    SDHUFFBMSIZE = bmSizeSel ? custom() : &JBIG2HuffmanTable::Standard(1);
    SDHUFFAGGINST = aggInstSel ? custom() : &JBIG2HuffmanTable::Standard(1);
  }

  // Both readers start at the same byte, and byte positions reported by `bits` are offsets into
  // `rest`, which is how raw bitmap data is cut out below.
  const std::span<const uint8_t> rest = r.Rest();
  std::unique_ptr<JBIG2ArithmeticDecoder> arith;
  std::unique_ptr<JBIG2BitReader> bits;
  if (SDHUFF) {
    bits = std::make_unique<JBIG2BitReader>(rest);
  } else {
    arith = std::make_unique<JBIG2ArithmeticDecoder>(rest);
  }
  auto contexts = std::make_shared<JBIG2SymbolContexts>();
  if (contextUsed && inherited != nullptr) {
    *contexts = *inherited;
  }
  // A context index ranges over the template's full count, so a set too small for this segment's
  // template, such as one inherited from a dictionary with a smaller template, is replaced before
  // use.
  if (contexts->Generic.Size() < JBIG2GenericRegion::ContextCount(SDTEMPLATE)) {
    contexts->Generic.Reset(JBIG2GenericRegion::ContextCount(SDTEMPLATE));
  }
  if (contexts->Refinement.Size() < JBIG2RefinementRegion::ContextCount(SDRTEMPLATE)) {
    contexts->Refinement.Reset(JBIG2RefinementRegion::ContextCount(SDRTEMPLATE));
  }
  JBIG2IntegerDecoder IADH, IADW, IAEX, IAAI;
  const uint64_t numSyms = static_cast<uint64_t>(inputs.size()) + SDNUMNEWSYMS;
  // The length comes from the final number of symbols, not from those known so far, so it stays
  // fixed while `known` grows. With 5 inputs and 4 new symbols it is 4 bits for 9 symbols.
  const int SBSYMCODELEN = JBIG2CodeLength(numSyms);
  // The symbol ID decoder holds 2^SBSYMCODELEN contexts; far more symbols than any page
  // needs mean damaged data, not a dictionary to decode.
  if (SBSYMCODELEN > kMaxSymbolCodeLength) {
    throw JBIG2Error("too many symbols in dictionary");
  }
  // The ID decoder is sized for real use only when arithmetic aggregation needs it. Refinement
  // adapts the copy in `text`, which is why it is stored back into `contexts` at the end.
  JBIG2TextDecoders text(SDREFAGG && !SDHUFF ? SBSYMCODELEN : 0);
  text.Refinement = contexts->Refinement;

  // `table` is used for Huffman coding and `ia` for arithmetic coding, so the tables may stay null
  // in the arithmetic case. An empty result is the out-of-band value.
  auto decodeInt = [&](JBIG2IntegerDecoder& ia, const JBIG2HuffmanTable* table) {
    return SDHUFF ? table->Decode(*bits) : ia.Decode(*arith);
  };

  // All symbols known to aggregation: the inputs, then the new ones as they come.
  std::vector<std::shared_ptr<const JBIG2Bitmap>> newSyms;
  // Borrowed pointers, indexed by symbol ID. The bitmaps are owned by `inputs` and `newSyms`;
  // growth of `newSyms` moves the shared pointers, not the bitmaps, so these stay valid.
  std::vector<const JBIG2Bitmap*> known;
  known.reserve(inputs.size());
  for (const auto& s : inputs) {
    known.push_back(s.get());
  }

  int64_t HCHEIGHT = 0;
  while (newSyms.size() < SDNUMNEWSYMS) {
    // Height classes may be empty; each costs something so that endless ones end.
    budget.Charge(1024);
    // The height is a running sum and a delta may be negative, as long as the sum stays within 0
    // to kMaxSymbolSide.
    HCHEIGHT += need(decodeInt(IADH, SDHUFFDH));
    if (HCHEIGHT < 0 || HCHEIGHT > kMaxSymbolSide) {
      throw JBIG2Error("symbol height out of range");
    }
    int64_t SYMWIDTH = 0;
    int64_t TOTWIDTH = 0;
    std::vector<uint32_t> widths;
    for (;;) {
      const auto dw = decodeInt(IADW, SDHUFFDW);
      if (!dw) {
        break;
      }
      // Checked after the out-of-band test, since a full dictionary still has the end marker of
      // its last class to read. With 3 new symbols, a fourth width is an error but the marker is
      // not.
      if (newSyms.size() + widths.size() >= SDNUMNEWSYMS) {
        throw JBIG2Error("too many symbols in dictionary");
      }
      // Deltas 10, 2 and -3 give widths 10, 12 and 9, and a TOTWIDTH of 31.
      SYMWIDTH += *dw;
      if (SYMWIDTH < 0 || SYMWIDTH > kMaxSymbolSide) {
        throw JBIG2Error("symbol width out of range");
      }
      TOTWIDTH += SYMWIDTH;
      // Charged before the pixels are decoded. A symbol without area still costs kItemCost, so a
      // long run of them is not free.
      budget.Charge(std::max(
          JBIG2Budget::Area(static_cast<uint64_t>(SYMWIDTH), static_cast<uint64_t>(HCHEIGHT)),
          JBIG2Budget::kItemCost));
      // Here the class stores its widths first and its pixels together after the end marker, so no
      // bitmap can be made yet.
      if (SDHUFF && !SDREFAGG) {
        widths.push_back(static_cast<uint32_t>(SYMWIDTH));
        continue;
      }
      const auto w = static_cast<uint32_t>(SYMWIDTH);
      const auto h = static_cast<uint32_t>(HCHEIGHT);
      JBIG2Bitmap sym;
      if (!SDREFAGG) {
        JBIG2GenericRegionParams gp;
        gp.GBW = w;
        gp.GBH = h;
        gp.GBTEMPLATE = SDTEMPLATE;
        std::copy(SDAT.begin(), SDAT.end(), gp.GBAT.begin());
        // The decoder and the generic contexts carry on from one symbol to the next; resetting
        // either in between would lose the place in the stream or the learned statistics.
        sym = JBIG2GenericRegion::DecodeArith(gp, *arith, contexts->Generic);
      } else {
        const int32_t REFAGGNINST = need(decodeInt(IAAI, SDHUFFAGGINST));
        if (REFAGGNINST <= 0) {
          throw JBIG2Error("bad aggregate instance count");
        }
        // A single instance has a shorter coding than a text region: no strip or position values
        // and no size deltas, just the ID and an offset, since the size is that of the new symbol.
        if (REFAGGNINST == 1) {
          // 6.5.8.2.2: one symbol refined.
          uint32_t id;
          int32_t rdx, rdy;
          JBIG2RefinementParams rp;
          rp.GRW = w;
          rp.GRH = h;
          rp.GRTEMPLATE = SDRTEMPLATE;
          rp.GRAT = SDRAT;
          if (SDHUFF) {
            id = bits->ReadBits(SBSYMCODELEN);
            rdx = need(JBIG2HuffmanTable::Standard(15).Decode(*bits));
            rdy = need(JBIG2HuffmanTable::Standard(15).Decode(*bits));
            const int32_t bmsize = need(JBIG2HuffmanTable::Standard(1).Decode(*bits));
            // The refinement pixels are an arithmetic-coded block of `bmsize` bytes inside the
            // Huffman data, starting on a byte boundary. Clamping `start` keeps the subtraction in
            // the check from wrapping.
            bits->AlignToByte();
            const size_t start = std::min(bits->BytePosition(), rest.size());
            if (bmsize < 0 || static_cast<size_t>(bmsize) > rest.size() - start) {
              throw JBIG2Error("refinement data out of range");
            }
            if (id >= known.size()) {
              throw JBIG2Error("symbol id out of range");
            }
            rp.GRREFERENCE = known[id];
            rp.GRREFERENCEDX = rdx;
            rp.GRREFERENCEDY = rdy;
            JBIG2ArithmeticDecoder local(rest.subspan(start, static_cast<size_t>(bmsize)));
            sym = JBIG2RefinementRegion::Decode(rp, local, text.Refinement);
            // Moves on by the stated size, however many bytes the local decoder consumed.
            bits->SkipBytes(static_cast<size_t>(bmsize));
          } else {
            // These are the decoders that aggregates with several instances use too, so both forms
            // adapt the same statistics.
            id = text.IAID.Decode(*arith);
            rdx = need(text.IARDX.Decode(*arith));
            rdy = need(text.IARDY.Decode(*arith));
            if (id >= known.size()) {
              throw JBIG2Error("symbol id out of range");
            }
            rp.GRREFERENCE = known[id];
            rp.GRREFERENCEDX = rdx;
            rp.GRREFERENCEDY = rdy;
            sym = JBIG2RefinementRegion::Decode(rp, *arith, text.Refinement);
          }
        } else {
          // 6.5.8.2.1: an aggregate decoded as a text region of the known symbols.
          JBIG2TextRegionParams tp;
          // Fields not set here keep their defaults: top left corner, OR, no transposition, no
          // extra spacing. One-row strips mean that no position within a strip is coded.
          tp.SBHUFF = SDHUFF;
          tp.SBREFINE = true;
          tp.SBW = w;
          tp.SBH = h;
          tp.SBNUMINSTANCES = static_cast<uint32_t>(REFAGGNINST);
          tp.LOGSBSTRIPS = 0;
          tp.SBSYMS = known;
          tp.SBSYMCODELEN = SBSYMCODELEN;
          tp.SBRTEMPLATE = SDRTEMPLATE;
          tp.SBRAT = SDRAT;
          // Declared outside the branch because `tp` borrows the table until the text region has
          // been decoded.
          std::unique_ptr<JBIG2HuffmanTable> symCodes;
          if (SDHUFF) {
            std::vector<JBIG2HuffmanTable::Line> lines;
            // Each known symbol gets a code of the same length with its index as the value. The
            // table is rebuilt per aggregate, as `known` has grown since the last one.
            for (size_t i = 0; i < known.size(); ++i) {
              lines.push_back({SBSYMCODELEN, 0, static_cast<int32_t>(i)});
            }
            symCodes = std::make_unique<JBIG2HuffmanTable>(std::move(lines));
            tp.SBSYMCODES = symCodes.get();
            tp.SBHUFFFS = &JBIG2HuffmanTable::Standard(6);
            tp.SBHUFFDS = &JBIG2HuffmanTable::Standard(8);
            tp.SBHUFFDT = &JBIG2HuffmanTable::Standard(11);
            tp.SBHUFFRDW = &JBIG2HuffmanTable::Standard(15);
            tp.SBHUFFRDH = &JBIG2HuffmanTable::Standard(15);
            tp.SBHUFFRDX = &JBIG2HuffmanTable::Standard(15);
            tp.SBHUFFRDY = &JBIG2HuffmanTable::Standard(15);
            tp.SBHUFFRSIZE = &JBIG2HuffmanTable::Standard(1);
          }
          sym = JBIG2TextRegion::Decode(tp, arith.get(), SDHUFF ? nullptr : &text, bits.get(),
                                        budget);
        }
      }
      auto shared = std::make_shared<const JBIG2Bitmap>(std::move(sym));
      // Both lists grow together, so new symbol k has the ID inputs.size() + k. The raw pointer is
      // taken before `shared` is moved from.
      known.push_back(shared.get());
      newSyms.push_back(std::move(shared));
    }
    if (SDHUFF && !SDREFAGG) {
      // 6.5.9: the height class as one collective bitmap, split by the widths.
      const int32_t bmsize = need(SDHUFFBMSIZE->Decode(*bits));
      bits->AlignToByte();
      // Each width was bounded, but not their sum; this must come before the narrowing to 32 bits.
      if (TOTWIDTH > static_cast<int64_t>(JBIG2Bitmap::kMaxPixels)) {
        throw JBIG2Error("collective bitmap too large");
      }
      JBIG2Bitmap collective;
      const size_t start = std::min(bits->BytePosition(), rest.size());
      if (bmsize < 0 || static_cast<size_t>(bmsize) > rest.size() - start) {
        throw JBIG2Error("collective bitmap data out of range");
      }
      // Size 0 marks uncompressed rows, whose length follows from the dimensions instead of being
      // coded; other sizes are MMR data.
      if (bmsize == 0) {
        collective = JBIG2Bitmap(static_cast<uint32_t>(TOTWIDTH), static_cast<uint32_t>(HCHEIGHT));
        const size_t rowBytes = collective.RowStride();
        if (rowBytes * HCHEIGHT > rest.size() - start) {
          throw JBIG2Error("collective bitmap data out of range");
        }
        for (uint32_t y = 0; rowBytes > 0 && y < collective.Height(); ++y) {
          std::copy_n(rest.data() + start + y * rowBytes, rowBytes, collective.Row(y));
        }
        // Whole bytes were copied, so the last one of a row can carry stray bits beyond TOTWIDTH.
        collective.ClearPadding();
        bits->SkipBytes(rowBytes * HCHEIGHT);
      } else {
        collective = JBIG2GenericRegion::DecodeMMR(
            static_cast<uint32_t>(TOTWIDTH), static_cast<uint32_t>(HCHEIGHT),
            rest.subspan(start, static_cast<size_t>(bmsize)));
        bits->SkipBytes(static_cast<size_t>(bmsize));
      }
      // Symbols lie side by side in coding order: widths 10, 12 and 9 are cut at x = 0, 10 and 22.
      int64_t x = 0;
      for (uint32_t w : widths) {
        auto shared = std::make_shared<const JBIG2Bitmap>(
            collective.Crop(x, 0, w, static_cast<uint32_t>(HCHEIGHT)));
        x += w;
        known.push_back(shared.get());
        newSyms.push_back(std::move(shared));
      }
    }
  }

  // 6.5.10: export flags, alternating runs starting with "not exported".
  JBIG2SegmentResult result;
  result.IsSymbolDictionary = true;
  uint64_t index = 0;
  bool exflag = false;
  uint64_t runs = 0;
  // With 5 inputs and 4 new symbols, runs 5 and 4 skip the inputs and export the new ones; runs 0
  // and 9 export all. The runs must cover exactly numSyms symbols.
  while (index < numSyms) {
    // Runs of length 0 are allowed, but never more than one per symbol and flag.
    if (++runs > 2 * numSyms + 2) {
      throw JBIG2Error("bad export run");
    }
    const int32_t run = need(decodeInt(IAEX, SDHUFF ? &JBIG2HuffmanTable::Standard(1) : nullptr));
    if (run < 0 || static_cast<uint64_t>(run) > numSyms - index) {
      throw JBIG2Error("bad export run");
    }
    if (exflag) {
      for (int32_t k = 0; k < run; ++k, ++index) {
        result.Symbols.push_back(index < inputs.size() ? inputs[index]
                                                       : newSyms[index - inputs.size()]);
      }
    } else {
      index += static_cast<uint64_t>(run);
    }
    exflag = !exflag;
  }
  // The header's count caps the list; a shorter list is kept as it is.
  if (result.Symbols.size() > SDNUMEXSYMS) {
    result.Symbols.resize(SDNUMEXSYMS);
  }
  // The generic contexts were adapted in place, the refinement ones in `text`, so the latter are
  // brought back before the set is passed on.
  if (contextRetained) {
    contexts->Refinement = text.Refinement;
    result.Contexts = std::move(contexts);
  }
  return result;
}

}  // namespace vandrel::codecs
