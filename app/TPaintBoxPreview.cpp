#include "TPaintBoxPreview.h"

#include <QPainter>

namespace vandrel::app {

TPaintBoxPreview::TPaintBoxPreview(const QImage& Bitmap, QWidget* parent)
    : QWidget(parent), FBitmap(Bitmap) {}

void TPaintBoxPreview::paintEvent(QPaintEvent*) {
  // An empty bitmap means there is no page with a size to show.
  if (FBitmap.isNull()) {
    return;
  }
  QPainter p(this);
  p.drawImage(0, 0, FBitmap);
}

}  // namespace vandrel::app
