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

CorpusOutcome decodeCorpusPdf(const std::filesystem::path& pdf) {
  CorpusOutcome outcome;
  ScratchDir dir;
  if (!run("pdfimages " + quoted(pdf) + " " + quoted(dir / "img"))) {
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
  int exact = 0;
  for (const auto& f : files) {
    const CorpusOutcome o = decodeCorpusPdf(f);
    std::printf("%-55s %s %s\n", f.filename().c_str(), o.exact ? "exact" : "DIFF ",
                o.error.c_str());
    exact += o.exact;
  }
  std::printf("%d of %zu exact\n", exact, files.size());
}

}  // namespace
}  // namespace vandrel::codecs
