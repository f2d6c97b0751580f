// The state that every step of the wizard shares. The main window holds it; the
// logic of each step works on it without needing the widgets.
#pragma once

#include <QImage>
#include <QString>

#include <memory>

#include "TMessageTable.h"
#include "TUpdateInfo.h"
#include "TZidirOCR.h"

namespace vandrel::app {

struct TWizardState {
  // Per-user data folder, with a trailing separator.
  QString AppDataDir;
  // The file handed to the engine: the chosen image or a TIFF made from a PDF.
  QString TmpFile;
  // The file the user chose.
  QString SourceFile;
  TUpdateInfo UpdInfo;
  // Source kind of the last completed first step: 0 none yet, 1 PDF, 2 image.
  int OCRMode = 0;
  // Which engine call the polling uses: 0 single page (Img_OCR), 1 all pages.
  int mode = 0;
  // Last engine result.
  int res = 0;
  TLangStrings LangStrings;
  std::unique_ptr<ocr::TZidirOCR> ZIDIR;
  int CfgObj = 0;
  int OcrObj = 0;
  int ImgObj = 0;
  int SvrObj = 0;
  int ScanObj = 0;
  // Drawing surface of the page preview.
  QImage bmp;
};

}  // namespace vandrel::app
