// Encrypted files of the shared corpus, opened with their user and owner passwords:
// the page count qpdf reports, every object that qpdf reads readable, and page 1's
// first content stream decoded byte for byte as qpdf decodes it. Where qpdf refuses a
// password we accept, it is given the file key we derived instead, so it still judges
// what that key deciphers. Wrong passwords and damaged encryption dictionaries fail
// with the layer's messages.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "Corpus.h"
#include "TvdPDArray.h"
#include "TvdPDDocument.h"
#include "TvdPDExceptions.h"
#include "TvdPDStream.h"
#include "TvdStandardSecurityHandler.h"

using namespace vandrel::pdf;
namespace fs = std::filesystem;

namespace {

// The passwords come from the corpus manifest's notes; "-" means not known.
struct Protected {
  const char* Path;
  const char* User;
  const char* Owner;
};

constexpr Protected kFiles[] = {
    {"generated/encrypted/gs-r3-rc4-128-userpw.pdf", "gsuser", "gsowner"},
    {"generated/encrypted/qpdf-r2-rc4-40-noprint.pdf", "", "owner"},
    {"generated/encrypted/qpdf-r4-aes128-userpw.pdf", "Geheim", "Besitzer"},
    {"generated/encrypted/qpdf-r4-aes128.pdf", "", "owneraes"},
    {"generated/encrypted/qpdf-r6-aes256-objstm.pdf", "", "owner"},
    {"generated/encrypted/qpdf-r6-aes256-userpw-utf8.pdf", "Grüße", "Eigentümer"},
    {"public/pdfium/bug_1124998.pdf", "test", "-"},
    {"public/pdfium/encrypted_hello_world_r2.pdf", "hôtel", "âge"},
    {"public/pdfium/encrypted_hello_world_r3.pdf", "hôtel", "âge"},
    {"public/pdfium/encrypted_hello_world_r5.pdf", "hôtel", "âge"},
    {"public/pdfium/encrypted_hello_world_r6.pdf", "hôtel", "âge"},
    {"public/pdfjs/bug1782186.pdf", "Hello", "-"},
    {"public/pdfjs/bug1815476.pdf", "", "-"},
    {"public/pdfjs/bug900822.pdf", "", "-"},
    {"public/pdfjs/empty_protected.pdf", "", "-"},
    {"public/pdfjs/issue15893_reduced.pdf", "test", "-"},
    {"public/pdfjs/issue17215.pdf", "", "-"},
    {"public/pdfjs/issue19484_2.pdf", "", "-"},
    {"public/pdfjs/issue21579.pdf", "pässwört", "-"},
    {"public/pdfjs/issue6010_2.pdf", "æøå", "-"},
    {"public/pdfjs/issue9972-2.pdf", "", "-"},
    {"public/pdfjs/issue9972-3.pdf", "", "-"},
    {"public/pdfjs/pr6531_2.pdf", "", "-"},
    {"public/pdfjs/secHandler.pdf", "", "-"},
    {"public/pypdf-samples/005-libreoffice-writer-password__libreoffice-writer-password.pdf",
     "openpassword", "-"},
    {"public/qpdf/20-pages.pdf", "user", "owner"},
    {"public/qpdf/V4-aes.pdf", "", "-"},
    {"public/qpdf/bad-encryption-length.pdf", "", "-"},
    {"public/qpdf/c-r2.pdf", "user1", "owner1"},
    {"public/qpdf/c-r3.pdf", "user2", "owner2"},
    {"public/qpdf/c-r5-in.pdf", "user3", "owner3"},
    {"public/qpdf/c-r6-in.pdf", "user4", "owner4"},
    {"public/qpdf/enc-R2,V1,U=view,O=master.pdf", "view", "master"},
    {"public/qpdf/enc-R2,V1,U=view,O=view.pdf", "view", "view"},
    {"public/qpdf/enc-R2,V1.pdf", "", "-"},
    {"public/qpdf/enc-R3,V2,O=master.pdf", "", "master"},
    {"public/qpdf/enc-R3,V2,U=view,O=master.pdf", "view", "master"},
    {"public/qpdf/enc-R3,V2,U=view,O=view.pdf", "view", "view"},
    {"public/qpdf/enc-XI-R6,V5,O=master.pdf", "", "master"},
    {"public/qpdf/enc-XI-R6,V5,U=attachment,encrypted-attachments.pdf", "attachment", "-"},
    {"public/qpdf/enc-XI-R6,V5,U=view,O=master.pdf", "view", "master"},
    {"public/qpdf/enc-XI-R6,V5,U=wwwww,O=wwwww.pdf", "wwwww", "-"},
    {"public/qpdf/enc-long-password.pdf", "asdf asdf asdf asdf asdf asdf qwer", "-"},
    {"public/qpdf/encrypted-with-images.pdf", "", "-"},
    {"public/qpdf/leading-junk.pdf", "", "-"},
    {"public/qpdf/metadata-crypt-filter.pdf", "", "-"},
    {"public/qpdf/nontrivial-crypt-filter.pdf", "asdfqwer", "-"},
    {"public/qpdf/unfilterable-with-crypt.pdf", "attachment", "-"},
    {"public/serenity-pdf/password-is-sup.pdf", "sup", "-"},
};

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return out + "'";
}

struct QpdfRun {
  int Status;  // exit status: 0 success, 3 success with warnings, -1 not run
  std::string Output;
};

QpdfRun RunQpdf(const std::string& Args) {
  FILE* p = popen(("qpdf " + Args + " 2>/dev/null").c_str(), "r");
  if (p == nullptr) {
    return {-1, {}};
  }
  std::string out;
  char buf[65536];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) {
    out.append(buf, n);
  }
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::optional<std::string> Qpdf(const std::string& Args) {
  QpdfRun run = RunQpdf(Args);
  return run.Status == 0 ? std::optional<std::string>(std::move(run.Output)) : std::nullopt;
}

// Object number of the first content stream of page 1, or -1.
int32_t FirstContentStream(TvdPDDocument& Doc) {
  TvdPDDictionary* page = Doc.GetPageBaseObject(1);
  TvdPDBaseObject* contents = page ? page->LookupRefObj("Contents") : nullptr;
  if (auto* arr = As<TvdPDArray>(page ? page->LookUp("Contents") : nullptr)) {
    contents = arr->GetLength() > 0 ? arr->GetRefObj(0) : nullptr;
  }
  return contents && contents->IsIndirectRef() ? contents->GetObjNumber() : -1;
}

// qpdf's arguments for the password, or for the file key when qpdf refuses the password
// (it does for a 48-bit key).
std::string QpdfPassword(const fs::path& File, const std::string& Password, TvdPDDocument& Doc) {
  const std::string pw = "--password=" + Quote(Password) + " ";
  // Status 3: the password opens the file.
  if (RunQpdf(pw + "--requires-password " + Quote(File.string())).Status == 3) {
    return pw;
  }
  std::string hex;
  for (uint8_t b : Doc.GetBaseDoc()->GetSecurityHandler()->GetFileKey()) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", b);
    hex += digits;
  }
  return "--password-is-hex-key --password=" + hex + " ";
}

// Whether qpdf's object list (its JSON output) holds object Num as something other than
// null: a null stands for an object qpdf could not read.
bool QpdfRead(const std::string& Json, int32_t Num) {
  const std::string key = "\"obj:" + std::to_string(Num) + " ";
  const size_t at = Json.find(key);
  if (at == std::string::npos) {
    return false;
  }
  const size_t value = Json.find_first_not_of(" \n", Json.find('{', at) + 1);
  return Json.compare(value, 13, "\"value\": null") != 0;
}

// Owner: whether the password must open as owner; nothing when that is not known (an
// unknown owner password may be the user password).
std::string Check(const fs::path& File, const std::string& Password, std::optional<bool> Owner) {
  TvdPDDocument doc;
  doc.SetPassword(Password);
  try {
    doc.LoadDocument(File.string());
  } catch (const EPDFProcessor& e) {
    return std::string("fails with '") + e.what() + "'";
  }
  std::string problems;
  if (!doc.GetIsEncrypted() || (Owner && doc.GetBaseDoc()->GetIsOwner() != *Owner)) {
    problems += "encrypted/owner state wrong; ";
  }
  const std::string pw = QpdfPassword(File, Password, doc);
  const auto qPages = Qpdf(pw + "--show-npages " + Quote(File.string()));
  if (qPages && std::to_string(doc.GetPageCount()) + "\n" != *qPages) {
    problems += "pages " + std::to_string(doc.GetPageCount()) + ", qpdf " + *qPages;
  }
  // Warnings still list the objects.
  const QpdfRun qObjects = RunQpdf(pw + "--json --json-key=qpdf " + Quote(File.string()));
  if (qObjects.Status != 0 && qObjects.Status != 3) {
    problems += "qpdf lists no objects; ";
  }
  TvdPDReader* reader = doc.GetBaseDoc()->GetReader();
  for (int32_t n : reader->GetXRef()->GetObjectNumbers()) {
    if (QpdfRead(qObjects.Output, n) && !reader->Fetch(n)) {
      problems += "object " + std::to_string(n) + " unreadable; ";
    }
  }
  const int32_t content = FirstContentStream(doc);
  auto* stream = As<TvdPDStream>(doc.GetBaseDoc()->GetObject(content));
  const auto qData = Qpdf(pw + "--show-object=" + std::to_string(content) +
                          " --filtered-stream-data " + Quote(File.string()));
  if (stream != nullptr && qData) {
    const auto data = stream->GetDecodedData();
    if (std::string(data.begin(), data.end()) != *qData) {
      problems += "content stream " + std::to_string(content) + " differs (" +
                  std::to_string(data.size()) + " bytes, qpdf " + std::to_string(qData->size()) +
                  "); ";
    }
  }
  return problems;
}

std::string OpenError(const fs::path& File, const std::string& Password) {
  TvdPDDocument doc;
  doc.SetPassword(Password);
  try {
    doc.LoadDocument(File.string());
  } catch (const EPDFProcessor& e) {
    return e.what();
  }
  return "opened";
}

}  // namespace

TEST(DecryptCorpus, UserAndOwnerPasswordsOpenAsQpdfSees) {
  VANDREL_REQUIRE_CORPUS_FILE(vandrel::testing::corpusDir() / "MANIFEST.tsv");
  for (const auto& f : kFiles) {
    const fs::path file = vandrel::testing::corpusFile(f.Path);
    if (!fs::exists(file)) {
      continue;
    }
    SCOPED_TRACE(f.Path);
    const std::string user = f.User;
    const std::string owner = f.Owner;
    // The owner password opens as owner unless it is also the user password.
    const auto userIsOwner = owner == "-" ? std::nullopt : std::optional<bool>(user == owner);
    EXPECT_EQ(Check(file, user, userIsOwner), "") << "user password";
    if (owner != "-" && owner != user) {
      EXPECT_EQ(Check(file, owner, true), "") << "owner password";
    }
    EXPECT_EQ(OpenError(file, "not the password"), "Invalid password");
    if (!user.empty()) {
      EXPECT_EQ(OpenError(file, ""), "Encrypted PDF: Password required for loading");
    }
  }
}

// Damaged or foreign encryption entries end the load with a message, whatever the
// password.
TEST(DecryptCorpus, UnusableEncryptionFailsCleanly) {
  const char* files[] = {
      "public/pdfium/encrypted_hello_world_r2_bad_okey.pdf",  // O too short
      "public/pdfjs/auth-event-ef-open.pdf",
      "public/pdfjs/pr6531_1.pdf",
  };
  for (const char* path : files) {
    const fs::path file = vandrel::testing::corpusFile(path);
    VANDREL_REQUIRE_CORPUS_FILE(file);
    SCOPED_TRACE(path);
    EXPECT_EQ(OpenError(file, ""), "Encrypted PDF: Password required for loading");
    EXPECT_EQ(OpenError(file, "a"), "Invalid password");
  }
}
