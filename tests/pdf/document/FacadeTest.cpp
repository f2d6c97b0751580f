// The document facade: loading, page counts and sizes, page ranges, export file names,
// OnSaving, and the TIFF frames the export writes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "PdfBuilder.h"
#include "TiffFrames.h"
#include "TvdExProPDFDocument.h"
#include "TvdExportFileName.h"
#include "TvdPDDocument.h"
#include "TvdPDExceptions.h"
#include "TvdPDFExceptions.h"
#include "TvdPageGeometry.h"
#include "TvdPageRange.h"

using namespace vandrel::pdf;
using vandrel::pdf::testing::PdfBuilder;
using vandrel::pdf::testing::ReadTiffFrames;
namespace fs = std::filesystem;

namespace {

// Pages 3.. of a document whose page tree lists them in order; each body is a page
// dictionary's extra entries.
std::string MakePdf(const std::vector<std::string>& pageEntries, const std::string& count = "") {
  PdfBuilder b;
  b.Obj(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (size_t i = 0; i < pageEntries.size(); ++i) {
    kids += std::to_string(3 + i) + " 0 R ";
  }
  b.Obj(2, "<< /Type /Pages /Kids [" + kids + "] /Count " +
               (count.empty() ? std::to_string(pageEntries.size()) : count) +
               " /MediaBox [0 0 612 792] >>");
  for (size_t i = 0; i < pageEntries.size(); ++i) {
    b.Obj(static_cast<int>(3 + i), "<< /Type /Page /Parent 2 0 R " + pageEntries[i] + " >>");
  }
  b.ClassicXRef("/Size " + std::to_string(3 + pageEntries.size()) + " /Root 1 0 R");
  return b.Data();
}

// Paints page p in the grey 40 * p, so that frames can be told apart.
class GreyPageRasterizer final : public TvdPageRasterizer {
 public:
  TvdPixelBuffer RenderPage(TvdPDDocument& Doc,
                            int64_t PageNumber,
                            double hDpi,
                            double vDpi) override {
    auto g = TvdPageGeometry::Of(*Doc.GetPage(PageNumber));
    auto b = TvdPixelBuffer::Make(g.PixelWidth(hDpi), g.PixelHeight(vDpi),
                                  TvdPixelBuffer::Format::ARGB32Premultiplied);
    const auto grey = static_cast<uint32_t>(40 * PageNumber);
    const uint32_t pixel = 0xFF000000u | grey << 16 | grey << 8 | grey;
    for (int32_t y = 0; y < b.Height; ++y) {
      for (int32_t x = 0; x < b.Width; ++x) {
        std::memcpy(b.Row(y) + x * 4, &pixel, 4);
      }
    }
    return b;
  }
};

class Facade : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = fs::temp_directory_path() /
           ("vandrel-facade-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(FDir);
    fs::create_directories(FDir / "out");
  }
  void TearDown() override { fs::remove_all(FDir); }

  // Writes the PDF under name and loads it with the grey stand-in renderer.
  void Load(const std::string& name, const std::string& data) {
    std::ofstream(FDir / name, std::ios::binary) << data;
    ASSERT_TRUE(FDoc.LoadFromFile((FDir / name).string()));
    FDoc.SetPageRasterizer(std::make_unique<GreyPageRasterizer>());
  }
  std::vector<std::string> Written() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(FDir / "out")) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Out() const { return (FDir / "out").string(); }
  // Grey of each frame's first pixel, in frame order.
  std::vector<int> FrameGreys(const std::string& name) const {
    std::vector<int> greys;
    for (auto& f : ReadTiffFrames((FDir / "out" / name).string())) {
      greys.push_back(f.GreyAt(0, 0));
    }
    return greys;
  }

  fs::path FDir;
  TvdPDFDocument FDoc;
  const TvdImageProperties F100{100, 100};
};

}  // namespace

TEST(FacadeNames, FileNameTable) {
  using T = TvdImageType;
  struct Case {
    T type;
    std::string base, prefix;
    int64_t page;
    std::string name;
  };
  const Case cases[] = {
      {T::itSinglePageTIFF, "Scan", "", 1, "Scan_Page_1.tiff"},
      {T::itSinglePageTIFF, "Scan", "p", 12, "p_12.tiff"},
      {T::itSinglePageTIFF, "", "", 3, "Page_3.tiff"},
      {T::itMultiPageTIFF, "Scan", "", 4, "Scan.tiff"},
      {T::itMultiPageTIFF, "Scan", "p", 2, "p_2.tiff"},
      {T::itMultiPageTIFF, "", "", 2, "TEMP_2.tiff"},
      {T::itBitmap, "Scan", "", 1, "Scan_Page_1.bmp"},
      {T::itJPEG, "", "", 1, "Page_1.jpeg"},
      {T::itEMF, "Scan", "q", 5, "q_5.emf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExportFileName(c.type, c.base, c.prefix, c.page), c.name);
  }
  EXPECT_EQ(ExportBaseName("/some/where/My.PDF.pdf"), "My");
  EXPECT_EQ(ExportBaseName("report.pdf.backup.Pdf"), "report.backup");
  EXPECT_EQ(ExportBaseName(" Spaced .pdf"), "Spaced");
}

TEST(FacadeNames, PageRanges) {
  struct Case {
    std::string range;
    std::vector<int64_t> pages;  // empty: rejected with message
    std::string message;
  };
  const Case cases[] = {
      {"", {1, 2, 3, 4, 5}, ""},
      {"2-", {2, 3, 4, 5}, ""},
      {"-2", {1, 2}, ""},
      {"4,1-2 5", {4, 1, 2, 5}, ""},
      {"3-3", {3}, ""},
      {"0-3", {}, "Invalid page range (0-3)"},
      {"4-2", {}, "Invalid page range (4-2)"},
      {"7", {}, "Invalid page number (7)"},
      {"0", {}, "Invalid page number (0)"},
      {"2-9", {}, "Invalid page range (2-9)"},
      {"x", {}, "Invalid page range (x)"},
      {"1-2-3", {}, "Invalid page range (1-2-3)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    if (c.message.empty()) {
      EXPECT_EQ(ParsePageRange(c.range, 5), c.pages);
      continue;
    }
    try {
      ParsePageRange(c.range, 5);
      ADD_FAILURE() << "accepted";
    } catch (const EInvalidPageError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST_F(Facade, MultiPageFileHasOneFramePerPageInRangeOrder) {
  Load("My.PDF.pdf", MakePdf({"", "", "", "", ""}));
  EXPECT_EQ(FDoc.GetPageCount(), 5);
  std::vector<std::string> told;
  FDoc.OnSaving = [&](TvdExProPDFDocument&, std::string& name, bool&, bool&) {
    told.push_back(name);
  };
  FDoc.SaveAsImage("4,2-3", TvdImageType::itMultiPageTIFF, Out(), "", &F100);
  EXPECT_EQ(Written(), std::vector<std::string>{"My.tiff"});  // no temporary file left
  EXPECT_EQ(told, std::vector<std::string>(3, "My.tiff"));
  EXPECT_EQ(FrameGreys("My.tiff"), (std::vector<int>{160, 80, 120}));
}

TEST_F(Facade, SinglePageFilesAndOnSaving) {
  Load("Scan.pdf", MakePdf({"", "", "", "", ""}));
  FDoc.SaveAsImage("2-", TvdImageType::itSinglePageTIFF, Out(), "", &F100);
  EXPECT_EQ(Written(), (std::vector<std::string>{"Scan_Page_2.tiff", "Scan_Page_3.tiff",
                                                 "Scan_Page_4.tiff", "Scan_Page_5.tiff"}));
  EXPECT_EQ(FrameGreys("Scan_Page_3.tiff"), std::vector<int>{120});

  fs::remove_all(Out());
  fs::create_directories(Out());
  FDoc.OnSaving = [](TvdExProPDFDocument&, std::string& name, bool&, bool&) { name = "x.tiff"; };
  FDoc.SaveAsImage("1", TvdImageType::itSinglePageTIFF, Out(), "", &F100);
  EXPECT_EQ(Written(), std::vector<std::string>{"x.tiff"});
}

TEST_F(Facade, StoppingWritesNothingFurther) {
  Load("Scan.pdf", MakePdf({"", "", "", "", ""}));
  struct Case {
    TvdImageType type;
    int stopAt;  // OnSaving clears Continue at this call (1-based)
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {TvdImageType::itSinglePageTIFF, 1, {}},
      {TvdImageType::itMultiPageTIFF, 1, {}},
      {TvdImageType::itSinglePageTIFF, 3, {"Scan_Page_1.tiff", "Scan_Page_2.tiff"}},
      {TvdImageType::itMultiPageTIFF, 3, {}},  // an unfinished file is not left behind
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stopAt);
    fs::remove_all(Out());
    fs::create_directories(Out());
    int calls = 0;
    FDoc.OnSaving = [&](TvdExProPDFDocument&, std::string&, bool& proceed, bool&) {
      proceed = ++calls < c.stopAt;
    };
    FDoc.SaveAsImage("", c.type, Out(), "", &F100);
    EXPECT_EQ(calls, c.stopAt);
    EXPECT_EQ(Written(), c.written);
  }
}

TEST_F(Facade, VectorPageIsExportedAtTheRequestedResolution) {
  Load("Letter.pdf", MakePdf({""}));
  FDoc.SetPageRasterizer(MakePageRasterizer());  // this build's renderer
  FDoc.SaveAsImage("", TvdImageType::itSinglePageTIFF, Out(), "", &F100);
  auto frames = ReadTiffFrames((FDir / "out" / "Letter_Page_1.tiff").string());
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].Width, 850u);
  EXPECT_EQ(frames[0].Height, 1100u);
  EXPECT_EQ(frames[0].XResolution, 100);
  EXPECT_EQ(frames[0].YResolution, 100);
}

TEST_F(Facade, FramesTakeTheLightestLosslessForm) {
  // Page 1 bilevel, page 2 grey, page 3 colour.
  class Kinds final : public TvdPageRasterizer {
   public:
    TvdPixelBuffer RenderPage(TvdPDDocument&, int64_t page, double, double) override {
      auto b = TvdPixelBuffer::Make(16, 8, TvdPixelBuffer::Format::ARGB32Premultiplied);
      const uint32_t second = page == 1 ? 0xFF000000u : page == 2 ? 0xFF808080u : 0xFF2040C0u;
      for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
          const uint32_t px = (x + y) % 3 == 0 ? second : 0xFFFFFFFFu;
          std::memcpy(b.Row(y) + x * 4, &px, 4);
        }
      }
      return b;
    }
  };
  Load("Kinds.pdf", MakePdf({"", "", ""}));
  FDoc.SetPageRasterizer(std::make_unique<Kinds>());
  FDoc.SaveAsImage("", TvdImageType::itMultiPageTIFF, Out(), "", &F100);
  auto frames = ReadTiffFrames((FDir / "out" / "Kinds.tiff").string());
  ASSERT_EQ(frames.size(), 3u);
  struct Expect {
    uint16_t bits, samples, compression;
    uint32_t pixelAt00;  // ABGR
  };
  const Expect expect[] = {{1, 1, COMPRESSION_CCITTFAX4, 0xFF000000u},
                           {8, 1, COMPRESSION_ADOBE_DEFLATE, 0xFF808080u},
                           {8, 3, COMPRESSION_ADOBE_DEFLATE, 0xFFC04020u}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frames[i].BitsPerSample, expect[i].bits);
    EXPECT_EQ(frames[i].SamplesPerPixel, expect[i].samples);
    EXPECT_EQ(frames[i].Compression, expect[i].compression);
    EXPECT_EQ(frames[i].Pixels[0], expect[i].pixelAt00);
    EXPECT_EQ(frames[i].Pixels[1], 0xFFFFFFFFu);
  }
}

TEST_F(Facade, PageCountIsWhatTheTreeHolds) {
  // The root claims 1,410,065,407 pages; the tree holds two (one listed twice).
  PdfBuilder b;
  b.Obj(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 3 0 R 2 0 R] /Count 1410065407 >>")
      .Obj(3, "<< /Type /Page /MediaBox [0 0 72 72] >>")
      .Obj(4, "<< /Type /Page /MediaBox [0 0 72 72] >>")
      .ClassicXRef("/Size 5 /Root 1 0 R");
  Load("Claims.pdf", b.Data());
  EXPECT_EQ(FDoc.GetPageCount(), 2);
  FDoc.SaveAsImage("", TvdImageType::itMultiPageTIFF, Out(), "", &F100);
  EXPECT_EQ(FrameGreys("Claims.tiff"), (std::vector<int>{40, 80}));
}

TEST_F(Facade, LoadingAndFileNames) {
  EXPECT_THROW(FDoc.LoadFromFile((FDir / "missing.pdf").string()), EFileNotFound);
  Load("Doc.pdf", MakePdf({"", ""}));
  EXPECT_EQ(FDoc.GetFileName(), (FDir / "Doc.pdf").string());
  FDoc.SetFileName("");  // forgets the name only
  EXPECT_TRUE(FDoc.GetIsLoaded());
  EXPECT_EQ(FDoc.GetPageCount(), 2);
  FDoc.SaveAsImage("", TvdImageType::itMultiPageTIFF, Out(), "", &F100);
  EXPECT_EQ(Written(), std::vector<std::string>{"TEMP_1.tiff"});
  FDoc.Reset();
  EXPECT_FALSE(FDoc.GetIsLoaded());
  EXPECT_EQ(FDoc.GetPageCount(), 0);

  std::istringstream bytes(MakePdf({"", "", ""}));
  ASSERT_TRUE(FDoc.LoadFromStream(bytes));
  EXPECT_EQ(FDoc.GetPageCount(), 3);
  EXPECT_EQ(FDoc.GetFileName(), "");

  std::ofstream(FDir / "text.pdf") << "not a PDF at all\n";
  EXPECT_THROW(FDoc.LoadFromFile((FDir / "text.pdf").string()), EPDFProcessor);
  EXPECT_FALSE(FDoc.GetIsLoaded());
}

TEST_F(Facade, PasswordRoad) {
  PdfBuilder b;
  b.Obj(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
      .Obj(3, "<< /Type /Page /MediaBox [0 0 72 72] >>")
      .Obj(4, "<< /Filter /Standard /V 1 /R 2 /O <00> /U <00> /P -4 >>")
      .ClassicXRef("/Size 5 /Root 1 0 R /Encrypt 4 0 R");
  std::ofstream(FDir / "locked.pdf", std::ios::binary) << b.Data();
  const std::string path = (FDir / "locked.pdf").string();
  EXPECT_FALSE(FDoc.LoadFromFile(path));  // no handler: not loaded, no exception
  std::vector<std::string> asked;
  FDoc.OnPassword = [&](TvdCustomPDFDocument&, std::string& password, bool& proceed) {
    asked.push_back(password);
    password = "guess" + std::to_string(asked.size());
    proceed = asked.size() < 3;
  };
  EXPECT_FALSE(FDoc.LoadFromFile(path, "first"));
  EXPECT_EQ(asked, (std::vector<std::string>{"first", "guess1", "guess2"}));
  EXPECT_FALSE(FDoc.GetIsLoaded());
}

// An encrypted file: the right password on the second try opens it and its pages are
// exported; a wrong password given without a handler is reported as such.
TEST_F(Facade, EncryptedFileOpensWithItsPasswordAndExports) {
  const std::string path = VANDREL_ENCRYPTED_SEED;
  EXPECT_FALSE(FDoc.LoadFromFile(path));
  EXPECT_THROW(FDoc.LoadFromFile(path, "wrong"), ExInvalidPassword);
  int asked = 0;
  FDoc.OnPassword = [&](TvdCustomPDFDocument&, std::string& password, bool& proceed) {
    password = ++asked == 1 ? "still wrong" : "user";
    proceed = true;
  };
  ASSERT_TRUE(FDoc.LoadFromFile(path));
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(FDoc.GetIsEncrypted());
  EXPECT_EQ(FDoc.GetPageCount(), 1);
  FDoc.SetPageRasterizer(std::make_unique<GreyPageRasterizer>());
  FDoc.SaveAsImage("1", TvdImageType::itMultiPageTIFF, Out(), "", &F100);
  ASSERT_EQ(Written().size(), 1u);
  EXPECT_EQ(ReadTiffFrames((FDir / "out" / Written()[0]).string()).size(), 1u);
}

TEST_F(Facade, PageSizesInEveryUnit) {
  Load("Sizes.pdf", MakePdf({"", "/Rotate 90", "/CropBox [10 20 154 92] /Rotate -180"}));
  using U = TvdMeasurementUnit;
  struct Case {
    int64_t page;
    U unit;
    double w, h;
  };
  const Case cases[] = {
      {1, U::muPoints, 612, 792},
      {1, U::muInches, 8.5, 11},
      {1, U::muPixels, 816, 1056},
      {2, U::muPoints, 792, 612},
      {2, U::muTwips, 15840, 12240},
      {3, U::muPoints, 144, 72},
      {3, U::muMM, 144 / 2.83464, 72 / 2.83464},
  };
  for (const auto& c : cases) {
    auto [w, h] = FDoc.GetPageSize(c.page, c.unit);
    EXPECT_NEAR(w, c.w, 1e-9) << c.page;
    EXPECT_NEAR(h, c.h, 1e-9) << c.page;
  }
  try {
    FDoc.GetPageSize(4, U::muPoints);
    ADD_FAILURE();
  } catch (const EInvalidPageError& e) {
    EXPECT_STREQ(e.what(), "Invalid page number (4)");
  }
}

TEST_F(Facade, ScannedPagesKeepTheirResolution) {
  // Each page draws image /Im (w x h samples) with the given content.
  struct Case {
    const char* name;
    int w, h;
    std::string content;
    std::string pageBox;
    double hDpi, vDpi;
  };
  const std::string full = "q 612 0 0 792 0 0 cm /Im Do Q";
  const Case cases[] = {
      {"300 dpi scan", 2550, 3300, full, "", 300, 300},
      {"under invisible text", 2550, 3300, full + " BT 3 Tr /F1 9 Tf (hidden) Tj ET", "", 300, 300},
      {"visible text makes a vector page", 2550, 3300, full + " BT /F1 9 Tf (seen) Tj ET", "", 100,
       100},
      {"a filled path too", 2550, 3300, full + " 0 0 10 10 re f", "", 100, 100},
      {"a second image too", 2550, 3300, full + " " + full, "", 100, 100},
      {"small image in a corner", 2550, 3300, "q 100 0 0 100 0 0 cm /Im Do Q", "", 100, 100},
      {"below the requested resolution", 425, 550, full, "", 100, 100},
      {"above 600 dpi", 10200, 13200, full, "", 600, 600},
      {"quarter-turned, nested cm", 3300, 2550, "q 0 792 -612 0 612 0 cm /Im Do Q", "", 300, 300},
      {"uneven", 2550, 1650, "q 1 0 0 1 0 0 cm " + full + " Q", "", 300, 150},
      {"large page capped at 40 megapixels", 9934, 14043, "q 2384 0 0 3370 0 0 cm /Im Do Q",
       "/MediaBox [0 0 2384 3370]", 160, 160},
  };
  std::vector<std::string> pages;
  PdfBuilder b;
  b.Obj(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  int n = 3;
  for (const auto& c : cases) {
    kids += std::to_string(n) + " 0 R ";
    b.Obj(n, "<< /Type /Page /Parent 2 0 R " + c.pageBox + " /Contents " + std::to_string(n + 1) +
                 " 0 R /Resources << /XObject << /Im " + std::to_string(n + 2) + " 0 R >> >> >>");
    b.Stream(n + 1, "", c.content);
    b.Stream(n + 2,
             "/Type /XObject /Subtype /Image /Width " + std::to_string(c.w) + " /Height " +
                 std::to_string(c.h) + " /BitsPerComponent 1 /ColorSpace /DeviceGray",
             "");
    n += 3;
  }
  b.Obj(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(std::size(cases)) +
               " /MediaBox [0 0 612 792] >>");
  b.ClassicXRef("/Size " + std::to_string(n) + " /Root 1 0 R");
  Load("Scans.pdf", b.Data());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    auto r = FDoc.GetExportResolution(static_cast<int64_t>(i) + 1, {100, 100});
    EXPECT_EQ(r.hDpi, cases[i].hDpi);
    EXPECT_EQ(r.vDpi, cases[i].vDpi);
  }
}
