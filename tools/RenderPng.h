// vandrel-pdf render FILE OUT.png: a rendered page as an 8-bit RGB PNG file.
#pragma once

#include <string>

#include "TvdPixelBuffer.h"

// Writes picture (premultiplied ARGB32, as pages are rendered: opaque) to path as RGB
// without an alpha channel. False when the file cannot be written.
bool WritePng(const vandrel::pdf::TvdPixelBuffer& picture, const std::string& path);
