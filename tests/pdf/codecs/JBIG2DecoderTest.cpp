// The JBIG2 decoder: page images of the corpus's JBIG2 PDFs compared bit for bit with
// poppler's pdfimages, and small hand-made streams for page composition, striping,
// damaged input and the JBIG2Decode filter with its globals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CodecTestSupport.h"
#include "Corpus.h"
#include "JBIG2ArithmeticDecoder.h"
#include "JBIG2Decoder.h"
#include "TvdJBIG2Stream.h"
#include "TvdMemoryStream.h"
#include "TvdPDBaseDoc.h"
#include "TvdPDDictionary.h"
#include "TvdPDFilterManager.h"
#include "TvdPDParser.h"
#include "TvdPDReader.h"
#include "TvdPDStream.h"
#include "TvdPDXRef.h"

namespace vandrel::codecs {
namespace {

using testing::quoted;
using testing::readFile;
using testing::run;
using testing::ScratchDir;

// ---------------------------------------------------------------------------------------
// Corpus PDFs against pdfimages.

struct Pbm {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rows;  // 1 = black
};

bool readPbm(const std::filesystem::path& path, Pbm& out) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  in >> magic >> out.width >> out.height;
  in.get();
  if (magic != "P4") {
    return false;
  }
  out.rows.resize(((out.width + 7) / 8) * out.height);
  in.read(reinterpret_cast<char*>(out.rows.data()), static_cast<std::streamsize>(out.rows.size()));
  return static_cast<size_t>(in.gcount()) == out.rows.size();
}

// Our decoded rows (0 = black) against the reference's (1 = black), padding ignored.
bool sameImage(const std::vector<uint8_t>& ours, const Pbm& ref) {
  const size_t stride = (ref.width + 7) / 8;
  if (ours.size() != ref.rows.size()) {
    return false;
  }
  const uint8_t lastMask = static_cast<uint8_t>(0xFF << ((8 - ref.width % 8) % 8));
  for (size_t y = 0; y < ref.height; ++y) {
    for (size_t i = 0; i < stride; ++i) {
      const uint8_t mask = i + 1 == stride ? lastMask : 0xFF;
      if (((ours[y * stride + i] ^ 0xFF) & mask) != (ref.rows[y * stride + i] & mask)) {
        return false;
      }
    }
  }
  return true;
}

struct CorpusOutcome {
  bool found = false;
  bool exact = false;
  std::string error;
};

// Decodes the first JBIG2 image of `pdf` and compares it with pdfimages' decoding of the
// first image of `oracle`.
CorpusOutcome decodeCorpusPdf(const std::filesystem::path& pdf,
                              const std::filesystem::path& oracle) {
  CorpusOutcome outcome;
  ScratchDir dir;
  if (!run("pdfimages " + quoted(oracle) + " " + quoted(dir / "img"))) {
    outcome.error = "pdfimages failed";
    return outcome;
  }
  Pbm ref;
  if (!readPbm(dir / "img-000.pbm", ref)) {
    outcome.error = "no reference image";
    return outcome;
  }
  pdf::TvdPDBaseDoc doc;
  doc.LoadDocument(pdf.string(), "");
  for (int32_t n : doc.GetReader()->GetXRef()->GetObjectNumbers()) {
    auto* stream = pdf::As<pdf::TvdPDStream>(doc.GetObject(n));
    if (stream == nullptr || stream->GetStream()->GetType() != pdf::TvdStreamType::stJBIG2) {
      continue;
    }
    outcome.found = true;
    const auto bytes = stream->GetDecodedData();
    outcome.error = static_cast<pdf::TvdJBIG2Stream*>(stream->GetStream())->GetError();
    outcome.exact = sameImage(bytes, ref);
    break;
  }
  return outcome;
}

// Where pdfimages itself stops with an error or misreads typical prediction of
// refinement, the page is checked against another file of the set that encodes the same
// picture and that pdfimages does decode.
struct OracleSubstitute {
  const char* file;
  const char* samePictureAs;
};
constexpr OracleSubstitute kSubstitutes[] = {
    {"bitmap-halftone-skip-grid.pdf", "bitmap-symbol.pdf"},
    {"bitmap-halftone-skip-grid-template3.pdf", "bitmap-symbol.pdf"},
    {"bitmap-halftone-composite.pdf", "bitmap-symbol.pdf"},
    {"bitmap-refine-customat-tpgron.pdf", "bitmap-symbol.pdf"},
    {"bitmap-refine-template1-tpgron.pdf", "bitmap-symbol.pdf"},
    {"bitmap-symbol-context-reuse.pdf", "bitmap-symbol.pdf"},
    {"bitmap-symbol-symhuff-texthuffB10B13.pdf", "bitmap-symbol.pdf"},
    {"bitmap-symbol-symhuffB5B3-texthuffB7B9B12.pdf", "bitmap-symbol.pdf"},
    {"bitmap-symbol-symhuffcustom-texthuffcustom.pdf", "bitmap-symbol.pdf"},
    {"bitmap-symbol-symhuffrefine-textrefine.pdf", "bitmap-symbol.pdf"},
    {"bitmap-symbol-symhuffuncompressed-texthuff.pdf", "bitmap-symbol.pdf"},
    {"bitmap-composite-and-xnor-halftone.pdf", "bitmap-composite-and-xnor.pdf"},
};

TEST(JBIG2Corpus, PagesMatchPdfimages) {
  const auto folder = vandrel::testing::corpusFile("public/pdfjs-jbig2");
  VANDREL_REQUIRE_CORPUS_FILE(folder);
  if (!run("pdfimages -v")) {
    GTEST_SKIP() << "pdfimages not available";
  }
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.path().extension() == ".pdf") {
      files.push_back(e.path());
    }
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const auto& f : files) {
    const std::string name = f.filename().string();
    SCOPED_TRACE(name);
    std::filesystem::path oracle = f;
    for (const auto& s : kSubstitutes) {
      if (name == s.file) {
        oracle = folder / s.samePictureAs;
      }
    }
    const CorpusOutcome o = decodeCorpusPdf(f, oracle);
    EXPECT_TRUE(o.found);
    EXPECT_EQ(o.error, "");
    EXPECT_TRUE(o.exact);
  }
}

// Every JBIG2 image of these files, found by its object number in pdfimages' list, is
// compared with pdfimages' decoding: scanned pages with globals, globals by indirect
// reference, text regions from the right-hand corners.
TEST(JBIG2Corpus, ImagesOfOtherPdfsMatchPdfimages) {
  if (!run("pdfimages -v")) {
    GTEST_SKIP() << "pdfimages not available";
  }
  const char* const files[] = {
      "public/ocrmypdf/jbig2.pdf",
      "public/ocrmypdf/skew.pdf",
      "public/pdfium/bug_631912.pdf",
      "public/pdfjs/issue20439.pdf",
      "public/serenity-pdf/jbig2-globals-indirect-reference.pdf",
      "public/serenity-pdf/jbig2-globals.pdf",
  };
  for (const char* name : files) {
    SCOPED_TRACE(name);
    const auto path = vandrel::testing::corpusFile(name);
    if (!std::filesystem::exists(path)) {
      continue;
    }
    ScratchDir dir;
    ASSERT_TRUE(std::system(("pdfimages -list " + quoted(path) + " > " + quoted(dir / "list") +
                             " 2>/dev/null")
                                .c_str()) == 0);
    ASSERT_TRUE(run("pdfimages " + quoted(path) + " " + quoted(dir / "img")));
    std::ifstream list(dir / "list");
    std::string line;
    int images = 0;
    pdf::TvdPDBaseDoc doc;
    doc.LoadDocument(path.string(), "");
    while (std::getline(list, line)) {
      std::istringstream fields(line);
      std::string page, num, type, width, height, color, comp, bpc, enc, interp, object;
      fields >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >>
          object;
      if (enc != "jbig2") {
        continue;
      }
      char image[32];
      std::snprintf(image, sizeof image, "img-%03d.pbm", std::stoi(num));
      Pbm ref;
      ASSERT_TRUE(readPbm(dir / image, ref));
      auto* stream = pdf::As<pdf::TvdPDStream>(doc.GetObject(std::stoi(object)));
      ASSERT_NE(stream, nullptr);
      ASSERT_EQ(stream->GetStream()->GetType(), pdf::TvdStreamType::stJBIG2);
      EXPECT_TRUE(sameImage(stream->GetDecodedData(), ref)) << "object " << object;
      EXPECT_EQ(static_cast<pdf::TvdJBIG2Stream*>(stream->GetStream())->GetError(), "");
      ++images;
    }
    EXPECT_GT(images, 0);
  }
}

// Text regions from the right-hand corners, which pdfimages misreads: the picture of
// the standard test page.
TEST(JBIG2Corpus, RightCornerTextGivesTheTestPage) {
  if (!run("pdfimages -v")) {
    GTEST_SKIP() << "pdfimages not available";
  }
  const auto oracle = vandrel::testing::corpusFile("public/pdfjs-jbig2/bitmap-symbol.pdf");
  VANDREL_REQUIRE_CORPUS_FILE(oracle);
  for (const char* name :
       {"public/pdfjs/issue17871_bottom_right.pdf", "public/pdfjs/issue17871_top_right.pdf"}) {
    SCOPED_TRACE(name);
    const auto path = vandrel::testing::corpusFile(name);
    VANDREL_REQUIRE_CORPUS_FILE(path);
    const CorpusOutcome o = decodeCorpusPdf(path, oracle);
    EXPECT_TRUE(o.found);
    EXPECT_EQ(o.error, "");
    EXPECT_TRUE(o.exact);
  }
}

// Damaged and oversized images end without a crash.
TEST(JBIG2Corpus, DamagedImagesEndQuietly) {
  for (const char* name : {"public/pdfium/pixel__bug_867501.pdf", "public/pdfjs/bomb_giant.pdf"}) {
    SCOPED_TRACE(name);
    const auto path = vandrel::testing::corpusFile(name);
    if (!std::filesystem::exists(path)) {
      continue;
    }
    pdf::TvdPDBaseDoc doc;
    doc.LoadDocument(path.string(), "");
    for (int32_t n : doc.GetReader()->GetXRef()->GetObjectNumbers()) {
      auto* stream = pdf::As<pdf::TvdPDStream>(doc.GetObject(n));
      if (stream != nullptr && stream->GetStream()->GetType() == pdf::TvdStreamType::stJBIG2) {
        stream->GetDecodedData(size_t{1} << 20);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------
// The arithmetic decoder.

// ITU-T T.88 H.2: the test sequence of the arithmetic coder, all with one context.
TEST(JBIG2Arithmetic, DecodesTheT88TestSequence) {
  const std::vector<uint8_t> coded = {0x84, 0xC7, 0x3B, 0xFC, 0xE1, 0xA1, 0x43, 0x04, 0x02, 0x20,
                                      0x00, 0x00, 0x41, 0x0D, 0xBB, 0x86, 0xF4, 0x31, 0x7F, 0xFF,
                                      0x88, 0xFF, 0x37, 0x47, 0x1A, 0xDB, 0x6A, 0xDF, 0xFF, 0xAC};
  const std::vector<uint8_t> plain = {0x00, 0x02, 0x00, 0x51, 0x00, 0x00, 0x00, 0xC0,
                                      0x03, 0x52, 0x87, 0x2A, 0xAA, 0xAA, 0xAA, 0xAA,
                                      0x82, 0xC0, 0x20, 0x00, 0xFC, 0xD7, 0x9E, 0xF6,
                                      0xBF, 0x7F, 0xED, 0x90, 0x4F, 0x46, 0xA3, 0xBF};
  JBIG2ArithmeticDecoder decoder(coded);
  JBIG2ArithContexts contexts(1);
  std::vector<uint8_t> out;
  for (size_t i = 0; i < plain.size(); ++i) {
    int v = 0;
    for (int b = 0; b < 8; ++b) {
      v = (v << 1) | decoder.Decode(contexts, 0);
    }
    out.push_back(static_cast<uint8_t>(v));
  }
  EXPECT_EQ(out, plain);
}

// ---------------------------------------------------------------------------------------
// Hand-made streams: page information, MMR coded generic regions, end of stripe.

void put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) {
    v.push_back(static_cast<uint8_t>(x >> s));
  }
}

struct Segment {
  uint32_t number;
  uint8_t type;
  std::vector<uint8_t> data;
  uint32_t page = 1;
  std::vector<uint8_t> refs = {};
};

std::vector<uint8_t> stream(const std::vector<Segment>& segments) {
  std::vector<uint8_t> out;
  for (const Segment& s : segments) {
    put32(out, s.number);
    out.push_back(s.type);
    out.push_back(static_cast<uint8_t>(s.refs.size() << 5));
    out.insert(out.end(), s.refs.begin(), s.refs.end());
    out.push_back(static_cast<uint8_t>(s.page));
    put32(out, static_cast<uint32_t>(s.data.size()));
    out.insert(out.end(), s.data.begin(), s.data.end());
  }
  return out;
}

std::vector<uint8_t> pageInfo(uint32_t w, uint32_t h, uint8_t flags = 0, uint16_t striping = 0) {
  std::vector<uint8_t> v;
  put32(v, w);
  put32(v, h);
  put32(v, 0);
  put32(v, 0);
  v.push_back(flags);
  v.push_back(static_cast<uint8_t>(striping >> 8));
  v.push_back(static_cast<uint8_t>(striping));
  return v;
}

// An immediate generic region of `rows` all-black rows, 10 pixels wide, MMR coded:
// the first row in horizontal mode (white 0, black 10), the others as two V0 codes over
// the row above, then the end-of-block code (ITU-T T.6).
std::vector<uint8_t> blackRegion(uint32_t x, uint32_t y, uint32_t rows, uint8_t op) {
  std::vector<uint8_t> v;
  put32(v, 10);
  put32(v, rows);
  put32(v, x);
  put32(v, y);
  v.push_back(op);
  v.push_back(0x01);  // MMR
  std::string bits =
      "001"
      "00110101"
      "0000100";
  for (uint32_t r = 1; r < rows; ++r) {
    bits += "11";
  }
  bits += "000000000001000000000001";
  while (bits.size() % 8) {
    bits += '0';
  }
  for (size_t i = 0; i < bits.size(); i += 8) {
    v.push_back(static_cast<uint8_t>(std::stoi(bits.substr(i, 8), nullptr, 2)));
  }
  return v;
}

std::vector<uint8_t> endOfStripe(uint32_t row) {
  std::vector<uint8_t> v;
  put32(v, row);
  return v;
}

// Rows of the page as strings of '#' (black) and '.', for readable expectations.
std::vector<std::string> picture(const JBIG2Bitmap& page) {
  std::vector<std::string> rows;
  for (uint32_t y = 0; y < page.Height(); ++y) {
    std::string r;
    for (uint32_t x = 0; x < page.Width(); ++x) {
      r += page.Get(x, y) ? '#' : '.';
    }
    rows.push_back(r);
  }
  return rows;
}

TEST(JBIG2Page, RegionsAreCombinedIntoThePage) {
  const std::string B(10, '#'), W(10, '.');
  struct Case {
    const char* name;
    std::vector<Segment> segments;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {"one region", {{0, 48, pageInfo(10, 2)}, {1, 38, blackRegion(0, 0, 2, 0)}}, {B, B}},
      // Region operators apply only where the page allows overriding (flag bit 6).
      {"xor overlap cancels",
       {{0, 48, pageInfo(10, 3, 0x40)},
        {1, 38, blackRegion(0, 0, 2, 2)},
        {2, 39, blackRegion(0, 1, 2, 2)}},
       {B, W, B}},
      {"page operator xor without override",
       {{0, 48, pageInfo(10, 3, 2 << 3)},
        {1, 38, blackRegion(0, 0, 2, 0)},
        {2, 38, blackRegion(0, 1, 2, 0)}},
       {B, W, B}},
      {"default pixel 1 with xor",
       {{0, 48, pageInfo(12, 2, 0x04 | (2 << 3))}, {1, 38, blackRegion(4, 1, 1, 0)}},
       {"############", "####........"}},
      {"clipped at the page edges",
       {{0, 48, pageInfo(6, 2)}, {1, 38, blackRegion(2, 1, 3, 0)}},
       {"......", "..####"}},
      // Segments are taken in the order of their numbers, not of the stream.
      {"order of segment numbers",
       {{0, 48, pageInfo(10, 1, 0x40)},
        {2, 38, blackRegion(0, 0, 1, 4)},
        {1, 38, blackRegion(0, 0, 1, 2)}},
       {B}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto data = stream(c.segments);
    JBIG2Decoder decoder(data, {});
    EXPECT_TRUE(decoder.Decode()) << decoder.Error();
    EXPECT_EQ(picture(decoder.Page()), c.rows);
  }
}

TEST(JBIG2Page, StripedPageOfUnknownHeightEndsAtTheLastStripe) {
  const auto data = stream({{0, 48, pageInfo(10, 0xFFFFFFFF, 0, 0x8000 | 100)},
                            {1, 38, blackRegion(0, 0, 2, 0)},
                            {2, 50, endOfStripe(99)},
                            {3, 38, blackRegion(0, 100, 2, 0)},
                            {4, 50, endOfStripe(199)}});
  JBIG2Decoder decoder(data, {});
  ASSERT_TRUE(decoder.Decode()) << decoder.Error();
  const JBIG2Bitmap& page = decoder.Page();
  ASSERT_EQ(page.Height(), 200u);
  for (uint32_t y : {0u, 1u, 100u, 101u}) {
    EXPECT_EQ(page.Get(0, y), 1) << y;
    EXPECT_EQ(page.Get(9, y), 1) << y;
  }
  EXPECT_EQ(page.Get(0, 2), 0);
  EXPECT_EQ(page.Get(0, 102), 0);
  EXPECT_EQ(page.Get(0, 199), 0);
}

TEST(JBIG2Page, DamagedOrUnsupportedStreamsStopWithAnError) {
  const auto good = stream({{0, 48, pageInfo(10, 2)}, {1, 38, blackRegion(0, 0, 2, 0)}});
  auto truncatedHeader = good;
  truncatedHeader.resize(good.size() - blackRegion(0, 0, 2, 0).size() - 6);
  std::vector<uint8_t> huge;
  put32(huge, 1 << 15);
  put32(huge, 1 << 15);
  put32(huge, 0);
  put32(huge, 0);
  huge.push_back(0);
  huge.push_back(1);
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    std::string error;  // empty: any message
    bool pageKept;
  };
  const std::vector<Case> cases = {
      {"truncated segment header", truncatedHeader, "segment rendring error", false},
      {"page larger than 2^28 pixels", stream({{0, 48, pageInfo(1 << 15, 1 << 14)}}), "", false},
      {"region larger than 2^28 pixels", stream({{0, 48, pageInfo(10, 2)}, {1, 38, huge}}), "",
       true},
      {"referred segment missing",
       stream({{0, 48, pageInfo(10, 2)}, {1, 42, std::vector<uint8_t>(19, 0), 1, {7}}}), "", true},
      {"truncated page information", stream({{0, 48, {0, 0, 0, 10}}}), "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JBIG2Decoder decoder(c.data, {});
    EXPECT_FALSE(decoder.Decode());
    EXPECT_FALSE(decoder.Error().empty());
    if (!c.error.empty()) {
      EXPECT_EQ(decoder.Error(), c.error);
    }
    EXPECT_EQ(!decoder.Page().Empty(), c.pageKept);
  }
}

// A generic region of w x h without coded data: MMR coded it stays white at once,
// arithmetic coded it would decode from the 0xFF bytes read past the end.
std::vector<uint8_t> uncodedRegion(uint32_t w, uint32_t h, bool mmr) {
  std::vector<uint8_t> v;
  put32(v, w);
  put32(v, h);
  put32(v, 0);
  put32(v, 0);
  v.push_back(0);
  v.push_back(mmr ? 1 : 0);
  if (!mmr) {
    v.insert(v.end(), {3, 0xFF, 0xFD, 0xFF, 2, 0xFE, 0xFE, 0xFE});
  }
  return v;
}

// A dictionary of `count` patterns of 1 x 1 and a 1 x 1 halftone region over a grid of
// gridSide x gridSide cells that refers to it.
std::vector<Segment> halftone(uint32_t count, uint32_t gridSide) {
  std::vector<uint8_t> dictionary = {0, 1, 1};
  put32(dictionary, count - 1);
  std::vector<uint8_t> region;
  for (uint32_t v : {1u, 1u, 0u, 0u}) {
    put32(region, v);
  }
  region.push_back(0);
  region.push_back(0);
  put32(region, gridSide);
  put32(region, gridSide);
  put32(region, 0);
  put32(region, 0);
  region.insert(region.end(), {1, 0, 0, 0});
  return {{0, 48, pageInfo(1, 1)}, {1, 16, dictionary}, {2, 22, region, 1, {1}}};
}

// Streams of a few bytes that claim more work than the decoding limit allows stop with
// its error before doing it, whichever procedure claims it. The largest page with one
// region over all of it stays within the limit.
TEST(JBIG2Page, WorkBeyondTheDecodingLimitEndsWithItsError) {
  const uint32_t side = 1 << 14;
  const auto largestPage =
      stream({{0, 48, pageInfo(side, side)}, {1, 38, uncodedRegion(side, side, true)}});
  JBIG2Decoder within(largestPage, {});
  EXPECT_TRUE(within.Decode()) << within.Error();

  struct Case {
    const char* name;
    std::vector<Segment> segments;
  };
  const std::vector<Case> cases = {
      {"a second region over the largest page",
       {{0, 48, pageInfo(side, side)},
        {1, 38, uncodedRegion(side, side, true)},
        {2, 38, uncodedRegion(side, side, false)}}},
      {"regions one pixel wide",
       {{0, 48, pageInfo(1, 1)}, {1, 38, uncodedRegion(1, 1 << 27, false)}}},
      {"a halftone grid of many bit planes", halftone(4, side)},
      {"a pattern dictionary of millions of patterns", halftone(1 << 24, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto data = stream(c.segments);
    JBIG2Decoder decoder(data, {});
    EXPECT_FALSE(decoder.Decode());
    EXPECT_EQ(decoder.Error(), "image data exceeds the decoding limit");
  }
}

TEST(JBIG2Page, StreamsWithoutPageInformationGiveNoPage) {
  for (const auto& data : {std::vector<uint8_t>{}, stream({{1, 38, blackRegion(0, 0, 2, 0)}})}) {
    JBIG2Decoder decoder(data, {});
    EXPECT_TRUE(decoder.Decode());
    EXPECT_TRUE(decoder.Page().Empty());
  }
}

// An embedded stream holds one page whatever number its segments give it; page 1 wins
// when there is one.
TEST(JBIG2Page, PageOtherThanTheFirstIsDecoded) {
  const std::string B(10, '#'), W(10, '.');
  struct Case {
    const char* name;
    std::vector<Segment> segments;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {"page 2 only", {{0, 48, pageInfo(10, 2), 2}, {1, 38, blackRegion(0, 1, 1, 0), 2}}, {W, B}},
      {"page 3 before page 1",
       {{0, 48, pageInfo(10, 1), 3}, {1, 48, pageInfo(10, 2), 1}, {2, 38, blackRegion(0, 0, 1, 0)}},
       {B, W}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto data = stream(c.segments);
    JBIG2Decoder decoder(data, {});
    EXPECT_TRUE(decoder.Decode()) << decoder.Error();
    EXPECT_EQ(picture(decoder.Page()), c.rows);
  }
}

// An immediate generic region of 37 x 23 pixels, arithmetic coded with `flags` and the
// adaptive pixels `at`, over a fixed run of pseudo-random coded bytes.
std::vector<uint8_t> arithRegion(uint8_t flags, const std::vector<int8_t>& at) {
  std::vector<uint8_t> v;
  put32(v, 37);
  put32(v, 23);
  put32(v, 0);
  put32(v, 0);
  v.push_back(0);
  v.push_back(flags);
  for (int8_t a : at) {
    v.push_back(static_cast<uint8_t>(a));
  }
  uint32_t seed = 12345;
  for (int i = 0; i < 400; ++i) {
    seed = seed * 1103515245u + 12345u;
    v.push_back(static_cast<uint8_t>(seed >> 16));
  }
  return v;
}

std::vector<std::string> decodeRegion(const std::vector<uint8_t>& region) {
  const auto data = stream({{0, 48, pageInfo(37, 23)}, {1, 38, region}});
  JBIG2Decoder decoder(data, {});
  EXPECT_TRUE(decoder.Decode()) << decoder.Error();
  return picture(decoder.Page());
}

// The extended template covers the sixteen places of template 0 with four fixed and
// twelve adaptive pixels: with its adaptive pixels at the places template 0 reads, the
// same coded data gives the same picture, with and without typical prediction.
TEST(JBIG2Generic, ExtendedTemplateReadsTheAdaptivePixelsWhereTheySay) {
  // A1..A12 at their nominal places.
  const std::vector<int8_t> nominal = {-2, 0, 0,  -2, -2, -1, -1, -2, 1,  -2, 2,  -1,
                                       -3, 0, -4, 0,  2,  -2, 3,  -1, -2, -2, -3, -1};
  // Template 0's four adaptive pixels moved; the extended template names the same
  // places through A10, A12, A9 and A11, the places template 0's A1 to A4 take by default.
  const std::vector<int8_t> moved0 = {5, -1, -6, -2, 1, -3, -1, -4};
  std::vector<int8_t> movedExt = nominal;
  const int slots[4] = {9, 11, 8, 10};
  for (int i = 0; i < 4; ++i) {
    movedExt[2 * slots[i]] = moved0[2 * i];
    movedExt[2 * slots[i] + 1] = moved0[2 * i + 1];
  }
  struct Case {
    const char* name;
    std::vector<int8_t> template0;
    std::vector<int8_t> extended;
  };
  const std::vector<Case> cases = {
      {"nominal places", {3, -1, -3, -1, 2, -2, -2, -2}, nominal},
      {"moved places", moved0, movedExt},
  };
  for (const Case& c : cases) {
    for (uint8_t tpgdon : {0, 8}) {
      SCOPED_TRACE(std::string(c.name) + (tpgdon ? " with TPGDON" : ""));
      const auto expected = decodeRegion(arithRegion(tpgdon, c.template0));
      EXPECT_EQ(decodeRegion(arithRegion(0x10 | tpgdon, c.extended)), expected);
      // Different pixels in the context give a different picture.
      EXPECT_NE(decodeRegion(arithRegion(0x10 | tpgdon, std::vector<int8_t>(24, -1))), expected);
    }
  }
}

// ---------------------------------------------------------------------------------------
// The JBIG2Decode filter.

std::unique_ptr<pdf::TvdPDStream> jbig2Chain(const std::vector<uint8_t>& data) {
  auto obj = pdf::TvdPDParser::ParseText("<< /Filter /JBIG2Decode >>");
  std::shared_ptr<pdf::TvdPDDictionary> dict(static_cast<pdf::TvdPDDictionary*>(obj.release()));
  return pdf::TvdPDFilterManager::GetFilter(
      dict, std::make_unique<pdf::TvdMemoryStream>(std::span<const uint8_t>(data)));
}

TEST(JBIG2Filter, DeliversInvertedRowsWithLookAheadAndReset) {
  const auto data = stream({{0, 48, pageInfo(10, 2)}, {1, 38, blackRegion(0, 0, 2, 0)}});
  auto pdStream = jbig2Chain(data);
  ASSERT_NE(pdStream, nullptr);
  pdf::TvdStream* s = pdStream->GetStream();
  EXPECT_EQ(s->GetType(), pdf::TvdStreamType::stJBIG2);
  EXPECT_EQ(s->LookChar(), 0x00);
  EXPECT_EQ(s->GetChar(), 0x00);
  EXPECT_EQ(pdStream->GetDecodedData(), std::vector<uint8_t>(4, 0x00));
  auto* jbig2 = static_cast<pdf::TvdJBIG2Stream*>(s);
  EXPECT_EQ(jbig2->GetWidth(), 10u);
  EXPECT_EQ(jbig2->GetHeight(), 2u);
  EXPECT_EQ(jbig2->GetError(), "");

  // White page: 0xFF, padding bits 0.
  auto white = jbig2Chain(stream({{0, 48, pageInfo(10, 1)}}));
  EXPECT_EQ(white->GetDecodedData(), (std::vector<uint8_t>{0xFF, 0xC0}));
  // Nothing to decode: no bytes at all.
  auto empty = jbig2Chain({1, 2, 3});
  EXPECT_TRUE(empty->GetDecodedData().empty());
  EXPECT_EQ(empty->GetStream()->GetChar(), -1);
}

}  // namespace
}  // namespace vandrel::codecs
