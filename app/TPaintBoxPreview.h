// The page picture of step 3: paints the preview bitmap at its top-left corner.
#pragma once

#include <QImage>
#include <QWidget>

namespace vandrel::app {

class TPaintBoxPreview : public QWidget {
  Q_OBJECT

 public:
  // Bitmap is the wizard's preview surface; it outlives this widget.
  TPaintBoxPreview(const QImage& Bitmap, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;  // PaintPreview

 private:
  const QImage& FBitmap;
};

}  // namespace vandrel::app
