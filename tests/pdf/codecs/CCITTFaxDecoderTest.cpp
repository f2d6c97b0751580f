// The CCITT fax decoding core against libtiff on the corpus's fax TIFFs and on
// variants re-coded with tiffcp, plus hand-made streams for the parameter edges.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <string>
#include <vector>

#include "CCITTFaxDecoder.h"
#include "CodecTestSupport.h"
#include "Corpus.h"

namespace vandrel::codecs {
namespace {

using testing::quoted;
using testing::run;
using testing::ScratchDir;

// The one row buffer is refilled by each ReadRow and copied into the result. Decoding stops at the
// first false or at maxRows, whichever comes first.
std::vector<std::vector<uint8_t>> decodeRows(const std::vector<uint8_t>& data, CCITTOptions options,
                                             int maxRows = 1 << 20) {
  MemoryByteSource source(data);
  CCITTFaxDecoder decoder(source, options);
  std::vector<std::vector<uint8_t>> rows;
  std::vector<uint8_t> row(decoder.RowBytes());
  while (static_cast<int>(rows.size()) < maxRows && decoder.ReadRow(row.data())) {
    rows.push_back(row);
  }
  return rows;
}

// Strips counts only those that libtiff could decode, so zero tells the tests that nothing was
// compared.
struct StripCheck {
  int Strips = 0;
  int Mismatches = 0;
};

// Decodes every fax-coded strip of every page of `path` with libtiff and with our
// decoder (parameters taken from the TIFF tags) and counts the strips that differ.
// With `alignFilled`, strips whose end-of-line codes are byte-aligned are also read
// with EncodedByteAlign.
StripCheck compareWithLibtiff(const std::filesystem::path& path, bool endOfBlock,
                              bool alignFilled = false) {
  StripCheck check;
  // The handlers are global to libtiff and stay off after this call; messages about damaged files
  // would otherwise fill the test output.
  TIFFSetWarningHandler(nullptr);
  TIFFSetErrorHandler(nullptr);
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (tif == nullptr) {
    return check;
  }
  do {
    uint16_t compression = 0;
    uint16_t fillOrder = FILLORDER_MSB2LSB;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rowsPerStrip = 0;
    uint32_t t4 = 0;
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    if (compression != COMPRESSION_CCITTRLE && compression != COMPRESSION_CCITTFAX3 &&
        compression != COMPRESSION_CCITTFAX4) {
      // In a do-while loop, continue jumps to the condition, so TIFFReadDirectory still moves on
      // to the next page.
      continue;
    }
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    // Without the tag libtiff supplies the largest 32-bit value, which the minimum taken for each
    // strip below brings down to the image height.
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &fillOrder);
    if (compression == COMPRESSION_CCITTFAX3) {
      TIFFGetField(tif, TIFFTAG_GROUP3OPTIONS, &t4);
    }
    CCITTOptions options;
    options.Columns = static_cast<int>(width);
    options.BlackIs1 = true;  // libtiff delivers the second colour's runs as 1 bits
    options.EndOfBlock = endOfBlock;
    if (compression == COMPRESSION_CCITTFAX4) {
      options.K = -1;
    } else if (compression == COMPRESSION_CCITTFAX3) {
      // K selects the coding: negative for purely two-dimensional Group 4, 0 for one-dimensional
      // rows, positive for rows that each carry a tag bit telling which of the two they use.
      options.K = (t4 & GROUP3OPT_2DENCODING) != 0 ? 1 : 0;
      options.EndOfLine = true;
      // Alignment is asked for only when the tags declare fill bits, because a stream without them
      // has rows that start in the middle of a byte.
      options.EncodedByteAlign = alignFilled && (t4 & GROUP3OPT_FILLBITS) != 0;
    } else {
      options.K = 0;
      options.EncodedByteAlign = true;  // modified Huffman rows start on byte boundaries
      // This coding has no end-of-block code, so the caller's endOfBlock is overridden and the row
      // count alone ends the strip.
      options.EndOfBlock = false;
    }
    const size_t rowBytes = (width + 7) / 8;
    const tstrip_t strips = TIFFNumberOfStrips(tif);
    for (tstrip_t s = 0; s < strips; ++s) {
      // The last strip may be shorter. With a height of 100 and 32 rows a strip, strip 3 gets
      // min(32, 100 - 96) = 4 rows.
      const uint32_t rows = std::min(rowsPerStrip, height - s * rowsPerStrip);
      std::vector<uint8_t> raw(TIFFRawStripSize(tif, s));
      // A failed read returns a negative count, which is clamped to 0 so that the resize leaves an
      // empty buffer and not a huge one.
      raw.resize(static_cast<size_t>(std::max<tmsize_t>(0, TIFFReadRawStrip(tif, s, raw.data(), raw.size()))));
      // Raw strips come in the bit order of the file, so they are turned to most significant bit
      // first for our decoder. TIFFReadEncodedStrip below does this for itself.
      if (fillOrder == FILLORDER_LSB2MSB) {
        TIFFReverseBits(raw.data(), static_cast<tmsize_t>(raw.size()));
      }
      std::vector<uint8_t> expected(rowBytes * rows);
      if (TIFFReadEncodedStrip(tif, s, expected.data(), static_cast<tmsize_t>(expected.size())) < 0) {
        continue;  // libtiff itself cannot read this strip
      }
      options.Rows = static_cast<int>(rows);
      const auto ours = decodeRows(raw, options, static_cast<int>(rows));
      ++check.Strips;
      // The row counts are compared first, which keeps ours[r] within bounds in the loop that
      // follows.
      bool same = ours.size() == rows;
      // Padding bits after the last column are left out of the comparison. For a width of 10 the
      // shift is 6, and 0xFF << 6 cut to a byte is 0xC0, the two columns in use.
      const uint8_t lastMask = static_cast<uint8_t>(width % 8 == 0 ? 0xFF : 0xFF << (8 - width % 8));
      for (size_t r = 0; same && r < rows; ++r) {
        for (size_t b = 0; b < rowBytes; ++b) {
          const uint8_t mask = b + 1 == rowBytes ? lastMask : 0xFF;
          if (((ours[r][b] ^ expected[r * rowBytes + b]) & mask) != 0) {
            same = false;
            break;
          }
        }
      }
      if (!same) {
        ++check.Mismatches;
        // A non-fatal failure lets the remaining strips and pages be checked as well.
        ADD_FAILURE() << path.filename() << " strip " << s << " differs (rows " << ours.size() << "/" << rows << ")";
      }
    }
  } while (TIFFReadDirectory(tif) != 0);
  TIFFClose(tif);
  return check;
}

TEST(CCITTFaxCorpus, EveryFaxTiffMatchesLibtiff) {
  const std::vector<std::string> files = {
      "ocr/synth/en-gpl-p1.300dpi-g4.tif",
      "ocr/synth/en-table-p1.speckle-g4.tif",
      "ocr/synth/multipage-de-fr-ru-g4.tif",
      "generated/tiff/page-g3-2d-fill.tif",
      "generated/tiff/multipage-mixed.tif",
      "public/libtiff/testfax4.tiff",
      "public/libtiff/testfax3_bug54_1dnoEOL.tif",
      "public/serenity/tiff/ccitt3.tiff",
      "public/serenity/tiff/ccitt3_1d_fill.tiff",
      "public/serenity/tiff/ccitt3_2d_fill.tiff",
      "public/serenity/tiff/ccitt3_no_tags.tiff",
      "public/serenity/tiff/ccitt4.tiff",
      "public/serenity/tiff/ccitt_rle.tiff",
  };
  int strips = 0;
  for (const auto& name : files) {
    const auto path = vandrel::testing::corpusFile(name);
    if (std::filesystem::exists(path)) {
      SCOPED_TRACE(name);
      strips += compareWithLibtiff(path, true).Strips;
    }
  }
  // Missing files are passed over one by one; the test is skipped only when not a single strip
  // could be compared.
  if (strips == 0) {
    GTEST_SKIP() << "corpus not available";
  }
}

// Bilevel pages re-coded by tiffcp in every fax coding libtiff writes.
TEST(CCITTFaxGenerated, TiffcpCodingsMatchLibtiff) {
  const std::vector<std::string> sources = {
      "generated/tiff/page-bilevel-raw.tif",
      "ocr/synth/en-table-p1.speckle-g4.tif",
      "public/libtiff/miniswhite-1c-1b.tiff",
  };
  const std::vector<std::string> codings = {"g4", "g3", "g3:2d", "g3:fill", "g3:2d:fill"};
  ScratchDir dir;
  int strips = 0;
  for (const auto& name : sources) {
    const auto path = vandrel::testing::corpusFile(name);
    if (!std::filesystem::exists(path)) {
      continue;
    }
    for (const auto& coding : codings) {
      SCOPED_TRACE(name + " " + coding);
      const auto out = dir / "fax.tif";
      ASSERT_TRUE(run("tiffcp -c " + coding + " " + quoted(path) + " " + quoted(out)));
      // Each file is read under all four settings. With endOfBlock false the decoder has to stop
      // by its row count, and the align flag makes a difference only for Group 3 files with fill
      // bits.
      for (bool endOfBlock : {true, false}) {
        for (bool align : {false, true}) {
          strips += compareWithLibtiff(out, endOfBlock, align).Strips;
        }
      }
    }
  }
  if (strips == 0) {
    GTEST_SKIP() << "corpus not available";
  }
}

// Builds a byte string from groups of '0'/'1' digits; other characters are ignored and
// the last byte is filled with zero bits.
std::vector<uint8_t> bits(const std::string& text) {
  std::vector<uint8_t> out;
  int n = 0;
  for (char c : text) {
    if (c != '0' && c != '1') {
      continue;
    }
    if (n % 8 == 0) {
      out.push_back(0);
    }
    if (c == '1') {
      // Digits fill each byte from its top bit down, so "101" gives 0xA0.
      out.back() |= static_cast<uint8_t>(0x80 >> (n % 8));
    }
    ++n;
  }
  return out;
}

// The parameter type makes each inner brace list one row, so {{0xFF}, {0xC7}} is two rows of one
// byte and {{0xFF, 0xC0}} is one row of two.
std::vector<std::vector<uint8_t>> rowsOf(std::initializer_list<std::vector<uint8_t>> rows) {
  return rows;
}

const std::string kEOL = "000000000001 ";
// One-dimensional codes: white 8, white 4 + black 4, white 2 + black 3 + white 3.
const std::string kWhite8 = "10011 ";
// With BlackIs1 off, white is 1, so kHalf decodes to 0xF0 and kMixed to 11000111, which is 0xC7.
const std::string kHalf = "1011 011 ";
const std::string kMixed = "0111 10 1000 ";

TEST(CCITTFaxEdges, ParameterCases) {
  struct Case {
    const char* label;
    std::vector<uint8_t> data;
    CCITTOptions options;
    std::vector<std::vector<uint8_t>> rows;
  };
  CCITTOptions g4{.K = -1, .Columns = 8};
  CCITTOptions g4Black = g4;
  g4Black.BlackIs1 = true;
  CCITTOptions g4Ten = g4;
  // Ten columns need two bytes, and the six unused bits of the second are expected to be zero.
  g4Ten.Columns = 10;
  CCITTOptions twoRows = g4;
  twoRows.EndOfBlock = false;
  // The data for this case holds eight one-bit rows, so only this limit explains a result of two.
  twoRows.Rows = 2;
  CCITTOptions g4Aligned = g4;
  g4Aligned.EncodedByteAlign = true;
  // EndOfLine stays off here although the data has end-of-line codes; the decoder must accept
  // them, and must give no row for the white code after the six closing ones.
  CCITTOptions mh{.K = 0, .Columns = 8};
  CCITTOptions mhEol = mh;
  // In the damaged row the bits read as white 2, black 4 and white 4 with only two columns left.
  // Cut at eight columns that is 11000011, the expected 0xC3, and the row after the next end of
  // line must be intact again.
  mhEol.EndOfLine = true;
  CCITTOptions mhAligned = mh;
  mhAligned.EncodedByteAlign = true;
  mhAligned.EndOfBlock = false;
  mhAligned.Rows = 3;
  CCITTOptions mhEolAligned = mhEol;
  // The bits of this case add up to whole bytes before each row: 4 + 12 = 16 before the first, 16
  // + 5 + 7 + 12 = 40 before the second, and 40 + 10 + 12 + 2 = 64 after it.
  mhEolAligned.EncodedByteAlign = true;
  // The two-dimensional row takes three V0 codes because the reference 0xC7 has two colour
  // changes, and the third code runs to the end of the line.
  CCITTOptions mixed{.K = 4, .EndOfLine = true, .Columns = 8};

  const std::vector<Case> cases = {
      {"one white row", bits("1"), g4, rowsOf({{0xFF}})},
      {"one white row, BlackIs1", bits("1"), g4Black, rowsOf({{0x00}})},
      {"ten columns give two bytes", bits("1"), g4Ten, rowsOf({{0xFF, 0xC0}})},
      {"Rows ends the data without EndOfBlock", bits("1111 1111"), twoRows,
       rowsOf({{0xFF}, {0xFF}})},
      // V0 on the all-white reference repeats white; horizontal white 2 black 3 then V0.
      {"G4 end of block", bits("1 001 0111 10 1 " + kEOL + kEOL + "1111"), g4,
       rowsOf({{0xFF}, {0xC7}})},
      {"G4 byte-aligned rows", bits("1000 0000 001 0111 10 1 000"), g4Aligned,
       rowsOf({{0xFF}, {0xC7}})},
      {"T.4 return to control after the last row",
       bits(kEOL + kWhite8 + kEOL + kMixed + kEOL + kEOL + kEOL + kEOL + kEOL + kEOL + kWhite8),
       mh, rowsOf({{0xFF}, {0xC7}})},
      {"damaged row resynchronises at the next end of line",
       bits(kEOL + kHalf + kEOL + "0111 0111 0111 0111 0111 " + "110100 " + kEOL + kMixed + kEOL + kEOL),
       mhEol, rowsOf({{0xF0}, {0xC3}, {0xC7}})},
      {"byte-aligned one-dimensional rows", bits("1001 1000 1011 0110 0111 1010 0000"), mhAligned,
       rowsOf({{0xFF}, {0xF0}, {0xC7}})},
      // Rows begin on byte boundaries, once by fill before the end-of-line code (which
      // then ends on the boundary), once by fill after it.
      {"byte-aligned rows with end-of-line codes",
       bits("0000 " + kEOL + "10011 0000000 " + kEOL + "0111 10 1000 " + kEOL + "00 " + kEOL),
       mhEolAligned, rowsOf({{0xFF}, {0xC7}})},
      // Mixed: tag 1 (one-dimensional) then tag 0 (two-dimensional: V0 repeats the row).
      {"K > 0 switches coding by the tag bit",
       bits(kEOL + "1 " + kMixed + kEOL + "0 " + "1 1 1 " + kEOL + "1 " + kWhite8 + kEOL + "1" + kEOL + "1"),
       mixed, rowsOf({{0xC7}, {0xC7}, {0xFF}})},
      {"no data", {}, g4, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // No row limit is passed, so the decoder has to find the end by itself and a surplus row shows
    // up as a difference.
    EXPECT_EQ(decodeRows(c.data, c.options), c.rows);
  }
}

// Damaged and hostile streams end without a crash and never give more rows than the
// data can hold.
TEST(CCITTFaxEdges, GarbageEndsCleanly) {
  std::vector<uint8_t> noise(2000);
  // A fixed seed gives the same noise on each run. The top byte of the state is used because the
  // low bits of such a generator repeat after short periods.
  uint32_t x = 12345;
  for (auto& b : noise) {
    x = x * 1103515245 + 12345;
    b = static_cast<uint8_t>(x >> 24);
  }
  for (int k : {-1, 0, 3}) {
    for (bool eol : {false, true}) {
      SCOPED_TRACE(k);
      CCITTOptions options{.K = k, .EndOfLine = eol, .Columns = 1728};
      const auto rows = decodeRows(noise, options);
      // A row takes at least one bit, so 2000 bytes allow 16000 rows. That is far below the limit
      // in decodeRows, which therefore cannot hide a decoder that runs on.
      EXPECT_LE(rows.size(), noise.size() * 8);
    }
  }
  // One column above the limit must give no rows.
  EXPECT_TRUE(decodeRows(noise, CCITTOptions{.Columns = CCITTFaxDecoder::kMaxColumns + 1}).empty());
}

}  // namespace
}  // namespace vandrel::codecs
