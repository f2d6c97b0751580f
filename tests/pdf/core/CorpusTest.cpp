// Every PDF of the shared corpus: it opens with the page count qpdf reports and every
// object of its cross-reference can be fetched, or (encrypted files whose user password
// is not empty, hopeless files) it fails with one of the layer's messages. qpdf's
// answers are kept in a cache beside the test binary, so only the first run pays for
// them.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "Corpus.h"
#include "TvdPDArray.h"
#include "TvdPDDocument.h"
#include "TvdPDStream.h"
#include "TvdPDExceptions.h"

using namespace vandrel::pdf;
namespace fs = std::filesystem;

namespace {

fs::path CorpusDir() {
  return vandrel::testing::corpusDir();
}

struct Row {
  std::string path;
  std::string features;
};

std::vector<Row> PdfRows(const fs::path& manifest) {
  std::ifstream in(manifest);
  std::vector<Row> rows;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::vector<std::string> cols;
    std::stringstream ss(line);
    for (std::string c; std::getline(ss, c, '\t');) {
      cols.push_back(c);
    }
    if (cols.size() > 5 && cols[0].ends_with(".pdf")) {
      rows.push_back({cols[0], cols[5]});
    }
  }
  return rows;
}

// "exit-status pages" of qpdf --show-npages, e.g. "0 12" or "2 -".
std::string RunQpdf(const fs::path& file) {
  std::string cmd = "qpdf --show-npages '" + file.string() + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) {
    return "127 -";
  }
  std::string out;
  std::array<char, 256> buf{};
  while (fgets(buf.data(), buf.size(), p) != nullptr) {
    out += buf.data();
  }
  int status = pclose(p);
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
    out.pop_back();
  }
  return std::to_string(code) + " " + (out.empty() ? "-" : out);
}

std::map<std::string, std::string> QpdfAnswers(const fs::path& dir, const std::vector<Row>& rows) {
  const fs::path cachePath = fs::path(VANDREL_QPDF_CACHE);
  std::map<std::string, std::string> cache;
  {
    std::ifstream in(cachePath);
    std::string key, value;
    while (std::getline(in, key, '\t') && std::getline(in, value)) {
      cache[key] = value;
    }
  }
  auto keyOf = [&](const Row& r) {
    std::error_code ec;
    return r.path + "|" + std::to_string(fs::file_size(dir / r.path, ec));
  };
  std::vector<const Row*> todo;
  for (const auto& r : rows) {
    if (!cache.count(keyOf(r))) {
      todo.push_back(&r);
    }
  }
  std::mutex m;
  size_t next = 0;
  auto worker = [&] {
    for (;;) {
      const Row* r;
      {
        std::lock_guard lock(m);
        if (next >= todo.size()) {
          return;
        }
        r = todo[next++];
      }
      std::string answer = RunQpdf(dir / r->path);
      std::lock_guard lock(m);
      cache[keyOf(*r)] = answer;
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back(worker);
  }
  for (auto& t : threads) {
    t.join();
  }
  if (!todo.empty()) {
    std::ofstream out(cachePath);
    for (auto& [k, v] : cache) {
      out << k << '\t' << v << '\n';
    }
  }
  std::map<std::string, std::string> byPath;
  for (const auto& r : rows) {
    byPath[r.path] = cache[keyOf(r)];
  }
  return byPath;
}

// True when qpdf reads object Num of File without any warning.
bool QpdfReadsObject(const fs::path& file, int32_t num) {
  std::string cmd = "qpdf --show-object=" + std::to_string(num) + " '" + file.string() +
                    "' >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Has(const std::string& features, std::initializer_list<const char*> tags) {
  for (const char* t : tags) {
    if (features.find(t) != std::string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

TEST(Corpus, EveryPdfOpensAsQpdfSees) {
  const fs::path dir = CorpusDir();
  const fs::path manifest = dir / "MANIFEST.tsv";
  VANDREL_REQUIRE_CORPUS_FILE(manifest);
  auto rows = PdfRows(manifest);
  ASSERT_FALSE(rows.empty());
  auto qpdf = QpdfAnswers(dir, rows);

  const std::set<std::string> messages = {
      "Invalid PDF Document", "Improper Cross reference Table or Stream", "Catalog not found",
      "No Page Entry in Catalog", "Encrypted PDF: Password required for loading"};
  std::vector<std::string> problems;
  size_t opened = 0;
  for (const auto& r : rows) {
    std::istringstream q(qpdf[r.path]);
    int qCode = -1;
    std::string qPages;
    q >> qCode >> qPages;
    const bool qClean = qCode == 0 && qPages != "-";

    TvdPDDocument doc;
    std::string error;
    int64_t pages = -1;
    std::vector<int32_t> unreadable;
    try {
      doc.LoadDocument((dir / r.path).string());
      pages = doc.GetPageCount();
      TvdPDReader* reader = doc.GetBaseDoc()->GetReader();
      for (int32_t n : reader->GetXRef()->GetObjectNumbers()) {
        if (!reader->Fetch(n)) {
          unreadable.push_back(n);
        }
      }
    } catch (const EPDFProcessor& e) {
      error = e.what();
    } catch (const std::exception& e) {
      error = std::string("unexpected exception: ") + e.what();
    }
    if (error.empty()) {
      ++opened;
    }
    std::string problem;
    if (!error.empty() && !messages.count(error)) {
      problem = "fails with '" + error + "'";
    } else if (qClean && !error.empty()) {
      problem = "fails with '" + error + "' but qpdf reads it";
    } else if (qClean && std::to_string(pages) != qPages) {
      problem = "pages " + std::to_string(pages) + ", qpdf " + qPages;
    } else if (qClean && !unreadable.empty()) {
      // Objects qpdf cannot read either (offset 0, missing, looping object streams) are
      // not held against us.
      for (int32_t n : unreadable) {
        if (QpdfReadsObject(dir / r.path, n)) {
          problem += "object " + std::to_string(n) + " unreadable; ";
        }
      }
    }
    if (!problem.empty()) {
      problems.push_back(r.path + ": " + problem);
    }
  }
  std::string report;
  for (const auto& p : problems) {
    report += p + "\n";
  }
  EXPECT_TRUE(problems.empty()) << problems.size() << " of " << rows.size() << " files:\n"
                                << report;
  RecordProperty("opened", static_cast<int>(opened));
}

namespace {

// Decoded data of object Num as qpdf gives it, or nothing when qpdf cannot decode it.
std::optional<std::string> QpdfStreamData(const fs::path& file, int32_t num) {
  std::string cmd = "qpdf --show-object=" + std::to_string(num) +
                    " --filtered-stream-data --decode-level=specialized '" + file.string() +
                    "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) {
    return std::nullopt;
  }
  std::string out;
  std::array<char, 65536> buf{};
  for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) {
    out.append(buf.data(), n);
  }
  int status = pclose(p);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return out;
}

// True when every filter of the stream is one this layer decodes.
bool OwnFilters(TvdPDDictionary& dict) {
  static const std::set<std::string> own = {"FlateDecode", "Fl", "LZWDecode", "LZW",
                                            "ASCII85Decode", "A85", "ASCIIHexDecode", "AHx",
                                            "RunLengthDecode", "RL"};
  TvdPDBaseObject* f = dict.LookUp("Filter");
  if (auto* n = As<TvdPDName>(f)) {
    return own.count(n->GetValue()) != 0;
  }
  auto* a = As<TvdPDArray>(f);
  if (a == nullptr || a->GetLength() == 0) {
    return false;
  }
  for (size_t i = 0; i < a->GetLength(); ++i) {
    auto* n = As<TvdPDName>(a->Get(i));
    if (n == nullptr || own.count(n->GetValue()) == 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Streams with every filter of this layer (predictors included) decode to what qpdf
// decodes, on the corpus files that use the rarer filters and predictors.
TEST(Corpus, DecodedStreamsMatchQpdf) {
  const fs::path dir = CorpusDir();
  const fs::path manifest = dir / "MANIFEST.tsv";
  VANDREL_REQUIRE_CORPUS_FILE(manifest);
  std::map<std::string, int> perFeature;
  std::vector<std::string> files;
  for (const auto& r : PdfRows(manifest)) {
    if (Has(r.features, {"encrypted", "aes", "password", "damaged", "qpdf-"})) {
      continue;
    }
    for (const char* f : {"lzw", "runlength", "ascii85", "asciihex", "flate-predictor-png",
                          "flate-predictor-tiff"}) {
      if (Has(r.features, {f}) && perFeature[f] < 3) {
        ++perFeature[f];
        files.push_back(r.path);
        break;
      }
    }
  }
  ASSERT_FALSE(files.empty());
  size_t compared = 0;
  std::vector<std::string> problems;
  for (const auto& rel : files) {
    TvdPDDocument doc;
    doc.LoadDocument((dir / rel).string());
    TvdPDBaseDoc* base = doc.GetBaseDoc();
    int perFile = 0;
    for (int32_t n : base->GetReader()->GetXRef()->GetObjectNumbers()) {
      auto* s = As<TvdPDStream>(base->GetObject(n));
      if (s == nullptr || !OwnFilters(*s->GetDict()) || perFile >= 25) {
        continue;
      }
      auto expected = QpdfStreamData(dir / rel, n);
      if (!expected) {
        continue;
      }
      ++perFile;
      ++compared;
      auto data = s->GetDecodedData();
      if (std::string(data.begin(), data.end()) != *expected) {
        problems.push_back(rel + " object " + std::to_string(n) + ": " +
                           std::to_string(data.size()) + " bytes, qpdf " +
                           std::to_string(expected->size()));
      }
    }
  }
  EXPECT_GT(compared, 20u);
  std::string report;
  for (const auto& p : problems) {
    report += p + "\n";
  }
  EXPECT_TRUE(problems.empty()) << report;
}
