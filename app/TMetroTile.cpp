#include "TMetroTile.h"

#include <QPainter>
#include <QPainterPath>

#include "TTheme.h"

namespace vandrel::app {

TMetroTile::TMetroTile(const QString& caption, QWidget* parent)
    : QAbstractButton(parent), FColor(TTheme::Accent) {
  setText(caption);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
}

void TMetroTile::SetColor(const QColor& color) {
  FColor = color;
  update();
}

void TMetroTile::SetSecondary(bool secondary) {
  FSecondary = secondary;
  update();
}

QSize TMetroTile::sizeHint() const { return {200, 56}; }

void TMetroTile::enterEvent(QEnterEvent* event) {
  FHover = true;
  update();
  QAbstractButton::enterEvent(event);
}

void TMetroTile::leaveEvent(QEvent* event) {
  FHover = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void TMetroTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.addRoundedRect(r, 8, 8);

  QColor fill = FColor;
  QColor textColor = Qt::white;
  if (!isEnabled()) {
    fill = TTheme::Disabled;
    textColor = TTheme::DisabledText;
  } else if (isDown()) {
    fill = FColor.darker(115);
  } else if (FHover) {
    fill = FColor.lighter(112);
  }

  if (FSecondary && isEnabled()) {
    p.fillPath(path, FHover ? TTheme::SecondaryHover : QColor(Qt::white));
    p.setPen(QPen(TTheme::Border, 1));
    p.drawPath(path);
    textColor = TTheme::Text;
  } else {
    p.fillPath(path, fill);
  }
  if (hasFocus()) {
    p.setPen(QPen(TTheme::Focus, 2));
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 7, 7);
  }

  QFont f = font();
  f.setPixelSize(15);
  f.setWeight(QFont::DemiBold);
  p.setFont(f);
  p.setPen(textColor);
  p.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignCenter | Qt::TextWordWrap, text());
}

}  // namespace vandrel::app
