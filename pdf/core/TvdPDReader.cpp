#include "TvdPDReader.h"

#include "TvdFileStream.h"
#include "TvdPDExceptions.h"

namespace vandrel::pdf {

void TvdPDReader::LoadFromFile(const std::string& Filename) {
  auto file = TvdPlatformFile::Open(Filename);
  LoadFromStream(std::make_unique<TvdFileStream>(file, 0, 0, false));
}

void TvdPDReader::LoadFromStream(std::unique_ptr<TvdBaseStream> Stream) {
  if (!Stream) {
    throw ExInvalidStream();
  }
  FXRef.reset();
  FStream = std::move(Stream);
  FXRef = std::make_unique<TvdPDXRef>(FParentDoc, FStream.get());
  FXRef->GenerateTable();
}

std::unique_ptr<TvdPDBaseObject> TvdPDReader::Fetch(int32_t ObjectNumber) {
  if (!FXRef) {
    return nullptr;
  }
  auto obj = FXRef->Fetch(ObjectNumber);
  if (obj->IsError()) {
    return nullptr;
  }
  return obj;
}

std::unique_ptr<TvdPDDictionary> TvdPDReader::GetTrailer() const {
  if (!FXRef || !FXRef->GetTrailorDict()) {
    return nullptr;
  }
  return std::unique_ptr<TvdPDDictionary>(
      static_cast<TvdPDDictionary*>(FXRef->GetTrailorDict()->Clone().release()));
}

}  // namespace vandrel::pdf
