/*
 * Accepts dragged files and reports the local ones through FilesDropped, while the button is left
 * for the owner to connect through Button(). A drag first passes dragEnterEvent, which must accept
 * it before Qt delivers the drop to dropEvent. The zone and its icon paint themselves, and the
 * constructor lays out the icon, labels and button on top of the zone.
 */
#include "TDropZone.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "TTheme.h"

namespace vandrel::app {

namespace {

// A page with a folded corner and an arrow into it: "put a file here".
class TDropIcon : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Centred across the widget: at a width of 200 it runs from x 78 to 122, and from y 4 to 60
    // within the fixed height of 64.
    const QRectF r(width() / 2.0 - 22, 4, 44, 56);
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - 14, r.top());
    page.lineTo(r.right(), r.top() + 14);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.fillPath(page, QColor(0xe8, 0xf1, 0xfa));
    p.setPen(QPen(TTheme::Accent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(page);
    // These two strokes turn the corner cut 14 pixels deep into a fold.
    p.drawLine(QPointF(r.right() - 14, r.top()), QPointF(r.right() - 14, r.top() + 14));
    p.drawLine(QPointF(r.right() - 14, r.top() + 14), QPointF(r.right(), r.top() + 14));
    const qreal cx = r.center().x();
    // The shaft runs from y 22 to 48; the strokes of the head start 9 pixels above and beside its
    // tip.
    p.drawLine(QPointF(cx, r.top() + 18), QPointF(cx, r.bottom() - 12));
    p.drawLine(QPointF(cx - 9, r.bottom() - 21), QPointF(cx, r.bottom() - 12));
    p.drawLine(QPointF(cx + 9, r.bottom() - 21), QPointF(cx, r.bottom() - 12));
  }
};

}  // namespace

TDropZone::TDropZone(const QString& name,
                     const QString& prefix,
                     const QString& buttonName,
                     QWidget* parent)
    : QFrame(parent) {
  setObjectName(name);
  setAcceptDrops(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 24);
  layout->setSpacing(8);
  // Equal stretches here and at the end keep the content in the middle of a taller zone.
  layout->addStretch(1);
  auto* icon = new TDropIcon(this);
  // A bare QWidget has no size hint, so the layout needs a height from here.
  icon->setFixedHeight(64);
  layout->addWidget(icon);

  auto* drag = new QLabel(QStringLiteral("Drag & Drop"), this);
  drag->setObjectName(QStringLiteral("RzLabel") + prefix + QStringLiteral("Drag"));
  drag->setAlignment(Qt::AlignCenter);
  drag->setStyleSheet(QStringLiteral("color: #232f3b; font-size: 17px; font-weight: 600;"));
  layout->addWidget(drag);
  auto* orLabel = new QLabel(QStringLiteral("oder"), this);
  orLabel->setObjectName(QStringLiteral("RzLabel") + prefix + QStringLiteral("Or"));
  orLabel->setAlignment(Qt::AlignCenter);
  orLabel->setStyleSheet(QStringLiteral("color: #63707d;"));
  layout->addWidget(orLabel);

  FButton = new QPushButton(QStringLiteral("Datei auswählen"), this);
  FButton->setObjectName(buttonName);
  FButton->setCursor(Qt::PointingHandCursor);
  FButton->setMinimumSize(200, 36);
  FButton->setStyleSheet(QStringLiteral(
      "QPushButton { border: none; border-radius: 6px; background: #1f6fb2; color: white;"
      " font-weight: 600; padding: 0 18px; }"
      "QPushButton:hover { background: #2a80c8; }"
      "QPushButton:pressed { background: #185c94; }"
      "QPushButton:focus { outline: none; border: 2px solid #9cc3e6; }"));
  layout->addWidget(FButton, 0, Qt::AlignHCenter);
  layout->addStretch(1);
}

// Takes a drag with URLs of any kind; whether they are local files is checked at the drop.
void TDropZone::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
  }
}

void TDropZone::dropEvent(QDropEvent* event) {
  QStringList files;
  for (const QUrl& url : event->mimeData()->urls()) {
    // Two files and a web link give a list of two.
    if (url.isLocalFile()) {
      files.append(url.toLocalFile());
    }
  }
  event->acceptProposedAction();
  // Receivers can rely on at least one path in the list.
  if (!files.isEmpty()) {
    emit FilesDropped(files);
  }
}

void TDropZone::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The 1.5 pixel pen reaches 0.75 past the rectangle; the inset of 1 keeps the outline from being
  // clipped.
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  p.setBrush(QColor(0xf7, 0xfa, 0xfc));
  p.setPen(QPen(QColor(0x9c, 0xb3, 0xc9), 1.5, Qt::DashLine));
  p.drawRoundedRect(r, 10, 10);
}

}  // namespace vandrel::app
