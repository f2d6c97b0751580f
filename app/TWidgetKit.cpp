#include "TWidgetKit.h"

#include <QLabel>
#include <QToolButton>

#include "TMetroTile.h"

namespace vandrel::app {

QLabel* MakeTitle(QWidget* parent, const QString& name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QFont f = label->font();
  f.setPixelSize(22);
  f.setWeight(QFont::DemiBold);
  label->setFont(f);
  label->setStyleSheet(QStringLiteral("color: #232f3b;"));
  label->setGeometry(32, 22, 714, 32);
  return label;
}

QLabel* MakeInfo(QWidget* parent, const QString& name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setStyleSheet(QStringLiteral("color: #63707d;"));
  label->setWordWrap(true);
  label->setGeometry(32, 56, 714, 30);
  return label;
}

TMetroTile* MakeTile(QWidget* parent, const QString& name, const QString& caption, int slot) {
  auto* tile = new TMetroTile(caption, parent);
  tile->setObjectName(name);
  constexpr int width = 220;
  constexpr int left = 32;
  constexpr int gap = (714 - 3 * width) / 2;
  tile->setGeometry(left + slot * (width + gap), 425, width, 52);
  // Cancel and Back are quiet; the step's action is the one coloured tile.
  tile->SetSecondary(slot < 2);
  return tile;
}

QToolButton* MakeIconButton(QWidget* parent, const QString& name, const QString& symbol) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(symbol);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral(
      "QToolButton { border: 1px solid #d3dbe4; border-radius: 6px; background: white;"
      " color: #232f3b; font-size: 16px; }"
      "QToolButton:hover { background: #f1f5f9; }"
      "QToolButton:pressed { background: #e3e9ef; }"));
  return button;
}

}  // namespace vandrel::app
