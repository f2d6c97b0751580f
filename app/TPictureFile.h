// Reads a picture file for the image step's view: every format Qt reads, and TIFF
// (first page) through libtiff, since scans most often come as TIFF.
#pragma once

#include <QImage>
#include <QString>

namespace vandrel::app {

// The picture, or a null image when the file cannot be shown. Pictures of more than
// 400 megapixels are refused rather than risking the memory.
QImage LoadPictureFile(const QString& fileName);
// The number of pages (frames) of a picture file; 1 when it cannot tell.
int PictureFilePageCount(const QString& fileName);

}  // namespace vandrel::app
