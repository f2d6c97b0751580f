#include "TsmlMsgLangRes.h"

#include "TProfileFile.h"

namespace vandrel::app {

TsmlMsgLangRes::TsmlMsgLangRes(QWidget* owner, QString programDir)
    : TsmlLangRes(owner, std::move(programDir)) {
  for (int i = 0; i < MessageLines; ++i) {
    FMsgList.append(QStringLiteral("Str") + QString::number(i) + QLatin1Char('='));
  }
}

QString TsmlMsgLangRes::GetResString(int n) const {
  if (n < 0 || n >= FMsgList.size()) {
    return {};
  }
  const QString& line = FMsgList[n];
  return line.mid(line.indexOf(QLatin1Char('=')) + 1);
}

QString TsmlMsgLangRes::GetResString(const QString& name) const {
  for (const QString& line : FMsgList) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (line.left(equals).compare(name, Qt::CaseInsensitive) == 0) {
      return line.mid(equals + 1);
    }
  }
  return {};
}

void TsmlMsgLangRes::ApplyLangFile(const TProfileFile& file) {
  const QString section = SectionName();
  for (QString& line : FMsgList) {
    const QString name = line.left(line.indexOf(QLatin1Char('=')));
    if (const auto value = LangValue(file, section, name)) {
      line = name + QLatin1Char('=') + *value;
    }
  }
}

}  // namespace vandrel::app
