#include "TvdPDBaseDoc.h"

#include "TvdFileStream.h"
#include "TvdPDExceptions.h"
#include "TvdStandardSecurityHandler.h"

namespace vandrel::pdf {

TvdPDBaseDoc::TvdPDBaseDoc() = default;

// Cached objects may share streams over the reader's file; they go first.
TvdPDBaseDoc::~TvdPDBaseDoc() {
  FCollection.clear();
  FTrailer.reset();
  FReader.reset();
}

void TvdPDBaseDoc::LoadDocument(const std::string& FileName, const std::string& APassword) {
  auto file = TvdPlatformFile::Open(FileName);
  LoadDocument(std::make_unique<TvdFileStream>(file, 0, 0, false), APassword);
}

void TvdPDBaseDoc::LoadDocument(std::unique_ptr<TvdBaseStream> Stream,
                                const std::string& APassword) {
  FPassword = APassword;
  FReader = std::make_unique<TvdPDReader>(this);
  FReader->LoadFromStream(std::move(Stream));
  FTrailer = FReader->GetTrailer();
  if (!FTrailer) {
    throw ExImproperCrossRefTableOrStream();
  }
  FTrailer->SetParentDoc(this);
  if (TvdPDDictionary* encrypt = GetEncrypt()) {
    FIsEncrypted = true;
    OpenEncrypted(*encrypt, APassword);
  }
}

void TvdPDBaseDoc::OpenEncrypted(TvdPDDictionary& Encrypt, const std::string& APassword) {
  auto settings = TvdEncryptionSettings::Read(Encrypt, FTrailer.get());
  if (!settings) {
    throw ExInvalidPassword();
  }
  auto* ref = FTrailer->LookupRefObj("Encrypt");
  const int32_t encryptNum = ref != nullptr && ref->IsIndirectRef() ? ref->GetObjNumber() : -1;
  auto handler = std::make_unique<TvdStandardSecurityHandler>(std::move(*settings), encryptNum);
  if (!handler->Authenticate(APassword)) {
    throw ExInvalidPassword();
  }
  FSecurity = std::move(handler);
  FReader->GetXRef()->SetSecurityHandler(FSecurity.get());
  // Objects fetched while the trailer was read were not deciphered; only the Encrypt
  // dictionary, which is never enciphered, stays cached.
  for (size_t i = 0; i < FCollection.size(); ++i) {
    if (static_cast<int32_t>(i) != encryptNum) {
      FCollection[i].reset();
      FFailed[i] = false;
    }
  }
}

bool TvdPDBaseDoc::GetIsOwner() const {
  return !FSecurity || FSecurity->GetIsOwner();
}

TvdUserPermissions TvdPDBaseDoc::GetPermissions() const {
  return FSecurity ? FSecurity->GetPermissions() : TvdUserPermissions{255};
}

TvdPDBaseObject* TvdPDBaseDoc::GetObject(int32_t ObjectNumber) {
  if (ObjectNumber < 0 || !FReader) {
    return nullptr;
  }
  auto index = static_cast<size_t>(ObjectNumber);
  if (index < FCollection.size()) {
    if (FCollection[index]) {
      return FCollection[index].get();
    }
    if (FFailed[index]) {
      return nullptr;
    }
  }
  TvdPDXRef* xref = FReader->GetXRef();
  if (xref == nullptr || !xref->CanFetch(ObjectNumber)) {
    // Asked for again while it is being built (a stream whose filter parameters lead
    // back to itself): it resolves to null, and nothing is remembered.
    return nullptr;
  }
  auto obj = FReader->Fetch(ObjectNumber);
  const size_t tableSize = xref->GetSize();
  if (index >= tableSize) {
    // Beyond the table nothing can be fetched; such numbers are not remembered, so the
    // cache never grows past the table's size.
    return nullptr;
  }
  if (index >= FCollection.size()) {
    size_t size = tableSize;
    FCollection.resize(size);
    FFailed.resize(size);
  }
  if (!obj) {
    FFailed[index] = true;
    return nullptr;
  }
  obj->SetParentDoc(this);
  FCollection[index] = std::move(obj);
  return FCollection[index].get();
}

TvdPDDictionary* TvdPDBaseDoc::GetDocRoot() {
  auto* root = FTrailer ? FTrailer->LookUpAs<TvdPDDictionary>("Root") : nullptr;
  if (root == nullptr) {
    throw ExBadRootObj();
  }
  if (root->LookupRefObj("Pages") == nullptr) {
    throw ExNoPageTreeObj();
  }
  return root;
}

TvdPDDictionary* TvdPDBaseDoc::GetEncrypt() {
  return FTrailer ? FTrailer->LookUpAs<TvdPDDictionary>("Encrypt") : nullptr;
}

TvdPDDictionary* TvdPDBaseDoc::GetDocInfo() {
  return FTrailer ? FTrailer->LookUpAs<TvdPDDictionary>("Info") : nullptr;
}

}  // namespace vandrel::pdf
