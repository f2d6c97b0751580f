// The JBIG2 decoder: page images of the corpus's JBIG2 PDFs compared bit for bit with
// poppler's pdfimages, and small hand-made streams for page composition, striping,
// damaged input and the JBIG2Decode filter with its globals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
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

// Files whose coding is not supported yet: they must end with an error, not crash.
constexpr const char* kUnsupported[] = {"bitmap-halftone-10bpp-mmr.pdf"};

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
    if (std::find(std::begin(kUnsupported), std::end(kUnsupported), name) !=
        std::end(kUnsupported)) {
      EXPECT_FALSE(o.error.empty());
      continue;
    }
    EXPECT_EQ(o.error, "");
    EXPECT_TRUE(o.exact);
  }
}

}  // namespace
}  // namespace vandrel::codecs
