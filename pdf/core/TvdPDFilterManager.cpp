#include "TvdPDFilterManager.h"

#include <algorithm>
#include <array>
#include <utility>

#include "TvdASCII85Stream.h"
#include "TvdASCIIHexStream.h"
#include "TvdCCITTStream.h"
#include "TvdDCTStream.h"
#include "TvdFlateStream.h"
#include "TvdJBIG2Stream.h"
#include "TvdJPXStream.h"
#include "TvdLZWStream.h"
#include "TvdPDArray.h"
#include "TvdPDExceptions.h"
#include "TvdRunLengthStream.h"

namespace vandrel::pdf {

namespace {

using Factory = std::unique_ptr<TvdStream> (*)(TvdFilterArgs&);
using M = TvdPDFilterManager;

std::unique_ptr<TvdStream> MakeEOF(TvdFilterArgs& a) {
  return std::make_unique<TvdEOFStream>(std::move(a.Source));
}

std::unique_ptr<TvdStream> MakeFlate(TvdFilterArgs& a) {
  return std::make_unique<TvdFlateStream>(
      std::move(a.Source), M::ParmInt(a.Parms, "Predictor", 1), M::ParmInt(a.Parms, "Columns", 1),
      M::ParmInt(a.Parms, "Colors", 1), M::ParmInt(a.Parms, "BitsPerComponent", 8));
}

std::unique_ptr<TvdStream> MakeLZW(TvdFilterArgs& a) {
  return std::make_unique<TvdLZWStream>(
      std::move(a.Source), M::ParmInt(a.Parms, "Predictor", 1), M::ParmInt(a.Parms, "Columns", 1),
      M::ParmInt(a.Parms, "Colors", 1), M::ParmInt(a.Parms, "BitsPerComponent", 8),
      M::ParmInt(a.Parms, "EarlyChange", 1));
}

std::unique_ptr<TvdStream> MakeASCIIHex(TvdFilterArgs& a) {
  return std::make_unique<TvdASCIIHexStream>(std::move(a.Source));
}

std::unique_ptr<TvdStream> MakeASCII85(TvdFilterArgs& a) {
  return std::make_unique<TvdASCII85Stream>(std::move(a.Source));
}

std::unique_ptr<TvdStream> MakeRunLength(TvdFilterArgs& a) {
  return std::make_unique<TvdRunLengthStream>(std::move(a.Source));
}

// Image filters: their decoding cores live in pdf_codecs.
std::unique_ptr<TvdStream> MakeCCITTFax(TvdFilterArgs& a) {
  return std::make_unique<TvdCCITTStream>(
      std::move(a.Source), M::ParmInt(a.Parms, "K", 0), M::ParmBool(a.Parms, "EndOfLine", false),
      M::ParmBool(a.Parms, "EncodedByteAlign", false), M::ParmInt(a.Parms, "Columns", 1728),
      M::ParmInt(a.Parms, "Rows", 0), M::ParmBool(a.Parms, "EndOfBlock", true),
      M::ParmBool(a.Parms, "BlackIs1", false));
}
std::unique_ptr<TvdStream> MakeDCT(TvdFilterArgs& a) {
  return std::make_unique<TvdDCTStream>(std::move(a.Source),
                                        M::ParmInt(a.Parms, "ColorTransform", -1));
}
std::unique_ptr<TvdStream> MakeJBIG2(TvdFilterArgs& a) {
  std::vector<uint8_t> globals;
  if (a.Parms != nullptr) {
    if (auto* g = As<TvdPDStream>(a.Parms->LookUp("JBIG2Globals"))) {
      globals = g->GetDecodedData();
    }
  }
  return std::make_unique<TvdJBIG2Stream>(std::move(a.Source), std::move(globals));
}
std::unique_ptr<TvdStream> MakeJPX(TvdFilterArgs& a) {
  return std::make_unique<TvdJPXStream>(std::move(a.Source));
}

constexpr std::array<std::pair<std::string_view, Factory>, 16> kFilters = {{
    {"FlateDecode", MakeFlate},
    {"Fl", MakeFlate},
    {"ASCIIHexDecode", MakeASCIIHex},
    {"AHx", MakeASCIIHex},
    {"ASCII85Decode", MakeASCII85},
    {"A85", MakeASCII85},
    {"LZWDecode", MakeLZW},
    {"LZW", MakeLZW},
    {"RunLengthDecode", MakeRunLength},
    {"RL", MakeRunLength},
    {"CCITTFaxDecode", MakeCCITTFax},
    {"CCF", MakeCCITTFax},
    {"DCTDecode", MakeDCT},
    {"DCT", MakeDCT},
    {"JBIG2Decode", MakeJBIG2},
    {"JPXDecode", MakeJPX},
}};

}  // namespace

int64_t TvdPDFilterManager::ParmInt(const TvdPDDictionary* Parms,
                                    std::string_view Key,
                                    int64_t Default) {
  return Parms ? Parms->LookUpInt(Key, Default) : Default;
}

bool TvdPDFilterManager::ParmBool(const TvdPDDictionary* Parms,
                                  std::string_view Key,
                                  bool Default) {
  if (Parms == nullptr) {
    return Default;
  }
  auto* b = As<TvdPDBoolean>(Parms->LookUp(Key));
  return b ? b->GetValue() : Default;
}

std::unique_ptr<TvdStream> TvdPDFilterManager::MakeFilter(std::string_view Name,
                                                          TvdFilterArgs Args) {
  for (const auto& [name, factory] : kFilters) {
    if (name == Name) {
      return factory(Args);
    }
  }
  if (Name == "Crypt") {
    // Deciphering happens below the chain (the parser wraps the raw data); the filter
    // itself passes the bytes on.
    return std::move(Args.Source);
  }
  return MakeEOF(Args);  // any other name
}

std::unique_ptr<TvdPDStream> TvdPDFilterManager::GetFilter(std::shared_ptr<TvdPDDictionary> ADict,
                                                           std::unique_ptr<TvdStream> AStream) {
  if (!ADict) {
    throw ExInvalidObject();
  }
  if (!AStream) {
    throw ExInvalidStream();
  }
  auto nullIfAbsent = [](TvdPDBaseObject* o) { return (o && !o->IsNull()) ? o : nullptr; };
  TvdPDBaseObject* filter = nullIfAbsent(ADict->LookUp("Filter"));
  if (!filter) {
    filter = nullIfAbsent(ADict->LookUp("F"));
  }
  TvdPDBaseObject* parms = nullIfAbsent(ADict->LookUp("DecodeParms"));
  if (!parms) {
    parms = nullIfAbsent(ADict->LookUp("DP"));
  }
  if (auto* arr = As<TvdPDArray>(parms)) {
    if (arr->GetLength() == 0) {
      parms = nullptr;
    } else if (auto* first = As<TvdPDDictionary>(arr->Get(0)); first && first->GetLength() == 0) {
      parms = nullptr;
    }
  }
  const TvdPDDictionary* dict = ADict.get();
  if (!filter && !parms) {
    return std::make_unique<TvdPDStream>(std::move(ADict),
                                         std::shared_ptr<TvdStream>(std::move(AStream)));
  }
  if (auto* name = As<TvdPDName>(filter)) {
    TvdFilterArgs args{std::move(AStream), As<TvdPDDictionary>(parms), dict};
    auto chain = MakeFilter(name->GetValue(), std::move(args));
    return std::make_unique<TvdPDStream>(std::move(ADict),
                                         std::shared_ptr<TvdStream>(std::move(chain)));
  }
  if (auto* arr = As<TvdPDArray>(filter)) {
    auto* parmArr = As<TvdPDArray>(parms);
    std::unique_ptr<TvdStream> chain = std::move(AStream);
    for (size_t i = 0; i < arr->GetLength(); ++i) {
      auto* n = As<TvdPDName>(arr->Get(i));
      if (!n) {
        chain = std::make_unique<TvdEOFStream>(std::move(chain));
        break;
      }
      const TvdPDDictionary* p = parmArr ? As<TvdPDDictionary>(parmArr->Get(i)) : nullptr;
      chain = MakeFilter(n->GetValue(), TvdFilterArgs{std::move(chain), p, dict});
    }
    return std::make_unique<TvdPDStream>(std::move(ADict),
                                         std::shared_ptr<TvdStream>(std::move(chain)));
  }
  return nullptr;
}

}  // namespace vandrel::pdf
