#include "TGaugeCircle.h"

#include <QPainter>

#include <algorithm>

#include "TTheme.h"

namespace vandrel::app {

TGaugeCircle::TGaugeCircle(QWidget* parent) : QWidget(parent) {}

void TGaugeCircle::SetProgress(int position, const QString& text) {
  FPosition = std::clamp(position, 0, 100);
  FText = text;
  update();
}

void TGaugeCircle::SetCard(const QColor& background, int circleSide) {
  FBackground = background;
  FCircleSide = circleSide;
  update();
}

void TGaugeCircle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (FBackground.isValid()) {
    p.setPen(QPen(TTheme::Border, 1));
    p.setBrush(FBackground);
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setBrush(Qt::NoBrush);
  }
  int side = std::min(width(), height());
  if (FCircleSide > 0) {
    side = std::min(side, FCircleSide);
  }
  const qreal ring = side / 14.0;
  const QRectF box((width() - side) / 2.0 + ring, (height() - side) / 2.0 + ring,
                   side - 2 * ring, side - 2 * ring);

  p.setPen(QPen(TTheme::Track, ring, Qt::SolidLine, Qt::FlatCap));
  p.drawEllipse(box);
  if (FPosition > 0) {
    p.setPen(QPen(TTheme::Accent, ring, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in 1/16 degree, counter-clockwise from three o'clock.
    p.drawArc(box, 90 * 16, -FPosition * 360 * 16 / 100);
  }

  QFont f = font();
  f.setPixelSize(std::max(12, side / 5));
  f.setWeight(QFont::Light);
  p.setFont(f);
  p.setPen(TTheme::Text);
  p.drawText(QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side), Qt::AlignCenter,
             FText);
}

}  // namespace vandrel::app
