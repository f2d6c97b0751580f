// Writes page pictures into a TIFF file, one directory per page as each page arrives, so
// that no more than one page is ever held in memory. Each frame takes the lightest form
// that keeps every pixel: bilevel pages as CCITT G4, grey pages as 8-bit grey, others as
// 24-bit RGB (both Deflate-compressed), with the resolution tags set. A grey JPEG scan
// is written as it is, its JPEG stream the frame's one strip (JPEG compression).
//
// The file is written under a temporary name beside its final path and renamed only by
// Commit: a failed or abandoned export never leaves a half-written file under the name.
#pragma once

#include <string>

#include "TvdPixelBuffer.h"
#include "TvdScanBits.h"
#include "TvdScanJpeg.h"

struct tiff;

namespace vandrel::pdf {

class TvdTiffProcessor {
 public:
  // Creates the temporary file beside APath. Throws EImageWriteError when it cannot.
  explicit TvdTiffProcessor(std::string APath);
  // Without Commit, removes the temporary file.
  ~TvdTiffProcessor();
  TvdTiffProcessor(const TvdTiffProcessor&) = delete;
  TvdTiffProcessor& operator=(const TvdTiffProcessor&) = delete;

  // Appends APage (ARGB32, composited over white) as the next frame. Throws
  // EImageWriteError when the frame cannot be written.
  void AddPage(const TvdPixelBuffer& APage, double xDpi, double yDpi);
  // Appends AScan's JPEG data unchanged as the next frame; throws as AddPage.
  void AddJpegPage(const TvdScanJpeg& AScan, double xDpi, double yDpi);
  // Appends AScan's bits as the next frame, CCITT G4 coded; throws as AddPage.
  void AddBilevelPage(const TvdScanBits& AScan, double xDpi, double yDpi);
  // Finishes the file and moves it to its path, replacing what was there. Throws
  // EImageWriteError when that fails (the temporary file is then removed).
  void Commit();
  int GetPageCount() const { return FPages; }
  const std::string& GetPath() const { return FPath; }

 private:
  void Abandon();
  void SetFrameTags(int32_t Width, int32_t Height, double xDpi, double yDpi);
  void SetBilevelTags(int32_t Height);
  void WriteRow(uint8_t* Row, int32_t y);
  void FinishFrame();

  std::string FPath;
  std::string FTempPath;
  tiff* FTiff = nullptr;
  int FPages = 0;
};

}  // namespace vandrel::pdf
