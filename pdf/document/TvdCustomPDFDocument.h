// The document component the wizard holds: loads a PDF file (or the bytes of one), asks
// for a password through OnPassword when the file needs one, and answers the page count
// and page sizes. Export of page images is added by TvdExProPDFDocument.
//
// Loading throws the file layer's EPDFProcessor errors and EFileNotFound; page numbers
// outside 1..GetPageCount() raise EInvalidPageError.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <utility>

#include "TvdImageProperties.h"

namespace vandrel::pdf {

class TvdBaseStream;
class TvdPDDocument;
class TvdPDPage;

class TvdCustomPDFDocument {
 public:
  // Asked when the file needs a password the document was not given, and again after
  // each password that does not open it. The handler sets Password (UTF-8) to the next
  // one to try, or clears Continue to give up (the load then answers false).
  using TvdOnPasswordEvent =
      std::function<void(TvdCustomPDFDocument& Sender, std::string& Password, bool& Continue)>;

  TvdCustomPDFDocument();
  virtual ~TvdCustomPDFDocument();
  TvdCustomPDFDocument(const TvdCustomPDFDocument&) = delete;
  TvdCustomPDFDocument& operator=(const TvdCustomPDFDocument&) = delete;

  // Opens the file read-only (it stays open while the document is loaded) and loads it.
  // False when a password is needed and none was found; throws on every other failure,
  // ExInvalidPassword among them when Password is wrong and there is no OnPassword.
  bool LoadFromFile(const std::string& FileName, const std::string& Password = {});
  // Loads a copy of the stream's remaining bytes.
  bool LoadFromStream(std::istream& Stream, const std::string& Password = {});
  // A non-empty value loads that file without password; an empty one only forgets the
  // file name (the document stays loaded).
  void SetFileName(const std::string& Value);
  const std::string& GetFileName() const { return FFilename; }
  // Unloads: the document, the file, the names and the password are dropped.
  virtual void Reset();

  bool GetIsLoaded() const { return FIsLoaded; }
  bool GetIsEncrypted() const { return FIsEncrypted; }
  int64_t GetFileSize() const { return FFileSize; }
  // The pages the page tree really holds (a Count that claims more is not believed); 0
  // when nothing is loaded.
  int64_t GetPageCount() const;
  // Width and height of the page's crop box (media box without one), swapped for pages
  // turned by 90 or 270 degrees, in the unit asked for. muPixels uses the screen
  // resolution set below (96 pixels per inch unless set).
  std::pair<double, double> GetPageSize(int64_t PageNo, TvdMeasurementUnit MMUnit) const;
  void SetScreenPixelsPerInch(double Value) { FScreenPixelsPerInch = Value; }

  TvdOnPasswordEvent OnPassword;

 protected:
  // Page PageNo of the loaded document; throws EInvalidPageError outside 1..count.
  TvdPDPage& GetPage(int64_t PageNo) const;
  TvdPDDocument& GetPDDocument() const { return *FPDDoc; }

 private:
  bool Load(const std::function<std::unique_ptr<TvdBaseStream>()>& Open,
            const std::string& Password);

  std::unique_ptr<TvdPDDocument> FPDDoc;
  std::string FFilename;
  bool FIsLoaded = false;
  bool FIsEncrypted = false;
  int64_t FFileSize = 0;
  double FScreenPixelsPerInch = 96;
};

}  // namespace vandrel::pdf
