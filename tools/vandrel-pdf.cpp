// vandrel-pdf: what the PDF file layer makes of a file.
//
//   vandrel-pdf info FILE            page count, version, encryption, then one line per
//                                    page with its media box, crop box and rotation
//   vandrel-pdf check FILE           fetches every object of the cross-reference table
//                                    and reports how many could not be read
//   vandrel-pdf stream FILE OBJNUM   writes the object's decoded stream data to stdout
//   vandrel-pdf render [--dpi N] [--pages RANGE] FILE OUT
//                                    draws pages as PNG pictures (N dpi, 100 by default);
//                                    "%d" in OUT becomes the page number, and OUT
//                                    without it takes a single page. OUT ending in .tif
//                                    or .tiff gets the pages as the wizard hands them to
//                                    the engine: one TIFF frame per page, scans at their
//                                    own resolution, other pages at N dpi
//
// Every command takes --password PW (UTF-8) for an encrypted file; without it the empty
// password is tried. A file that cannot be opened gives the layer's message on stderr
// ("Invalid password" for a wrong password) and exit status 1.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "RenderPng.h"
#include "RenderTiff.h"
#include "TvdPDDocument.h"
#include "TvdPDDocumentRenderer.h"
#include "TvdPDExceptions.h"
#include "TvdPDStream.h"
#include "TvdPageRange.h"

using namespace vandrel::pdf;

namespace {

int Usage() {
  std::fputs(
      "usage: vandrel-pdf info [--password PW] FILE\n"
      "       vandrel-pdf check [--password PW] FILE\n"
      "       vandrel-pdf stream [--password PW] FILE OBJNUM\n"
      "       vandrel-pdf render [--password PW] [--dpi N] [--pages RANGE] FILE OUT\n",
      stderr);
  return 2;
}

std::string Box(const std::optional<TvdPDRect>& r) {
  if (!r) {
    return "none";
  }
  // The array's own order is kept in the rectangle; print the corners in order.
  char buf[128];
  std::snprintf(buf, sizeof buf, "[%g %g %g %g]", std::min(r->Left(), r->Right()),
                std::min(r->Top(), r->Bottom()), std::max(r->Left(), r->Right()),
                std::max(r->Top(), r->Bottom()));
  return buf;
}

int Info(TvdPDDocument& doc) {
  int64_t count = doc.GetPageCount();
  std::printf("Pages: %lld\n", static_cast<long long>(count));
  std::printf("Version: 1.%d\n", doc.GetVersion());
  std::printf("Encrypted: %s\n", doc.GetIsEncrypted() ? "yes" : "no");
  // A Count beyond the pages in the tree repeats them cyclically; each page found is
  // listed once.
  auto found = static_cast<int64_t>(doc.GetCatalog()->GetPageTree()->GetFoundCount());
  for (int64_t i = 1; i <= std::min(count, found); ++i) {
    TvdPDPage* page = doc.GetPage(i);
    if (page == nullptr) {
      std::printf("Page %lld: missing\n", static_cast<long long>(i));
      continue;
    }
    auto media = page->GetMediaBox();
    auto crop = page->GetCropBox();
    std::printf("Page %lld: MediaBox %s CropBox %s Rotate %d\n", static_cast<long long>(i),
                Box(media).c_str(), Box(crop ? crop : media).c_str(), page->GetRotate());
  }
  return 0;
}

int Check(TvdPDDocument& doc) {
  TvdPDReader* reader = doc.GetBaseDoc()->GetReader();
  auto numbers = reader->GetXRef()->GetObjectNumbers();
  size_t unreadable = 0;
  std::vector<uint8_t> sink(65536);
  for (int32_t n : numbers) {
    auto obj = reader->Fetch(n);
    if (!obj) {
      ++unreadable;
      continue;
    }
    // Stream data is decoded as well, as a reader of the page would.
    if (auto* s = As<TvdPDStream>(obj.get())) {
      s->Reset();
      while (s->GetStream()->Read(sink) == sink.size()) {
      }
    }
  }
  std::printf("Objects: %zu\n", numbers.size());
  std::printf("Unreadable: %zu\n", unreadable);
  std::printf("Rebuilt: %s\n", reader->GetXRef()->GetIsRebuilt() ? "yes" : "no");
  return 0;
}

int Stream(TvdPDDocument& doc, const char* objArg) {
  char* end = nullptr;
  long num = std::strtol(objArg, &end, 10);
  if (end == objArg || *end != '\0' || num < 0 || num > INT32_MAX) {
    return Usage();
  }
  auto* s = As<TvdPDStream>(doc.GetBaseDoc()->GetObject(static_cast<int32_t>(num)));
  if (s == nullptr) {
    std::fprintf(stderr, "Object %ld is not a stream\n", num);
    return 1;
  }
  s->Reset();
  std::vector<uint8_t> buf(65536);
  for (size_t n; (n = s->GetStream()->Read(buf)) > 0;) {
    std::fwrite(buf.data(), 1, n, stdout);
  }
  return 0;
}

struct RenderArgs {
  double dpi = 100;
  std::string password;
  std::string pages;
  std::string file;
  std::string out;
};

std::optional<RenderArgs> ParseRenderArgs(int argc, char** argv) {
  RenderArgs args;
  std::vector<std::string> positional;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--dpi" || arg == "--pages" || arg == "--password") && i + 1 < argc) {
      const std::string value = argv[++i];
      if (arg == "--pages") {
        args.pages = value;
        continue;
      }
      if (arg == "--password") {
        args.password = value;
        continue;
      }
      char* end = nullptr;
      args.dpi = std::strtod(value.c_str(), &end);
      if (end == value.c_str() || *end != '\0' || !(args.dpi >= 1 && args.dpi <= 2400)) {
        return std::nullopt;
      }
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) {
    return std::nullopt;
  }
  args.file = positional[0];
  args.out = positional[1];
  return args;
}

int Render(const RenderArgs& args) {
  TvdPDDocument doc;
  doc.SetPassword(args.password);
  doc.LoadDocument(args.file);
  const std::vector<int64_t> pages = ParsePageRange(args.pages, doc.GetPageCount());
  const size_t placeholder = args.out.find("%d");
  if (placeholder == std::string::npos && pages.size() != 1) {
    std::fprintf(stderr, "OUT must contain %%d when more than one page is rendered\n");
    return 1;
  }
  TvdPDDocumentRenderer renderer(doc);
  for (int64_t page : pages) {
    std::string path = args.out;
    if (placeholder != std::string::npos) {
      path.replace(placeholder, 2, std::to_string(page));
    }
    std::optional<TvdPixelBuffer> picture = renderer.RenderPage(page, args.dpi, args.dpi);
    if (!picture || picture->Width <= 0 || !WritePng(*picture, args.dpi, path)) {
      std::fprintf(stderr, "Cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "render") {
    const std::optional<RenderArgs> args = ParseRenderArgs(argc, argv);
    if (!args) {
      return Usage();
    }
    if (IsTiffName(args->out)) {
      return RenderTiff(args->file, args->out, static_cast<int>(args->dpi), args->pages,
                        args->password);
    }
    try {
      return Render(*args);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
  }
  if (argc < 3) {
    return Usage();
  }
  const std::string command = argv[1];
  std::string password;
  std::vector<char*> positional;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--password" && i + 1 < argc) {
      password = argv[++i];
    } else {
      positional.push_back(argv[i]);
    }
  }
  if (!(command == "info" && positional.size() == 1) &&
      !(command == "check" && positional.size() == 1) &&
      !(command == "stream" && positional.size() == 2)) {
    return Usage();
  }
  try {
    TvdPDDocument doc;
    doc.SetPassword(password);
    doc.LoadDocument(positional[0]);
    if (command == "info") {
      return Info(doc);
    }
    if (command == "check") {
      return Check(doc);
    }
    return Stream(doc, positional[1]);
  } catch (const EPDFProcessor& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
