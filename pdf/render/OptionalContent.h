// Optional content (ISO 32000-1 8.11): the state of each optional-content group in the
// document's default configuration (/OCProperties /D), and whether the group or
// membership dictionary named by an /OC entry or a marked-content section shows what
// it governs. Nothing here throws; damaged dictionaries count as visible.
#pragma once

#include <unordered_set>

namespace vandrel::pdf {

class TvdPDBaseObject;
class TvdPDDictionary;

class OptionalContent {
 public:
  // ocProperties: the catalog's /OCProperties (nullptr: every group is on). Groups are
  // told apart by identity, so they must be the document's own objects.
  explicit OptionalContent(const TvdPDDictionary* ocProperties);

  // False when obj, an optional-content group (OCG) or membership dictionary (OCMD),
  // is off. Anything else is visible.
  bool IsVisible(const TvdPDBaseObject* obj) const;

 private:
  bool groupOn(const TvdPDBaseObject* group) const;
  // A visibility expression (/VE): [/And e ...], [/Or e ...], [/Not e] or a group.
  bool expressionOn(const TvdPDBaseObject* expression, int depth) const;

  bool FBaseOn = true;
  std::unordered_set<const TvdPDBaseObject*> FOn;
  std::unordered_set<const TvdPDBaseObject*> FOff;
};

}  // namespace vandrel::pdf
