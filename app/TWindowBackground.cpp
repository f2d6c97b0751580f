#include "TWindowBackground.h"

#include <QImage>
#include <QPainter>

#include "TTheme.h"

namespace vandrel::app {

namespace {

// The key's pixels lie outside the rounded corners. Each takes the colour that the
// window has in its column just inside the corners, above or below the middle, so
// that a smoothed edge blends window with window.
QPixmap withoutKey(const QImage& source, int cornerRows) {
  QImage picture = source.convertToFormat(QImage::Format_RGB32);
  const QRgb key = TTheme::ColourKey.rgb();
  const int h = picture.height();
  for (int y = 0; y < h; ++y) {
    const int inside = y < h / 2 ? cornerRows : h - 1 - cornerRows;
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    const auto* fill = reinterpret_cast<const QRgb*>(picture.constScanLine(inside));
    for (int x = 0; x < picture.width(); ++x) {
      if (row[x] == key) {
        row[x] = fill[x];
      }
    }
  }
  return QPixmap::fromImage(picture);
}

constexpr int CornerRows = 16;  // a little more than the corners' radius at 1x

}  // namespace

TWindowBackground::TWindowBackground(const QString& picture, const QString& picture2x) {
  const QImage image(picture);
  if (image.isNull()) {
    return;
  }
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  // createMaskFromColor marks the matching pixels with bit 1, which QBitmap::fromImage
  // reads as white, that is clear: the colour key falls out.
  FMask = QBitmap::fromImage(rgb.createMaskFromColor(TTheme::ColourKey.rgb(), Qt::MaskInColor));
  FPicture = withoutKey(rgb, CornerRows);
  const QImage image2x(picture2x);
  if (!image2x.isNull()) {
    FPicture2x = withoutKey(image2x, 2 * CornerRows);
    FPicture2x.setDevicePixelRatio(2.0);
  }
}

void TWindowBackground::Paint(QPainter& painter, qreal devicePixelRatio) const {
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(0, 0, devicePixelRatio > 1.0 && !FPicture2x.isNull() ? FPicture2x : FPicture);
}

QPixmap ScaledPicture(const QString& picture, const QString& picture2x, qreal devicePixelRatio) {
  if (devicePixelRatio > 1.0) {
    QPixmap sharp(picture2x);
    if (!sharp.isNull()) {
      sharp.setDevicePixelRatio(2.0);
      return sharp;
    }
  }
  return QPixmap(picture);
}

}  // namespace vandrel::app
