#include "TSaverFormats.h"

#include <array>

#include "zidir.h"

namespace vandrel::app {

namespace {

// Pictures go into the PDF at their own resolution and full quality.
constexpr std::array<TSaverOption, 3> PdfOptions{{{u"Saver/PDF/ImageLayer", u"0"},
                                                  {u"Saver/PDF/ImageDPI", u"0"},
                                                  {u"Saver/PDF/ImageQual", u"100"}}};
constexpr std::array<TSaverOption, 1> RtfOptions{{{u"Saver/RTF/ImageQual", u"100"}}};

}  // namespace

std::span<const TSaverOption> SaverFormatOptions(int format) {
  switch (format) {
    case ZIDIR_FORMAT_PDF:
    case ZIDIR_FORMAT_PDFA:
      return PdfOptions;
    case ZIDIR_FORMAT_RTF:
      return RtfOptions;
    default:
      return {};
  }
}

}  // namespace vandrel::app
