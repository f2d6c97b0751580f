// Builds the decoding chain of a PDF stream from its Filter and DecodeParms entries.
#pragma once

#include <memory>
#include <string_view>

#include "TvdPDDictionary.h"
#include "TvdPDStream.h"
#include "TvdStream.h"

namespace vandrel::pdf {

// What a filter factory gets: the source (to be owned by the new filter), its
// parameter dictionary (nullptr when there is none or it is not a dictionary) and the
// stream dictionary itself.
struct TvdFilterArgs {
  std::unique_ptr<TvdStream> Source;
  const TvdPDDictionary* Parms = nullptr;
  const TvdPDDictionary* StreamDict = nullptr;
};

class TvdPDFilterManager {
 public:
  // A new stream object whose dictionary is ADict and whose stream is the decoding chain
  // over AStream, or nullptr when the Filter entry has an unusable type (or is missing
  // while DecodeParms is present). The first filter of an array decodes the raw bytes.
  // Throws ExInvalidObject without a dictionary and ExInvalidStream without a source.
  static std::unique_ptr<TvdPDStream> GetFilter(std::shared_ptr<TvdPDDictionary> ADict,
                                                std::unique_ptr<TvdStream> AStream);

  // One filter stream made from a filter name (exact comparison); an unknown name gives a
  // stream without data. The result owns Args.Source.
  static std::unique_ptr<TvdStream> MakeFilter(std::string_view Name, TvdFilterArgs Args);

  // Parameter readers: the entry when it has the right kind, else Default.
  static int64_t ParmInt(const TvdPDDictionary* Parms, std::string_view Key, int64_t Default);
  static bool ParmBool(const TvdPDDictionary* Parms, std::string_view Key, bool Default);
};

}  // namespace vandrel::pdf
