#include "TOnOffSlider.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "TTheme.h"

namespace vandrel::app {

namespace {
constexpr int TrackWidth = 46;
constexpr int TrackHeight = 24;
constexpr int StateWidth = 64;
}  // namespace

TOnOffSlider::TOnOffSlider(const QString& caption, QWidget* parent) : QAbstractButton(parent) {
  setText(caption);
  setCheckable(true);
  setChecked(true);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
}

void TOnOffSlider::SetStateCaptions(const QString& on, const QString& off) {
  FOn = on;
  FOff = off;
  update();
}

QSize TOnOffSlider::sizeHint() const {
  return {360, 34};
}

bool TOnOffSlider::hitButton(const QPoint& pos) const {
  return rect().contains(pos);
}

void TOnOffSlider::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
    const bool on = event->key() == Qt::Key_Right;
    if (on != isChecked()) {
      setChecked(on);
      emit clicked(on);
    }
    event->accept();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void TOnOffSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRect r = rect();
  const QRectF track(r.right() - TrackWidth - 1, (r.height() - TrackHeight) / 2.0, TrackWidth,
                     TrackHeight);

  if (hasFocus()) {
    p.setPen(QPen(TTheme::Accent, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  }

  p.setPen(isEnabled() ? TTheme::Text : TTheme::DisabledText);
  p.setFont(font());
  const QRect captionRect = r.adjusted(8, 0, -(TrackWidth + StateWidth + 8), 0);
  p.drawText(captionRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text());

  p.setPen(isChecked() ? TTheme::Accent : TTheme::MutedText);
  const QRect stateRect(int(track.left()) - StateWidth - 4, 0, StateWidth, r.height());
  p.drawText(stateRect, Qt::AlignVCenter | Qt::AlignRight, StateCaption());

  QPainterPath path;
  path.addRoundedRect(track, TrackHeight / 2.0, TrackHeight / 2.0);
  p.fillPath(path, isChecked() && isEnabled() ? TTheme::Accent : TTheme::Track);
  const qreal knob = TrackHeight - 6;
  const qreal x = isChecked() ? track.right() - 3 - knob : track.left() + 3;
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(x, track.top() + 3, knob, knob));
}

}  // namespace vandrel::app
