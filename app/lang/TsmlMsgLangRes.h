// The numbered messages of a language file: the lines "Str0=" ... "Str99=", each
// replaced by the file's value when the file has one and kept otherwise.
#pragma once

#include <QStringList>

#include "TsmlLangRes.h"

namespace vandrel::app {

class TsmlMsgLangRes : public TsmlLangRes {
  Q_OBJECT

 public:
  static constexpr int MessageLines = 100;

  TsmlMsgLangRes(QWidget* owner, QString programDir);

  const QStringList& MsgList() const { return FMsgList; }
  // The text after the first "=" of line n, or empty when n is outside the list.
  QString GetResString(int n) const;
  // The value of the line with that name, or empty.
  QString GetResString(const QString& name) const;

 protected:
  void ApplyLangFile(const TProfileFile& file) override;

 private:
  QStringList FMsgList;
};

}  // namespace vandrel::app
