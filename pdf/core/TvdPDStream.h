// A PDF stream object: its dictionary and the decoding chain over its raw data.
//
// Clones share the chain and the dictionary; both live as long as the last holder.
// Reading through a stream object reads its decoded data.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TvdPDBaseObject.h"
#include "TvdPDDictionary.h"
#include "TvdStream.h"

namespace vandrel::pdf {

class TvdPDStream final : public TvdPDBaseObject {
 public:
  TvdPDStream(std::shared_ptr<TvdPDDictionary> ADict, std::shared_ptr<TvdStream> AStream);
  TvdPDObjTypes GetType() const override { return TvdPDObjTypes::otStream; }
  std::unique_ptr<TvdPDBaseObject> Clone() const override { return CloneAs(*this); }
  void SetParentDoc(TvdPDObjectResolver* ADoc) override;
  using TvdPDBaseObject::IsDict;
  bool IsDict(std::string_view ADictType) const override { return Isof(ADictType); }
  bool Isof(std::string_view ADictType) const { return FDict->Isof(ADictType); }

  TvdPDDictionary* GetDict() const { return FDict.get(); }
  const std::shared_ptr<TvdPDDictionary>& GetSharedDict() const { return FDict; }
  void SetDict(std::shared_ptr<TvdPDDictionary> ADict) { FDict = std::move(ADict); }
  // The decoding chain (never null).
  TvdStream* GetStream() const { return FStream.get(); }

  // Rewinds the chain; a chain that fails to rewind raises ExInvalidStream.
  void Reset();
  int GetChar() { return FStream->GetChar(); }
  int LookChar() { return FStream->LookChar(); }
  int64_t GetPosition() const { return FStream->GetPosition(); }
  std::string ReadLine(size_t Count) { return FStream->ReadLine(Count); }
  // Resets the chain and returns all of its decoded data (at most Limit bytes).
  std::vector<uint8_t> GetDecodedData(size_t Limit = SIZE_MAX);

 private:
  std::shared_ptr<TvdPDDictionary> FDict;
  std::shared_ptr<TvdStream> FStream;
};

}  // namespace vandrel::pdf
