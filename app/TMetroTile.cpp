#include "TMetroTile.h"

#include <QKeyEvent>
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

void TMetroTile::SetGlyph(TGlyph glyph) {
  FGlyph = glyph;
  update();
}

QSize TMetroTile::sizeHint() const {
  return {200, 56};
}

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

void TMetroTile::keyPressEvent(QKeyEvent* event) {
  // Enter presses the focused tile as Space does.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled() &&
      !event->isAutoRepeat()) {
    click();
    event->accept();
    return;
  }
  QAbstractButton::keyPressEvent(event);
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
    // On a white tile the ring is the accent colour, on a coloured one white.
    p.setPen(QPen(FSecondary ? TTheme::Accent : TTheme::Focus, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 6, 6);
  }

  QRect textRect = rect().adjusted(12, 0, -12, 0);
  QFont f = font();
  f.setPixelSize(15);
  if (FGlyph != TGlyph::None) {
    // Symbol in the upper half, caption below it.
    const QRectF g(width() / 2.0 - 34, height() / 2.0 - 78, 68, 84);
    p.setPen(QPen(textColor, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (FGlyph == TGlyph::Document) {
      QPainterPath page;
      page.moveTo(g.left() + 6, g.top());
      page.lineTo(g.right() - 20, g.top());
      page.lineTo(g.right() - 6, g.top() + 14);
      page.lineTo(g.right() - 6, g.bottom());
      page.lineTo(g.left() + 6, g.bottom());
      page.closeSubpath();
      p.drawPath(page);
      for (int i = 0; i < 4; ++i) {
        const qreal y = g.top() + 30 + i * 12;
        p.drawLine(QPointF(g.left() + 18, y), QPointF(g.right() - (i == 3 ? 30 : 18), y));
      }
    } else {
      const QRectF frame = g.adjusted(-6, 12, 6, -6);
      p.drawRoundedRect(frame, 6, 6);
      p.drawEllipse(QPointF(frame.left() + 20, frame.top() + 18), 7, 7);
      QPainterPath hills;
      hills.moveTo(frame.left() + 6, frame.bottom() - 8);
      hills.lineTo(frame.left() + 30, frame.top() + 34);
      hills.lineTo(frame.left() + 46, frame.bottom() - 24);
      hills.lineTo(frame.left() + 56, frame.top() + 42);
      hills.lineTo(frame.right() - 6, frame.bottom() - 8);
      p.drawPath(hills);
    }
    textRect = QRect(12, height() / 2 + 20, width() - 24, height() / 2 - 32);
    f.setPixelSize(19);
  }
  f.setWeight(QFont::DemiBold);
  p.setFont(f);
  p.setPen(textColor);
  p.drawText(textRect,
             (FGlyph == TGlyph::None ? Qt::AlignCenter : Qt::AlignHCenter | Qt::AlignTop) |
                 Qt::TextWordWrap,
             text());
}

}  // namespace vandrel::app
