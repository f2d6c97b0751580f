#include "TWidgetKit.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "TMetroTile.h"

namespace vandrel::app {

namespace {
constexpr int kContentRight = 32 + 714 - 1;  // right edge of a step's content
}  // namespace

QPushButton* MakeResetLink(QWidget* parent, const QString& name) {
  auto* link = new QPushButton(QStringLiteral("Zurücksetzen"), parent);
  link->setObjectName(name);
  link->setFlat(true);
  link->setCursor(Qt::PointingHandCursor);
  link->setStyleSheet(
      QStringLiteral("QPushButton { border: none; color: #1f6fb2; text-decoration: underline;"
                     " text-align: right; padding: 0; }"
                     "QPushButton:hover { color: #2a80c8; }"
                     "QPushButton:focus { outline: none; color: #185c94; }"));
  link->setGeometry(kContentRight - 220, 70, 221, 22);
  link->hide();
  return link;
}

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

QString QtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  if (parts.size() < 2) {
    return filter;
  }
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // The name may already list its patterns; Qt reads the last parenthesis.
    entries.append(parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')'));
  }
  return entries.join(QStringLiteral(";;"));
}

QToolButton* MakeIconButton(QWidget* parent, const QString& name, const QString& symbol) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(symbol);
  button->setProperty("vandrelSymbol", true);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral(
      "QToolButton { border: 1px solid #d3dbe4; border-radius: 6px; background: white;"
      " color: #232f3b; font-size: 16px; }"
      "QToolButton:hover { background: #f1f5f9; }"
      "QToolButton:pressed { background: #e3e9ef; }"));
  return button;
}

QVBoxLayout* MakeDialogColumn(QDialog& dialog, const QString& name) {
  dialog.setObjectName(name);
  dialog.setWindowTitle(QStringLiteral("Vandrel"));
  dialog.setModal(true);
  dialog.setMinimumWidth(420);
  dialog.setMaximumWidth(560);
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(10);
  return layout;
}

}  // namespace vandrel::app
