#include "TvdPDStream.h"

#include "TvdPDExceptions.h"

namespace vandrel::pdf {

TvdPDStream::TvdPDStream(std::shared_ptr<TvdPDDictionary> ADict,
                         std::shared_ptr<TvdStream> AStream)
    : FDict(std::move(ADict)), FStream(std::move(AStream)) {
  if (!FDict) {
    throw ExInvalidObject();
  }
  if (!FStream) {
    throw ExInvalidStream();
  }
}

void TvdPDStream::SetParentDoc(TvdPDObjectResolver* ADoc) {
  FDict->SetParentDoc(ADoc);
}

void TvdPDStream::Reset() {
  try {
    FStream->Reset();
  } catch (const std::exception&) {
    throw ExInvalidStream();
  }
}

std::vector<uint8_t> TvdPDStream::GetDecodedData(size_t Limit) {
  Reset();
  return FStream->ReadAll(Limit);
}

}  // namespace vandrel::pdf
