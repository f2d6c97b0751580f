#include "TvdCustomPDFDocument.h"

#include <filesystem>
#include <iterator>
#include <vector>

#include "TvdFileStream.h"
#include "TvdMemoryStream.h"
#include "TvdPDDocument.h"
#include "TvdPDExceptions.h"
#include "TvdPDFExceptions.h"
#include "TvdPageGeometry.h"

namespace vandrel::pdf {

TvdCustomPDFDocument::TvdCustomPDFDocument() : FPDDoc(std::make_unique<TvdPDDocument>()) {}

TvdCustomPDFDocument::~TvdCustomPDFDocument() = default;

bool TvdCustomPDFDocument::LoadFromFile(const std::string& FileName, const std::string& Password) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(FileName, ec)) {
    throw EFileNotFound();
  }
  Reset();
  auto file = TvdPlatformFile::Open(FileName);
  auto open = [&file]() { return std::make_unique<TvdFileStream>(file, 0, 0, false); };
  if (!Load(open, Password)) {
    return false;
  }
  FFilename = FileName;
  return true;
}

bool TvdCustomPDFDocument::LoadFromStream(std::istream& Stream, const std::string& Password) {
  Reset();
  auto bytes = std::make_shared<TvdMemoryStream::Bytes>(std::istreambuf_iterator<char>(Stream),
                                                        std::istreambuf_iterator<char>());
  std::shared_ptr<const TvdMemoryStream::Bytes> shared = bytes;
  auto open = [&shared]() { return std::make_unique<TvdMemoryStream>(shared); };
  return Load(open, Password);
}

bool TvdCustomPDFDocument::Load(const std::function<std::unique_ptr<TvdBaseStream>()>& Open,
                                const std::string& Password) {
  std::string password = Password;
  for (;;) {
    FPDDoc->SetPassword(password);
    auto stream = Open();
    const auto size = static_cast<int64_t>(stream->GetSize());
    try {
      FPDDoc->LoadDocument(std::move(stream));
    } catch (const EPDFProcessor& e) {
      const bool required = dynamic_cast<const ExPasswordRequired*>(&e) != nullptr;
      if (!required && dynamic_cast<const ExInvalidPassword*>(&e) == nullptr) {
        throw;
      }
      if (!OnPassword) {
        FPDDoc->SetPassword({});
        if (!required) {
          throw;  // the caller's own password is wrong
        }
        return false;
      }
      bool proceed = true;
      OnPassword(*this, password, proceed);
      if (!proceed) {
        FPDDoc->SetPassword({});
        return false;
      }
      continue;
    }
    FIsEncrypted = FPDDoc->GetIsEncrypted();
    FFileSize = size;
    FIsLoaded = true;
    return true;
  }
}

void TvdCustomPDFDocument::SetFileName(const std::string& Value) {
  if (Value.empty()) {
    FFilename.clear();
    return;
  }
  LoadFromFile(Value);
}

void TvdCustomPDFDocument::Reset() {
  FPDDoc = std::make_unique<TvdPDDocument>();
  FFilename.clear();
  FIsLoaded = false;
  FIsEncrypted = false;
  FFileSize = 0;
}

int64_t TvdCustomPDFDocument::GetPageCount() const {
  if (!FIsLoaded || FPDDoc->GetCatalog() == nullptr) {
    return 0;
  }
  return static_cast<int64_t>(FPDDoc->GetCatalog()->GetPageTree()->GetFoundCount());
}

TvdPDPage& TvdCustomPDFDocument::GetPage(int64_t PageNo) const {
  TvdPDPage* page = PageNo >= 1 && PageNo <= GetPageCount() ? FPDDoc->GetPage(PageNo) : nullptr;
  if (page == nullptr) {
    throw EInvalidPageError::Number(PageNo);
  }
  return *page;
}

std::pair<double, double> TvdCustomPDFDocument::GetPageSize(int64_t PageNo,
                                                            TvdMeasurementUnit MMUnit) const {
  const TvdPageGeometry g = TvdPageGeometry::Of(GetPage(PageNo));
  double scale = 1;
  switch (MMUnit) {
    case TvdMeasurementUnit::muPixels:
      scale = FScreenPixelsPerInch / 72;
      break;
    case TvdMeasurementUnit::muPoints:
      break;
    case TvdMeasurementUnit::muInches:
      scale = 1.0 / 72;
      break;
    case TvdMeasurementUnit::muMM:
      scale = 1 / 2.83464;
      break;
    case TvdMeasurementUnit::muTwips:
      scale = 1 / 0.05;
      break;
  }
  return {g.Width * scale, g.Height * scale};
}

}  // namespace vandrel::pdf
