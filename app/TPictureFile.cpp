#include "TPictureFile.h"

#include <tiffio.h>

#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <memory>

namespace vandrel::app {

namespace {

constexpr qint64 MaxPixels = 400LL * 1000 * 1000;

void quietTiff(const char*, const char*, va_list) {}

using TTiffFile = std::unique_ptr<TIFF, void (*)(TIFF*)>;

TTiffFile openTiff(const QString& fileName) {
  TIFFSetErrorHandler(quietTiff);
  TIFFSetWarningHandler(quietTiff);
  const QByteArray path = QFile::encodeName(fileName);
  return TTiffFile(TIFFOpen(path.constData(), "r"), TIFFClose);
}

QImage loadTiff(const QString& fileName) {
  const TTiffFile tiff = openTiff(fileName);
  if (!tiff) {
    return {};
  }
  uint32_t width = 0;
  uint32_t height = 0;
  if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 ||
      TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) != 1 || width == 0 || height == 0 ||
      width > 0x7fff || height > 0x7fff ||
      static_cast<qint64>(width) * static_cast<qint64>(height) > MaxPixels) {
    return {};
  }
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
  if (image.isNull()) {
    return {};
  }
  // libtiff delivers ABGR words in host order; Qt's ARGB32 wants ARGB.
  auto* raster = reinterpret_cast<uint32_t*>(image.bits());
  if (TIFFReadRGBAImageOriented(tiff.get(), width, height, raster, ORIENTATION_TOPLEFT, 0) != 1) {
    return {};
  }
  for (qsizetype i = 0, n = qsizetype(width) * height; i < n; ++i) {
    const uint32_t abgr = raster[i];
    raster[i] = qRgba(TIFFGetR(abgr), TIFFGetG(abgr), TIFFGetB(abgr), TIFFGetA(abgr));
  }
  return image;
}

}  // namespace

QImage LoadPictureFile(const QString& fileName) {
  QImageReader reader(fileName);
  reader.setAutoTransform(true);
  if (reader.canRead()) {
    const QSize size = reader.size();
    if (size.isValid() && static_cast<qint64>(size.width()) * size.height() > MaxPixels) {
      return {};
    }
    QImage image = reader.read();
    if (!image.isNull()) {
      return image;
    }
  }
  return loadTiff(fileName);
}

int PictureFilePageCount(const QString& fileName) {
  if (const TTiffFile tiff = openTiff(fileName)) {
    return std::max(1, static_cast<int>(TIFFNumberOfDirectories(tiff.get())));
  }
  return std::max(1, QImageReader(fileName).imageCount());
}

}  // namespace vandrel::app
