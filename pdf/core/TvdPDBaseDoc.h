// The loaded file: reader, trailer, encryption state and the cache of fetched objects.
// Every reference inside the document's objects resolves through GetObject.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TvdBaseStream.h"
#include "TvdEncryptionSettings.h"
#include "TvdPDDictionary.h"
#include "TvdPDReader.h"

namespace vandrel::pdf {

class TvdStandardSecurityHandler;

class TvdPDBaseDoc final : public TvdPDObjectResolver {
 public:
  TvdPDBaseDoc();
  ~TvdPDBaseDoc();
  TvdPDBaseDoc(const TvdPDBaseDoc&) = delete;
  TvdPDBaseDoc& operator=(const TvdPDBaseDoc&) = delete;

  // Reads the cross-reference data and the trailer. An encrypted document opens when
  // APassword (UTF-8) is its user or owner password; otherwise, and when its Encrypt
  // dictionary is not one this reader can use, ExInvalidPassword is raised.
  void LoadDocument(std::unique_ptr<TvdBaseStream> Stream, const std::string& APassword);
  void LoadDocument(const std::string& FileName, const std::string& APassword);

  // The object with that number, owned by this document (cached on first use), or
  // nullptr when it cannot be read.
  TvdPDBaseObject* GetObject(int32_t ObjectNumber) override;
  // The catalog. Throws ExBadRootObj when the trailer's Root is not a dictionary and
  // ExNoPageTreeObj when it has no Pages entry.
  TvdPDDictionary* GetDocRoot();
  TvdPDDictionary* GetTrailer() const { return FTrailer.get(); }
  // The Encrypt dictionary, or nullptr (a null value counts as absent).
  TvdPDDictionary* GetEncrypt();
  TvdPDDictionary* GetDocInfo();
  TvdPDReader* GetReader() const { return FReader.get(); }
  const std::string& GetPassword() const { return FPassword; }
  bool GetIsEncrypted() const { return FIsEncrypted; }
  // Whether the password that opened the document is its owner password.
  bool GetIsOwner() const;
  // What the document allows: all for an unencrypted document or the owner.
  TvdUserPermissions GetPermissions() const;
  // The document's decryption (nullptr when it is not encrypted), owned by it.
  const TvdStandardSecurityHandler* GetSecurityHandler() const { return FSecurity.get(); }

 private:
  void OpenEncrypted(TvdPDDictionary& Encrypt, const std::string& APassword);

  std::unique_ptr<TvdStandardSecurityHandler> FSecurity;
  std::unique_ptr<TvdPDReader> FReader;
  std::unique_ptr<TvdPDDictionary> FTrailer;
  std::string FPassword;
  bool FIsEncrypted = false;
  // Objects by number; a failed fetch is remembered so that it is not repeated.
  std::vector<std::unique_ptr<TvdPDBaseObject>> FCollection;
  std::vector<bool> FFailed;
};

}  // namespace vandrel::pdf
