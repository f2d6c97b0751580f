// Page rendering and page-image export over the loaded document.
//
// SaveAsImage writes the TIFF types: one file per page (itSinglePageTIFF) or one file
// with a frame per page (itMultiPageTIFF), each page rendered and written before the
// next is rendered. A page whose content is one scanned image covering it is exported
// at the scan's own resolution (at least the requested one, at most 600 dpi and 40
// megapixels); every other page at the requested resolution. A grey JPEG scan exported
// pixel for pixel is not rendered: its JPEG data becomes the frame (TvdScanJpeg.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "TvdCustomPDFDocument.h"
#include "TvdPageRasterizer.h"
#include "TvdScanResolution.h"

namespace vandrel::pdf {

class TvdExProPDFDocument : public TvdCustomPDFDocument {
 public:
  // Called before each page is written with the file name formed for it (no folder).
  // The handler may change FileName (the page is then written under that name in the
  // same folder) or clear Continue to stop the export at once; Skip is informational.
  using TvdOnSavingEvent = std::function<
      void(TvdExProPDFDocument& Sender, std::string& FileName, bool& Continue, bool& Skip)>;

  TvdExProPDFDocument();
  ~TvdExProPDFDocument() override;

  void Reset() override;

  // Exports the pages of aPageRange (see TvdPageRange.h; empty is every page) into
  // aLocation (the current folder when empty). Files are named as TvdExportFileName.h
  // says. Throws EInvalidPageError for a bad range, EPDFException for an image type that
  // is not a TIFF type, and whatever rendering or writing raises; files already finished
  // stay, a multi-page file stopped or failed halfway is not written at all.
  void SaveAsImage(std::string_view aPageRange,
                   TvdImageType aImagetype,
                   const std::string& aLocation,
                   const std::string& aFileNamePrefix,
                   const TvdImageProperties* aImageProperties = nullptr);

  // Page aPageNumber at that resolution (see TvdPageRasterizer).
  TvdPixelBuffer GetBitmap(int64_t aPageNumber, double axDPI, double ayDPI);
  // The resolution SaveAsImage uses for that page when asked for Requested.
  TvdExportResolution GetExportResolution(int64_t aPageNumber, TvdExportResolution Requested);

  // Replaces the page renderer (tests use a stand-in).
  void SetPageRasterizer(std::unique_ptr<TvdPageRasterizer> Rasterizer);

  TvdOnSavingEvent OnSaving;

 private:
  std::unique_ptr<TvdPageRasterizer> FRasterizer;
};

// The component the wizard uses.
class TvdPDFDocument final : public TvdExProPDFDocument {};

}  // namespace vandrel::pdf
