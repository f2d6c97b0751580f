#include "OptionalContent.h"

#include <algorithm>
#include <string>
#include <vector>

#include "TvdPDArray.h"
#include "TvdPDDictionary.h"

namespace vandrel::pdf {

namespace {

// Visibility expressions nest through arrays (and references); deeper ones count as on.
constexpr int kMaxExpressionDepth = 32;
// Groups listed in /ON and /OFF that are read.
constexpr size_t kMaxListedGroups = size_t{1} << 16;

void collect(const TvdPDArray* list, std::unordered_set<const TvdPDBaseObject*>& into) {
  if (list == nullptr) {
    return;
  }
  for (size_t i = 0; i < list->GetLength() && i < kMaxListedGroups; ++i) {
    if (const TvdPDBaseObject* group = list->Get(i); group != nullptr && group->IsDict()) {
      into.insert(group);
    }
  }
}

}  // namespace

OptionalContent::OptionalContent(const TvdPDDictionary* ocProperties) {
  const auto* config =
      ocProperties != nullptr ? ocProperties->LookUpAs<TvdPDDictionary>("D") : nullptr;
  if (config == nullptr) {
    return;
  }
  // /BaseState /Unchanged keeps the groups as they were: on, for a fresh viewer.
  FBaseOn = config->LookUpName("BaseState") != "OFF";
  collect(config->LookUpAs<TvdPDArray>("ON"), FOn);
  collect(config->LookUpAs<TvdPDArray>("OFF"), FOff);
}

bool OptionalContent::groupOn(const TvdPDBaseObject* group) const {
  if (FOn.contains(group)) {
    return true;
  }
  if (FOff.contains(group)) {
    return false;
  }
  return FBaseOn;
}

bool OptionalContent::expressionOn(const TvdPDBaseObject* expression, int depth) const {
  const auto* array = As<TvdPDArray>(expression);
  if (array == nullptr) {
    return expression == nullptr || !expression->IsDict() || groupOn(expression);
  }
  if (depth >= kMaxExpressionDepth || array->GetLength() < 2) {
    return true;
  }
  const auto* op = As<TvdPDName>(array->Get(0));
  const std::string oper = op != nullptr ? op->GetValue() : std::string();
  if (oper == "Not") {
    return !expressionOn(array->Get(1), depth + 1);
  }
  if (oper != "And" && oper != "Or") {
    return true;
  }
  const bool isAnd = oper == "And";
  for (size_t i = 1; i < array->GetLength(); ++i) {
    if (expressionOn(array->Get(i), depth + 1) != isAnd) {
      return !isAnd;
    }
  }
  return isAnd;
}

bool OptionalContent::IsVisible(const TvdPDBaseObject* obj) const {
  const auto* dict = As<TvdPDDictionary>(obj);
  if (dict == nullptr) {
    return true;
  }
  const std::string type = dict->LookUpName("Type");
  if (type == "OCG") {
    return groupOn(dict);
  }
  if (type != "OCMD") {
    return true;
  }
  // A visibility expression takes precedence over /OCGs and /P (ISO 32000-1 8.11.2.2).
  if (const TvdPDBaseObject* ve = dict->LookUp("VE"); ve != nullptr && ve->IsArray()) {
    return expressionOn(ve, 0);
  }
  std::vector<bool> states;
  const TvdPDBaseObject* ocgs = dict->LookUp("OCGs");
  if (const auto* list = As<TvdPDArray>(ocgs)) {
    for (size_t i = 0; i < list->GetLength() && i < kMaxListedGroups; ++i) {
      if (const TvdPDBaseObject* group = list->Get(i); group != nullptr && group->IsDict()) {
        states.push_back(groupOn(group));
      }
    }
  } else if (ocgs != nullptr && ocgs->IsDict()) {
    states.push_back(groupOn(ocgs));
  }
  if (states.empty()) {
    return true;
  }
  const auto count = static_cast<size_t>(std::count(states.begin(), states.end(), true));
  const std::string policy = dict->LookUpName("P");
  if (policy == "AllOn") {
    return count == states.size();
  }
  if (policy == "AnyOff") {
    return count < states.size();
  }
  if (policy == "AllOff") {
    return count == 0;
  }
  return count > 0;  // AnyOn, the default
}

}  // namespace vandrel::pdf
