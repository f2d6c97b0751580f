// Paints the window's artwork: the background picture (whose colour-key pixels
// give the borderless window its rounded shape) and the maker's logo, each also at
// twice the size for scaled screens (name@2x.png), and the desktop icon in the
// sizes of the hicolor theme (icons/<N>x<N>/apps/vandrel.png).
// Run: make_artwork <output folder>   (needs a Qt platform, e.g. QT_QPA_PLATFORM=offscreen)
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

const QColor ColourKey(0xff, 0x00, 0xd8);
const QColor HeaderLeft(0x15, 0x33, 0x52);
const QColor HeaderRight(0x1f, 0x6f, 0xb2);
const QColor Body(0xee, 0xf2, 0xf6);
const QColor Card(0xff, 0xff, 0xff);
const QColor CardBorder(0xdc, 0xe3, 0xea);

constexpr int Width = 800;
constexpr int Height = 600;
constexpr int Radius = 14;
constexpr int HeaderHeight = 48;
const QRectF CardRect(11, 52, 778, 503);

QFont font(int pixels, QFont::Weight weight) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(pixels);
  f.setWeight(weight);
  return f;
}

// A page with lines of text and a scanning beam: the program's mark.
void drawMark(QPainter& p, QRectF box, const QColor& ink) {
  p.save();
  p.setPen(QPen(ink, 2));
  p.setBrush(Qt::NoBrush);
  const QRectF page = box.adjusted(4, 1, -4, -1);
  p.drawRoundedRect(page, 3, 3);
  p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 3; ++i) {
    const qreal y = page.top() + 7 + i * 5.5;
    p.drawLine(QPointF(page.left() + 5, y), QPointF(page.right() - (i == 2 ? 9 : 5), y));
  }
  p.setPen(QPen(QColor(0x7f, 0xd3, 0xff), 2.5, Qt::SolidLine, Qt::RoundCap));
  const qreal beam = page.bottom() - 6;
  p.drawLine(QPointF(box.left(), beam), QPointF(box.right(), beam));
  p.restore();
}

QImage background(int scale) {
  QImage img(Width * scale, Height * scale, QImage::Format_RGB32);
  img.fill(ColourKey);

  QPainter p(&img);
  p.scale(scale, scale);
  // The outline and everything that touches it (the header's top corners) are
  // painted without antialiasing: a blended edge pixel would be neither colour key
  // nor window and show as a purple fringe.
  QPainterPath shape;
  shape.addRoundedRect(QRectF(0, 0, Width, Height), Radius, Radius);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillPath(shape, Body);
  QLinearGradient header(0, 0, Width, 0);
  header.setColorAt(0, HeaderLeft);
  header.setColorAt(1, HeaderRight);
  QPainterPath headerArea;
  headerArea.addRect(QRectF(0, 0, Width, HeaderHeight));
  p.fillPath(shape.intersected(headerArea), header);
  p.setClipPath(shape);
  p.setRenderHint(QPainter::Antialiasing, true);

  drawMark(p, QRectF(20, 11, 26, 26), Qt::white);
  p.setPen(Qt::white);
  p.setFont(font(19, QFont::DemiBold));
  p.drawText(QRectF(56, 0, 200, HeaderHeight), Qt::AlignVCenter | Qt::AlignLeft,
             QStringLiteral("Vandrel"));

  // A soft shadow under the card, then the card itself.
  for (int i = 1; i <= 4; ++i) {
    QPainterPath shadow;
    shadow.addRoundedRect(CardRect.adjusted(-i + 1, -i + 2, i - 1, i), 10 + i, 10 + i);
    p.fillPath(shadow, QColor(0x1a, 0x2b, 0x3c, 10));
  }
  QPainterPath card;
  card.addRoundedRect(CardRect.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
  p.fillPath(card, Card);
  p.setPen(QPen(CardBorder, 1));
  p.drawPath(card);
  p.end();
  return img;
}

QImage logo(int scale) {
  QImage img(120 * scale, 30 * scale, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.scale(scale, scale);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(0x7b, 0x87, 0x94);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  // Two overlapping rings: the maker's mark.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(ink, 2));
  p.drawEllipse(QRectF(12, 8, 14, 14));
  p.drawEllipse(QRectF(20, 8, 14, 14));
  p.setFont(font(13, QFont::DemiBold));
  p.drawText(QRectF(40, 0, 80, 30), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("mirekon"));
  p.end();
  return img;
}

// The desktop icon: the mark on the header's colours, drawn for one square size.
QImage icon(int size) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 32.0, size / 32.0);
  QLinearGradient header(0, 0, 32, 32);
  header.setColorAt(0, HeaderLeft);
  header.setColorAt(1, HeaderRight);
  QPainterPath tile;
  tile.addRoundedRect(QRectF(0, 0, 32, 32), 6, 6);
  p.fillPath(tile, header);
  drawMark(p, QRectF(3, 3, 26, 26), Qt::white);
  p.end();
  return img;
}

// The icon sizes of the hicolor theme that desktops look for first.
constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_artwork <output folder>\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  bool ok = background(1).save(out + QStringLiteral("/background.png")) &&
            background(2).save(out + QStringLiteral("/background@2x.png")) &&
            logo(1).save(out + QStringLiteral("/logo.png")) &&
            logo(2).save(out + QStringLiteral("/logo@2x.png"));
  for (const int size : IconSizes) {
    const QString folder = out + QStringLiteral("/icons/%1x%1/apps").arg(size);
    ok = ok && QDir().mkpath(folder) && icon(size).save(folder + QStringLiteral("/vandrel.png"));
  }
  return ok ? 0 : 1;
}
