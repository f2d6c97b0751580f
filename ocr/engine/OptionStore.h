// The options of one configuration object: a general map from option path
// ("Section/Name") to its text value. Every known path has a value rule; set()
// checks path and value before storing, so a stored option is always well formed.
// Recognition takes a copy when it starts, so later changes apply to the next run.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Status.h"

namespace zidir {

class OptionStore {
 public:
  Status set(const std::string& path, const std::string& value);

  // The stored value, or fallback when the option was never set.
  std::string get(const std::string& path, const std::string& fallback = {}) const;

  // Codes of the checked languages in table order ("deu", "eng"); English when
  // none is checked.
  std::vector<std::string> languageCodes() const;

 private:
  std::map<std::string, std::string> values_;
};

// "deu+eng": the form in which the recogniser takes several languages.
std::string joinLanguageCodes(const std::vector<std::string>& codes);

}  // namespace zidir
