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

std::string ExportTiff(const std::string& In,
                       const std::string& Out,
                       int Dpi,
                       const std::string& Range,
                       const std::string& Password,
                       const std::function<bool()>& KeepGoing) {
  try {
    TvdPDFDocument doc;
    if (!doc.LoadFromFile(In, Password)) {
      return "Encrypted PDF: Password required for loading";
    }
    const std::filesystem::path out = std::filesystem::absolute(Out);
    bool stopped = false;
    // The first page's name is the file's name: it becomes the one asked for.
    doc.OnSaving = [&](TvdExProPDFDocument&, std::string& name, bool& keepOn, bool&) {
      name = out.filename().string();
      if (KeepGoing && !KeepGoing()) {
        keepOn = false;
        stopped = true;
      }
    };
    const TvdImageProperties properties{Dpi, Dpi};
    doc.SaveAsImage(Range, TvdImageType::itMultiPageTIFF, out.parent_path().string(), "",
                    &properties);
    return stopped ? "Stopped" : "";
  } catch (const std::exception& e) {
    return e.what();
  }
}

int RenderTiff(const std::string& In,
               const std::string& Out,
               int Dpi,
               const std::string& Range,
               const std::string& Password) {
  const std::string error = ExportTiff(In, Out, Dpi, Range, Password);
  if (error.empty()) {
    return 0;
  }
  std::fprintf(stderr, "%s\n", error.c_str());
  return 1;
}
