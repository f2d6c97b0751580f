// Builds PDF objects from text for the tests.
#pragma once

#include <memory>
#include <string_view>

#include "TvdPDDictionary.h"
#include "TvdPDParser.h"

namespace vandrel::pdf::testing {

inline std::unique_ptr<TvdPDBaseObject> Parse(std::string_view Text) {
  return TvdPDParser::ParseText(Text);
}

inline std::shared_ptr<TvdPDDictionary> ParseDict(std::string_view Text) {
  auto obj = Parse(Text);
  if (!obj || !obj->IsDict()) {
    return nullptr;
  }
  return std::shared_ptr<TvdPDDictionary>(static_cast<TvdPDDictionary*>(obj.release()));
}

}  // namespace vandrel::pdf::testing
