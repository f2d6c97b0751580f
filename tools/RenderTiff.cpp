#include "RenderTiff.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "TvdExProPDFDocument.h"

using namespace vandrel::pdf;

bool IsTiffName(const std::string& Out) {
  std::string ext = std::filesystem::path(Out).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".tif" || ext == ".tiff";
}

int RenderTiff(const std::string& In,
               const std::string& Out,
               int Dpi,
               const std::string& Range,
               const std::string& Password) {
  try {
    TvdPDFDocument doc;
    if (!doc.LoadFromFile(In, Password)) {
      std::fputs("Encrypted PDF: Password required for loading\n", stderr);
      return 1;
    }
    const std::filesystem::path out = std::filesystem::absolute(Out);
    // The first page's name is the file's name: it becomes the one asked for.
    doc.OnSaving = [&out](TvdExProPDFDocument&, std::string& name, bool&, bool&) {
      name = out.filename().string();
    };
    const TvdImageProperties properties{Dpi, Dpi};
    doc.SaveAsImage(Range, TvdImageType::itMultiPageTIFF, out.parent_path().string(), "",
                    &properties);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
