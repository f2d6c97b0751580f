// The window's background picture, kept at 1x and 2x so that it stays sharp on
// scaled screens. Its colour-key pixels give the borderless window its shape; for
// painting they take the colour of the window next to them, so that smoothing at
// the rounded edges never mixes the key colour in.
#pragma once

#include <QBitmap>
#include <QPixmap>

class QPainter;

namespace vandrel::app {

class TWindowBackground {
 public:
  // Reads the picture and its @2x twin from the given resource names; a missing
  // twin means the 1x picture is used at every scale.
  TWindowBackground(const QString& picture, const QString& picture2x);

  bool IsNull() const { return FPicture.isNull(); }
  // Set (opaque) where the window is; clear where the colour key is.
  QBitmap Mask() const { return FMask; }
  // Draws the picture for a screen of the given device pixel ratio.
  void Paint(QPainter& painter, qreal devicePixelRatio) const;

 private:
  QPixmap FPicture;
  QPixmap FPicture2x;
  QBitmap FMask;
};

// The sharper of a picture and its @2x twin for a screen of that ratio.
QPixmap ScaledPicture(const QString& picture, const QString& picture2x, qreal devicePixelRatio);

}  // namespace vandrel::app
