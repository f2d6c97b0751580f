// vandrel-pdf render FILE OUT.png: a rendered page as an 8-bit PNG file.
#pragma once

#include <string>

#include "TvdPixelBuffer.h"

// Writes picture (premultiplied ARGB32, as pages are rendered: opaque) to path without
// an alpha channel: grey when every pixel is grey, else RGB, with its resolution in dpi
// recorded so that readers measure the page as it was drawn. False when the file cannot
// be written.
bool WritePng(const vandrel::pdf::TvdPixelBuffer& picture, double dpi, const std::string& path);
