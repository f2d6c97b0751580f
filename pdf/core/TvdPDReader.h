// Opens a PDF file and makes its indirect objects reachable by number.
#pragma once

#include <memory>
#include <string>

#include "TvdBaseStream.h"
#include "TvdPDDictionary.h"
#include "TvdPDXRef.h"

namespace vandrel::pdf {

class TvdPDReader {
 public:
  explicit TvdPDReader(TvdPDObjectResolver* ParentDoc) : FParentDoc(ParentDoc) {}

  // Opens the file read-only under a shared lock (other programs keep full access).
  // Throws ExFileNotFound, ExFileOpenError and whatever LoadFromStream throws.
  void LoadFromFile(const std::string& Filename);
  // Reads the cross-reference data of Stream (the whole file), which it then owns.
  // Throws ExInvalidPDFFile for an empty file and ExImproperCrossRefTableOrStream when
  // no trailer can be found even by scanning.
  void LoadFromStream(std::unique_ptr<TvdBaseStream> Stream);

  // A new object owned by the caller, or nullptr when it cannot be read.
  std::unique_ptr<TvdPDBaseObject> Fetch(int32_t ObjectNumber);
  // A clone of the trailer dictionary, or nullptr.
  std::unique_ptr<TvdPDDictionary> GetTrailer() const;
  TvdPDXRef* GetXRef() const { return FXRef.get(); }
  TvdBaseStream* GetFileStream() const { return FStream.get(); }

 private:
  TvdPDObjectResolver* FParentDoc;
  std::unique_ptr<TvdBaseStream> FStream;
  std::unique_ptr<TvdPDXRef> FXRef;
};

}  // namespace vandrel::pdf
