// Base of the language-resource components: which language file is applied, whether
// applying is active, and the owner whose name is the file's section. Setting the file
// name or any other property applies the file again while the component is active.
#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace vandrel::app {

class TProfileFile;

class TsmlLangRes : public QObject {
  Q_OBJECT

 public:
  // The owner must be a top-level window; anything else throws std::invalid_argument
  // with "Owner must be a Form or a DataModule!". Language files are looked up in
  // programDir.
  TsmlLangRes(QWidget* owner, QString programDir);

  QString FileName() const { return m_FileName; }
  // Stores programDir + name as the file and applies it.
  void SetLangFileName(const QString& name);
  bool Active() const { return m_Active; }
  void SetActive(bool active);
  bool IgnoreEmptyString() const { return m_IgnoreEmptyString; }
  void SetIgnoreEmptyString(bool ignore);
  // Write-back mode (keys missing from the file are added with the current text) is
  // not supported by this reader: it stays off.
  bool AutoCreateMode() const { return m_AutoCreateMode; }

  // Applies the file when active.
  void UpdateLangRes();

  // A value as the language files mean it: an empty value counts as absent, and a
  // value of two or more characters in "<" ">" loses those two characters.
  static std::optional<QString> LangValue(const TProfileFile& file,
                                          const QString& section,
                                          const QString& key);

 protected:
  virtual void ApplyLangFile(const TProfileFile& file) = 0;
  QWidget* m_Form;
  QString SectionName() const;

 private:
  QString FProgramDir;
  QString m_FileName = QStringLiteral("DefLang.ini");
  bool m_Active = true;
  bool m_IgnoreEmptyString = true;
  bool m_AutoCreateMode = false;
};

}  // namespace vandrel::app
