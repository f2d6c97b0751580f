#include "TvdExProPDFDocument.h"

#include <filesystem>

#include "TvdExportFileName.h"
#include "TvdPDFExceptions.h"
#include "TvdPageGeometry.h"
#include "TvdPageRange.h"
#include "TvdScanBits.h"
#include "TvdScanJpeg.h"
#include "TvdTiffProcessor.h"

namespace vandrel::pdf {

TvdExProPDFDocument::TvdExProPDFDocument() : FRasterizer(MakePageRasterizer()) {}

// The renderer may keep objects of the document: it lets go of them first.
TvdExProPDFDocument::~TvdExProPDFDocument() {
  FRasterizer.reset();
}

void TvdExProPDFDocument::Reset() {
  FRasterizer->DocumentClosed();
  TvdCustomPDFDocument::Reset();
}

void TvdExProPDFDocument::SetPageRasterizer(std::unique_ptr<TvdPageRasterizer> Rasterizer) {
  FRasterizer->DocumentClosed();
  FRasterizer = std::move(Rasterizer);
}

TvdPixelBuffer TvdExProPDFDocument::GetBitmap(int64_t aPageNumber, double axDPI, double ayDPI) {
  GetPage(aPageNumber);  // checks the number
  return FRasterizer->RenderPage(GetPDDocument(), aPageNumber, axDPI, ayDPI);
}

TvdExportResolution TvdExProPDFDocument::GetExportResolution(int64_t aPageNumber,
                                                             TvdExportResolution Requested) {
  TvdPDPage& page = GetPage(aPageNumber);
  return ChooseExportResolution(TvdPageGeometry::Of(page),
                                FindScanResolution(page, FindScanImage(page)), Requested);
}

void TvdExProPDFDocument::SaveAsImage(std::string_view aPageRange,
                                      TvdImageType aImagetype,
                                      const std::string& aLocation,
                                      const std::string& aFileNamePrefix,
                                      const TvdImageProperties* aImageProperties) {
  const bool multi = aImagetype == TvdImageType::itMultiPageTIFF;
  if (!multi && aImagetype != TvdImageType::itSinglePageTIFF) {
    throw EPDFException("Only TIFF page images are supported");
  }
  const TvdImageProperties properties = aImageProperties ? *aImageProperties : TvdImageProperties{};
  const TvdExportResolution requested{static_cast<double>(properties.FxDPI),
                                      static_cast<double>(properties.FyDPI)};
  const std::vector<int64_t> pages = ParsePageRange(aPageRange, GetPageCount());
  const std::filesystem::path location =
      aLocation.empty() ? std::filesystem::current_path() : std::filesystem::path(aLocation);
  const std::string base = ExportBaseName(GetFileName());

  std::unique_ptr<TvdTiffProcessor> file;  // the multi-page file, opened at its first page
  for (int64_t page : pages) {
    std::string name = ExportFileName(aImagetype, base, aFileNamePrefix, page);
    bool proceed = true;
    bool skip = false;
    if (OnSaving) {
      OnSaving(*this, name, proceed, skip);
    }
    if (!proceed) {
      return;  // an unfinished multi-page file is dropped with its processor
    }
    // The page's content is read once for both its resolution and its scan routes.
    TvdPDPage& pdPage = GetPage(page);
    const TvdPageGeometry geometry = TvdPageGeometry::Of(pdPage);
    const std::optional<TvdScanImage> scan = FindScanImage(pdPage);
    const TvdExportResolution dpi =
        ChooseExportResolution(geometry, FindScanResolution(pdPage, scan), requested);
    // A JPEG scan passes on its own data: no decoding here, and no second lossy
    // encoding when the recognised page is saved. A bilevel scan passes on its
    // decoded bits: drawing the page would give the same bits at many times the cost.
    const std::optional<TvdScanJpeg> jpeg =
        scan ? FindScanJpeg(*scan, geometry, dpi) : std::nullopt;
    const std::optional<TvdScanBits> bits =
        scan && !jpeg ? FindScanBits(*scan, geometry, dpi) : std::nullopt;
    const auto addPage = [&](TvdTiffProcessor& tiff) {
      if (jpeg) {
        tiff.AddJpegPage(*jpeg, dpi.hDpi, dpi.vDpi);
      } else if (bits) {
        tiff.AddBilevelPage(*bits, dpi.hDpi, dpi.vDpi);
      } else {
        tiff.AddPage(FRasterizer->RenderPage(GetPDDocument(), page, dpi.hDpi, dpi.vDpi), dpi.hDpi,
                     dpi.vDpi);
      }
    };
    if (!multi) {
      TvdTiffProcessor single((location / name).string());
      addPage(single);
      single.Commit();
      continue;
    }
    if (!file) {
      file = std::make_unique<TvdTiffProcessor>((location / name).string());
    }
    addPage(*file);
  }
  if (file) {
    file->Commit();
  }
}

}  // namespace vandrel::pdf
