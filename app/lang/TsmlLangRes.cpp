#include "TsmlLangRes.h"

#include <QWidget>
#include <stdexcept>

#include "TProfileFile.h"

namespace vandrel::app {

TsmlLangRes::TsmlLangRes(QWidget* owner, QString programDir)
    : QObject(owner), m_Form(owner), FProgramDir(std::move(programDir)) {
  if (owner == nullptr || !owner->isWindow()) {
    throw std::invalid_argument("Owner must be a Form or a DataModule!");
  }
  if (!FProgramDir.isEmpty() && !FProgramDir.endsWith(QLatin1Char('/'))) {
    FProgramDir += QLatin1Char('/');
  }
}

void TsmlLangRes::SetLangFileName(const QString& name) {
  m_FileName = FProgramDir + name;
  UpdateLangRes();
}

void TsmlLangRes::SetActive(bool active) {
  m_Active = active;
  UpdateLangRes();
}

void TsmlLangRes::SetIgnoreEmptyString(bool ignore) {
  m_IgnoreEmptyString = ignore;
  UpdateLangRes();
}

void TsmlLangRes::UpdateLangRes() {
  if (m_Active) {
    ApplyLangFile(TProfileFile::Load(m_FileName));
  }
}

QString TsmlLangRes::SectionName() const {
  return m_Form->objectName();
}

std::optional<QString> TsmlLangRes::LangValue(const TProfileFile& file,
                                              const QString& section,
                                              const QString& key) {
  std::optional<QString> value = file.ReadString(section, key);
  if (!value || value->isEmpty()) {
    return std::nullopt;
  }
  if (value->size() >= 2 && value->startsWith(QLatin1Char('<')) &&
      value->endsWith(QLatin1Char('>'))) {
    return value->mid(1, value->size() - 2);
  }
  return value;
}

}  // namespace vandrel::app
