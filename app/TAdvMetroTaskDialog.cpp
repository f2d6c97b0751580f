/*
 * Builds the whole dialog in the constructor as one column filled from top to bottom, so the order
 * of the addLabel calls is the order on screen. The dialog is the parent of its labels, line and
 * buttons and deletes them with itself; the texts are set once and not touched again.
 */
#include "TAdvMetroTaskDialog.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "TWidgetKit.h"

namespace vandrel::app {

TAdvMetroTaskDialog::TAdvMetroTaskDialog(const QString& instruction,
                                         const QString& content,
                                         const QString& footer,
                                         QWidget* parent)
    : QDialog(parent) {
  QVBoxLayout* layout = MakeDialogColumn(*this, QStringLiteral("AdvMetroTaskDialogError"));

  const auto addLabel = [&](const QString& text, const QString& name, const QString& style) {
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setWordWrap(true);
    // Plain text keeps Qt from reading markup in a message: "<b>x</b>" appears as typed.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    layout->addWidget(label);
    return label;
  };
  addLabel(instruction, QStringLiteral("Instruction"),
           QStringLiteral("color: #1f6fb2; font-size: 17px; font-weight: 600;"));
  addLabel(content, QStringLiteral("Content"), QStringLiteral("color: #232f3b;"));
  // An empty footer drops the dividing line together with its label.
  if (!footer.isEmpty()) {
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #d3dbe4;"));
    layout->addWidget(line);
    addLabel(footer, QStringLiteral("Footer"), QStringLiteral("color: #63707d;"));
  }
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  ok->setMinimumWidth(96);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

}  // namespace vandrel::app
