// A PDF document opened for reading: the entry point of the PDF file layer.
//
// LoadDocument throws EPDFProcessor descendants with fixed messages: "File Not Found",
// "File Open error", "Invalid PDF Document", "Improper Cross reference Table or Stream",
// "Encrypted PDF: Password required for loading" (an encrypted file that the empty
// password does not open), "Invalid password" (one that the password set does not
// open), "Catalog not found" and "No Page Entry in Catalog". After a failed load the
// document is empty.
#pragma once

#include <memory>
#include <string>

#include "TvdBaseStream.h"
#include "TvdPDBaseDoc.h"
#include "TvdPDCatalog.h"

namespace vandrel::pdf {

class TvdPDDocument {
 public:
  TvdPDDocument() = default;
  ~TvdPDDocument() { CloseDocument(); }
  TvdPDDocument(const TvdPDDocument&) = delete;
  TvdPDDocument& operator=(const TvdPDDocument&) = delete;

  // Opens the file read-only; other programs keep reading and writing it meanwhile.
  // DoRepair is accepted for compatibility and has no effect (repair is automatic).
  void LoadDocument(const std::string& FileName, bool DoRepair = false);
  void LoadDocument(std::unique_ptr<TvdBaseStream> Stream, bool DoRepair = false);
  void CloseDocument();

  // Sets the password (UTF-8) tried when an encrypted document is loaded; the empty
  // password is the user password of documents that open without asking.
  void SetPassword(std::string APassword) { FPassword = std::move(APassword); }
  int64_t GetPageCount();
  TvdPDPage* GetPage(int64_t PageNumber);
  TvdPDDictionary* GetPageBaseObject(int64_t PageNumber);
  TvdPDPage* GetPageByIndRef(const TvdPDBaseObject& APageRef);
  TvdPDBaseDoc* GetBaseDoc() const { return FBaseDoc.get(); }
  TvdPDCatalog* GetCatalog() const { return FCatalog.get(); }
  bool GetIsEncrypted() const { return FIsEncrypted; }
  const std::string& GetFileName() const { return FFileName; }
  // Minor version digit of the "%PDF-1.x" header, 0 to 7 (4 when there is none).
  int GetVersion() const { return FVersion; }

 private:
  void ReadVersion(TvdBaseStream& Stream);

  std::string FFileName;
  std::string FPassword;
  std::unique_ptr<TvdPDBaseDoc> FBaseDoc;
  std::unique_ptr<TvdPDCatalog> FCatalog;
  bool FIsEncrypted = false;
  int FVersion = 4;
};

}  // namespace vandrel::pdf
