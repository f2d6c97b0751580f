#include "TPasswordDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "TMetroTile.h"
#include "TWidgetKit.h"

namespace vandrel::app {

TPasswordDialog::TPasswordDialog(const QString& heading,
                                 const QString& prompt,
                                 const QString& confirmCaption,
                                 const QString& cancelCaption,
                                 QWidget* parent)
    : QDialog(parent) {
  QVBoxLayout* layout = MakeDialogColumn(*this, QStringLiteral("PasswordDialogPDF"));

  auto* title = new QLabel(heading, this);
  title->setObjectName(QStringLiteral("Instruction"));
  title->setTextFormat(Qt::PlainText);
  title->setStyleSheet(QStringLiteral("color: #1f6fb2; font-size: 17px; font-weight: 600;"));
  layout->addWidget(title);

  auto* label = new QLabel(prompt, this);
  label->setObjectName(QStringLiteral("Content"));
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(QStringLiteral("color: #232f3b;"));
  layout->addWidget(label);

  FEdit = new QLineEdit(this);
  FEdit->setObjectName(QStringLiteral("PasswordEdit"));
  // Password mode also keeps the text out of the clipboard, the undo history and
  // input-method prediction.
  FEdit->setEchoMode(QLineEdit::Password);
  FEdit->setAccessibleName(heading);
  FEdit->setMinimumHeight(34);
  FEdit->setStyleSheet(
      QStringLiteral("QLineEdit { border: 1px solid #d3dbe4; border-radius: 6px; padding: 0 8px;"
                     " color: #232f3b; background: white; }"
                     "QLineEdit:focus { border-color: #1f6fb2; }"));
  label->setBuddy(FEdit);
  layout->addWidget(FEdit);
  connect(FEdit, &QLineEdit::returnPressed, this, &QDialog::accept);

  layout->addSpacing(6);
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  row->addStretch(1);
  const auto addTile = [&](const QString& caption, const QString& name, bool secondary) {
    auto* tile = new TMetroTile(caption, this);
    tile->setObjectName(name);
    tile->SetSecondary(secondary);
    tile->setFixedSize(132, 40);
    row->addWidget(tile);
    return tile;
  };
  TMetroTile* cancel = addTile(cancelCaption, QStringLiteral("CancelTile"), true);
  TMetroTile* confirm = addTile(confirmCaption, QStringLiteral("ConfirmTile"), false);
  connect(cancel, &TMetroTile::clicked, this, &QDialog::reject);
  connect(confirm, &TMetroTile::clicked, this, &QDialog::accept);
  layout->addLayout(row);

  setTabOrder(FEdit, confirm);
  setTabOrder(confirm, cancel);
  FEdit->setFocus();
}

QString TPasswordDialog::Take() {
  QString password = FEdit->text();
  FEdit->clear();
  return password;
}

}  // namespace vandrel::app
