#include "TvdPDDocument.h"

#include "TvdFileStream.h"
#include "TvdPDExceptions.h"

namespace vandrel::pdf {

void TvdPDDocument::CloseDocument() {
  FCatalog.reset();
  FBaseDoc.reset();
  FIsEncrypted = false;
}

void TvdPDDocument::LoadDocument(const std::string& FileName, bool DoRepair) {
  CloseDocument();
  auto file = TvdPlatformFile::Open(FileName);  // shared: never an exclusive lock
  FFileName = FileName;
  LoadDocument(std::make_unique<TvdFileStream>(file, 0, 0, false), DoRepair);
}

void TvdPDDocument::LoadDocument(std::unique_ptr<TvdBaseStream> Stream, bool /*DoRepair*/) {
  CloseDocument();
  if (!Stream) {
    throw ExInvalidStream();
  }
  ReadVersion(*Stream);
  FBaseDoc = std::make_unique<TvdPDBaseDoc>();
  try {
    FBaseDoc->LoadDocument(std::move(Stream), FPassword);
    FIsEncrypted = FBaseDoc->GetIsEncrypted();
    FCatalog = std::make_unique<TvdPDCatalog>(FBaseDoc->GetDocRoot());
  } catch (const ExInvalidPassword&) {
    // Without a password the caller is asked for one; a password that was given and
    // does not open the document is reported as such.
    const bool asked = !FPassword.empty();
    CloseDocument();
    if (asked) {
      throw;
    }
    throw ExPasswordRequired();
  } catch (...) {
    CloseDocument();
    throw;
  }
}

void TvdPDDocument::ReadVersion(TvdBaseStream& Stream) {
  auto head = Stream.MakeSubStream(0, 1024, true);
  head->Reset();
  std::string text;
  for (int c = head->GetChar(); c >= 0; c = head->GetChar()) {
    if (c == 0 || c == 9 || c == 10 || c == 13 || c == ' ' || c == '(' || c == ')' || c == '/' ||
        c == '<' || c == '>' || c == '[' || c == ']') {
      break;
    }
    text.push_back(static_cast<char>(c));
  }
  size_t at = text.find("%PDF-1.");
  size_t digit = at == std::string::npos ? 7 : at + 7;
  if (digit < text.size() && text[digit] >= '0' && text[digit] <= '7') {
    FVersion = text[digit] - '0';
  }
}

int64_t TvdPDDocument::GetPageCount() {
  return FCatalog ? FCatalog->GetPageTree()->GetCount() : 0;
}

TvdPDPage* TvdPDDocument::GetPage(int64_t PageNumber) {
  return FCatalog ? FCatalog->GetPageTree()->GetPage(PageNumber) : nullptr;
}

TvdPDDictionary* TvdPDDocument::GetPageBaseObject(int64_t PageNumber) {
  TvdPDPage* page = GetPage(PageNumber);
  return page ? page->GetBaseObject() : nullptr;
}

TvdPDPage* TvdPDDocument::GetPageByIndRef(const TvdPDBaseObject& APageRef) {
  return FCatalog ? FCatalog->GetPageTree()->GetPageByIndRef(APageRef) : nullptr;
}

}  // namespace vandrel::pdf
