#include "TsmlFormLangRes.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include "TProfileFile.h"

namespace vandrel::app {

namespace {

bool isSymbolButton(const QObject* object) {
  return object->property("vandrelSymbol").toBool();
}

// Whether the object has the text property of that name.
bool hasTextProperty(const QObject* object, const QString& name, bool isForm) {
  if (name == QStringLiteral("Caption")) {
    if (isForm) {
      return true;
    }
    if (const auto* label = qobject_cast<const QLabel*>(object)) {
      return label->pixmap().isNull() && !isSymbolButton(object);
    }
    return qobject_cast<const QAbstractButton*>(object) != nullptr && !isSymbolButton(object);
  }
  if (name == QStringLiteral("Text")) {
    return qobject_cast<const QLineEdit*>(object) != nullptr;
  }
  if (name == QStringLiteral("Hint")) {
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget != nullptr && !widget->toolTip().isEmpty();
  }
  if (name == QStringLiteral("HeaderCaption")) {
    return qobject_cast<const QGroupBox*>(object) != nullptr;
  }
  return false;
}

void setTextProperty(QObject* object, const QString& name, const QString& value, bool isForm) {
  if (name == QStringLiteral("Caption")) {
    if (isForm) {
      static_cast<QWidget*>(object)->setWindowTitle(value);
    } else if (auto* label = qobject_cast<QLabel*>(object)) {
      label->setText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
      button->setText(value);
    }
  } else if (name == QStringLiteral("Text")) {
    qobject_cast<QLineEdit*>(object)->setText(value);
  } else if (name == QStringLiteral("Hint")) {
    qobject_cast<QWidget*>(object)->setToolTip(value);
  } else if (name == QStringLiteral("HeaderCaption")) {
    qobject_cast<QGroupBox*>(object)->setTitle(value);
  }
}

// Number of lines of a text-list property, or -1 when the object has none of that name.
int listLineCount(const QObject* object, const QString& name) {
  if (name == QStringLiteral("Items")) {
    if (const auto* list = qobject_cast<const QListWidget*>(object)) {
      return list->count();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(object)) {
      return combo->count();
    }
  } else if (name == QStringLiteral("Tabs")) {
    if (const auto* tabs = qobject_cast<const QTabWidget*>(object)) {
      return tabs->count();
    }
  }
  return -1;
}

void setListLine(QObject* object, const QString& name, int line, const QString& value) {
  if (name == QStringLiteral("Items")) {
    if (auto* list = qobject_cast<QListWidget*>(object)) {
      list->item(line)->setText(value);
    } else if (auto* combo = qobject_cast<QComboBox*>(object)) {
      combo->setItemText(line, value);
    }
  } else if (name == QStringLiteral("Tabs")) {
    qobject_cast<QTabWidget*>(object)->setTabText(line, value);
  }
}

bool isSkipped(const QObject* object, const QStringList& ignore) {
  const QString name = object->objectName();
  return name.isEmpty() || name.startsWith(QStringLiteral("qt_")) ||
         qobject_cast<const TsmlFormLangRes*>(object) != nullptr ||
         qobject_cast<const QTimer*>(object) != nullptr ||
         qobject_cast<const QAction*>(object) != nullptr ||
         qobject_cast<const QMenu*>(object) != nullptr || ignore.contains(name);
}

}  // namespace

TsmlFormLangRes::TsmlFormLangRes(QWidget* owner, QString programDir)
    : TsmlLangRes(owner, std::move(programDir)) {}

void TsmlFormLangRes::Walk(const TVisitor& visit) const {
  const auto visitObject = [&](QObject* object, const QString& componentName, bool isForm) {
    for (const QString& property : StringProperties) {
      if (isForm && IgnoreFormCaption && property == QStringLiteral("Caption")) {
        continue;
      }
      if (hasTextProperty(object, property, isForm)) {
        visit(object, property, -1, componentName + QLatin1Char('_') + property);
      }
    }
    for (const QString& property : StringsProperties) {
      const int lines = listLineCount(object, property);
      for (int i = 0; i < lines; ++i) {
        visit(object, property, i,
              componentName + QLatin1Char('_') + property + QLatin1Char('[') + QString::number(i) +
                  QLatin1Char(']'));
      }
    }
  };
  visitObject(m_Form, m_Form->objectName(), true);
  for (QObject* object : m_Form->findChildren<QObject*>()) {
    if (!isSkipped(object, IgnoreControls)) {
      visitObject(object, object->objectName(), false);
    }
  }
}

QStringList TsmlFormLangRes::TranslationKeys() const {
  QStringList keys;
  Walk([&](QObject*, const QString&, int, const QString& key) { keys.append(key); });
  return keys;
}

void TsmlFormLangRes::ApplyLangFile(const TProfileFile& file) {
  const QString section = SectionName();
  Walk([&](QObject* object, const QString& property, int line, const QString& key) {
    const auto value = LangValue(file, section, key);
    if (!value) {
      return;
    }
    if (line < 0) {
      setTextProperty(object, property, *value, object == m_Form);
    } else {
      setListLine(object, property, line, *value);
    }
  });
}

}  // namespace vandrel::app
