// Translates the texts of a window and of the components it owns from a language file.
// Keys are "<component>_<property>" for texts and "<component>_<property>[i]" for line
// i of a text list; the window's own properties use its name as component name.
//
// Text properties map onto Qt as follows: "Caption" is the text of labels and buttons
// (tiles, switches, links), "Text" the text of line edits, "Hint" the tool tip of any
// widget that has one, "HeaderCaption" the title of group boxes. Text lists: "Items"
// are the entries of list and combo boxes, "Tabs" the tab captions of tab widgets;
// "CustomButtons" exists on no Qt widget. A label that shows a picture, and labels and
// buttons marked with the dynamic property "vandrelSymbol" (symbols, pictures), have
// no caption.
#pragma once

#include <QStringList>
#include <functional>

#include "TsmlLangRes.h"

namespace vandrel::app {

class TsmlFormLangRes : public TsmlLangRes {
  Q_OBJECT

 public:
  TsmlFormLangRes(QWidget* owner, QString programDir);

  QStringList StringProperties;
  QStringList StringsProperties;
  QStringList IgnoreControls;
  bool IgnoreFormCaption = true;
  bool IncludeListViewItems = false;
  bool IncludeTreeViewItems = false;

  // Every key the translation reads, in walking order: what a complete language file
  // for the window must contain.
  QStringList TranslationKeys() const;

 protected:
  void ApplyLangFile(const TProfileFile& file) override;

 private:
  // Calls visit(object, property, line, key) for every text the walk translates;
  // line is -1 for a text property.
  using TVisitor = std::function<void(QObject*, const QString&, int, const QString&)>;
  void Walk(const TVisitor& visit) const;
};

}  // namespace vandrel::app
