// Cross-reference reading: classic tables, streams, hybrids, incremental updates, the
// shifted single subsection, loops in Prev, and the rebuild by scanning.
#include <gtest/gtest.h>

#include "PdfBuilder.h"
#include "TvdPDArray.h"
#include "TvdPDDocument.h"
#include "TvdPDExceptions.h"
#include "TvdPDStream.h"

using namespace vandrel::pdf;
using vandrel::pdf::testing::PdfBuilder;

namespace {

const char* kCatalog = "<< /Type /Catalog /Pages 2 0 R >>";
const char* kPages = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
const char* kPage = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 200] >>";

PdfBuilder Basic() {
  PdfBuilder b;
  b.Obj(1, kCatalog).Obj(2, kPages).Obj(3, kPage);
  return b;
}

struct Opened {
  std::unique_ptr<TvdPDDocument> doc = std::make_unique<TvdPDDocument>();
  TvdPDXRef* xref() const { return doc->GetBaseDoc()->GetReader()->GetXRef(); }
  TvdPDBaseObject* obj(int n) const { return doc->GetBaseDoc()->GetObject(n); }
};

Opened Open(const PdfBuilder& b) {
  Opened o;
  o.doc->LoadDocument(b.MakeStream());
  return o;
}

std::string LoadError(const std::string& data) {
  TvdPDDocument doc;
  try {
    doc.LoadDocument(std::make_unique<TvdMemoryStream>(std::string_view(data)));
  } catch (const EPDFProcessor& e) {
    return e.what();
  }
  return "";
}

int64_t IntOf(TvdPDBaseObject* o) {
  auto* i = As<TvdPDInteger>(o);
  return i ? i->GetValue() : -999;
}

}  // namespace

TEST(XRef, ClassicTableOpensWithoutRebuild) {
  PdfBuilder b = Basic();
  b.ClassicXRef("/Size 4 /Root 1 0 R");
  auto o = Open(b);
  EXPECT_FALSE(o.xref()->GetIsRebuilt());
  EXPECT_EQ(o.doc->GetPageCount(), 1);
  EXPECT_EQ(o.doc->GetVersion(), 4);
}

TEST(XRef, AWrongLastStartxrefLeadsToTheRebuild) {
  PdfBuilder b = Basic();
  b.ClassicXRef("/Size 4 /Root 1 0 R");
  b.StartXRef(3);  // a second, wrong one further down
  auto o = Open(b);
  EXPECT_TRUE(o.xref()->GetIsRebuilt());
  EXPECT_EQ(o.doc->GetPageCount(), 1);
}

TEST(XRef, MissingOrBrokenTablesAreRebuiltByScanning) {
  struct Case {
    const char* name;
    std::string data;
  };
  PdfBuilder noStartxref = Basic();
  noStartxref.Raw("trailer\n<< /Root 1 0 R >>\n%%EOF\n");
  PdfBuilder badOffset = Basic();
  badOffset.Raw("xref\n0 4\n").Raw(PdfBuilder::Entry(0, 65535, 'f'));
  for (int i = 1; i <= 3; ++i) {
    badOffset.Raw(PdfBuilder::Entry(badOffset.Offset(i) + 7, 0, 'n'));  // all wrong
  }
  badOffset.Raw("trailer\n<< /Size 4 /Root 1 0 R >>\n").StartXRef(badOffset.Offset(3) + 60);
  PdfBuilder streamOnly = Basic();  // no trailer keyword: the catalog is found by its type
  streamOnly.Raw("%%EOF\n");
  PdfBuilder noEntries = Basic();  // the table is gone, its trailer survives
  size_t at = noEntries.Size();
  noEntries.Raw("xref\ntrailer\n<< /Size 4 /Root 1 0 R >>\n").StartXRef(at);
  PdfBuilder wrongRoot = Basic();  // Root names an object the file lacks
  wrongRoot.ClassicXRef("/Size 10 /Root 9 0 R");
  const Case cases[] = {
      {"no startxref", noStartxref.Data()},
      {"wrong offsets", badOffset.Data()},
      {"no trailer at all", streamOnly.Data()},
      {"trailer without table", noEntries.Data()},
      {"Root names a missing object", wrongRoot.Data()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TvdPDDocument doc;
    ASSERT_NO_THROW(doc.LoadDocument(std::make_unique<TvdMemoryStream>(std::string_view(c.data))));
    EXPECT_EQ(doc.GetPageCount(), 1);
    ASSERT_NE(doc.GetPage(1), nullptr);
    EXPECT_EQ(doc.GetPage(1)->GetMediaBox()->Bottom(), 200);  // the fourth number
  }
}

TEST(XRef, OpeningErrorsCarryTheirMessages) {
  EXPECT_EQ(LoadError(""), "Invalid PDF Document");
  EXPECT_EQ(LoadError("%PDF-1.4\nnothing here\n"), "Improper Cross reference Table or Stream");
  PdfBuilder noRoot;
  noRoot.Obj(1, "<< /Type /Pages >>").ClassicXRef("/Size 2");
  EXPECT_EQ(LoadError(noRoot.Data()), "Catalog not found");
  PdfBuilder noPages;
  noPages.Obj(1, "<< /Type /Catalog >>").ClassicXRef("/Size 2 /Root 1 0 R");
  EXPECT_EQ(LoadError(noPages.Data()), "No Page Entry in Catalog");
  PdfBuilder encrypted = Basic();
  encrypted.Obj(4, "<< /Filter /Standard /V 1 /R 2 >>")
      .ClassicXRef("/Size 5 /Root 1 0 R /Encrypt 4 0 R");
  EXPECT_EQ(LoadError(encrypted.Data()), "Encrypted PDF: Password required for loading");
  TvdPDDocument doc;
  try {
    doc.LoadDocument("/nonexistent/file.pdf");
    FAIL();
  } catch (const EPDFProcessor& e) {
    EXPECT_STREQ(e.what(), "File Not Found");
  }
}

TEST(XRef, SingleSubsectionStartingAtOneThatListsObjectZero) {
  PdfBuilder b = Basic();
  size_t at = b.Size();
  b.Raw("xref\n1 4\n").Raw(PdfBuilder::Entry(0, 65535, 'f'));
  for (int i = 1; i <= 3; ++i) {
    b.Raw(PdfBuilder::Entry(b.Offset(i), 0, 'n'));
  }
  b.Raw("trailer\n<< /Size 4 /Root 1 0 R >>\n").StartXRef(at);
  auto o = Open(b);
  EXPECT_FALSE(o.xref()->GetIsRebuilt());
  EXPECT_EQ(o.doc->GetPageCount(), 1);
}

TEST(XRef, NewestSectionWinsIncludingFreeEntries) {
  PdfBuilder b = Basic();
  b.Obj(5, "(old five)").Obj(6, "(six)");
  size_t first = b.ClassicXRef("/Size 7 /Root 1 0 R");
  // A small update: both startxref lie in the last kilobyte, and the newest counts.
  b.Obj(5, "(new five)");
  size_t second = b.Size();
  b.Raw("xref\n5 2\n")
      .Raw(PdfBuilder::Entry(b.Offset(5), 0, 'n'))
      .Raw(PdfBuilder::Entry(0, 1, 'f'))
      .Raw("trailer\n<< /Size 7 /Root 1 0 R /Prev " + std::to_string(first) + " >>\n")
      .StartXRef(second);
  auto o = Open(b);
  auto* five = As<TvdPDString>(o.obj(5));
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->GetString(), "new five");
  EXPECT_EQ(As<TvdPDString>(o.obj(3)), nullptr);  // still the page dictionary
  EXPECT_EQ(o.obj(6), nullptr);
  EXPECT_FALSE(o.xref()->GetIsRebuilt());
}

TEST(XRef, PrevChainThatLoopsEnds) {
  PdfBuilder b = Basic();
  size_t at = b.Size();
  b.Raw("xref\n0 4\n").Raw(PdfBuilder::Entry(0, 65535, 'f'));
  for (int i = 1; i <= 3; ++i) {
    b.Raw(PdfBuilder::Entry(b.Offset(i), 0, 'n'));
  }
  b.Raw("trailer\n<< /Size 4 /Root 1 0 R /Prev " + std::to_string(at) + " >>\n").StartXRef(at);
  auto o = Open(b);
  EXPECT_EQ(o.doc->GetPageCount(), 1);
}

TEST(XRef, StreamsObjectStreamsAndHybrids) {
  // Objects 10 and 12 live in object stream 11; the classic table leaves them out and
  // the XRefStm stream fills them in.
  PdfBuilder b = Basic();
  std::string header = "10 0 12 5 ";
  std::string objs = "(ten)(twelve)";
  b.Stream(11, "/Type /ObjStm /N 2 /First " + std::to_string(header.size()), header + objs);
  b.Stream(13, "/Type /ObjStm /N 0 /First 0", "");
  size_t xs = b.XRefStream(20, 10, {{{2, 11, 0}, {1, 0, 0}, {2, 11, 1}}}, "/Size 21");
  b.ClassicXRef("/Size 21 /Root 1 0 R /XRefStm " + std::to_string(xs), {1, 2, 3, 11, 13});
  auto o = Open(b);
  EXPECT_FALSE(o.xref()->GetIsRebuilt());
  ASSERT_NE(As<TvdPDString>(o.obj(12)), nullptr);
  EXPECT_EQ(As<TvdPDString>(o.obj(12))->GetString(), "twelve");
  EXPECT_EQ(As<TvdPDString>(o.obj(10))->GetString(), "ten");

  // The same objects through a cross-reference stream alone.
  PdfBuilder s = Basic();
  s.Stream(11, "/Type /ObjStm /N 2 /First " + std::to_string(header.size()), header + objs);
  size_t at = s.XRefStream(20, 0,
                           {{{0, 0, 65535},
                             {1, static_cast<uint32_t>(s.Offset(1)), 0},
                             {1, static_cast<uint32_t>(s.Offset(2)), 0},
                             {1, static_cast<uint32_t>(s.Offset(3)), 0},
                             {0, 0, 0},
                             {0, 0, 0},
                             {0, 0, 0},
                             {0, 0, 0},
                             {0, 0, 0},
                             {0, 0, 0},
                             {2, 11, 0},
                             {1, static_cast<uint32_t>(s.Offset(11)), 0},
                             {2, 11, 1}}},
                           "/Size 21 /Root 1 0 R");
  s.StartXRef(at);
  auto so = Open(s);
  EXPECT_FALSE(so.xref()->GetIsRebuilt());
  EXPECT_EQ(As<TvdPDString>(so.obj(12))->GetString(), "twelve");
  EXPECT_EQ(so.obj(4), nullptr);  // free
}

TEST(XRef, ObjectStreamWithoutObjectsYieldsErrors) {
  PdfBuilder b = Basic();
  b.Stream(11, "/Type /ObjStm /N 0 /First 0", "12 0 (x)");
  size_t xs = b.XRefStream(20, 12, {{{2, 11, 0}}}, "/Size 21");
  b.ClassicXRef("/Size 21 /Root 1 0 R /XRefStm " + std::to_string(xs), {1, 2, 3, 11});
  auto o = Open(b);
  EXPECT_EQ(o.obj(12), nullptr);
}

TEST(XRef, StreamRowOfUnknownTypeLeadsToRebuild) {
  PdfBuilder s = Basic();
  size_t at = s.XRefStream(20, 0,
                           {{{0, 0, 65535},
                             {1, static_cast<uint32_t>(s.Offset(1)), 0},
                             {1, static_cast<uint32_t>(s.Offset(2)), 0},
                             {3, 0, 0}}},
                           "/Size 21 /Root 1 0 R");
  s.StartXRef(at);
  auto o = Open(s);
  EXPECT_TRUE(o.xref()->GetIsRebuilt());
  EXPECT_EQ(o.doc->GetPageCount(), 1);
  EXPECT_NE(o.obj(3), nullptr);  // found by the scan
}

TEST(XRef, WrongLengthIsReadToEndstream) {
  PdfBuilder b = Basic();
  b.Obj(4, "<< /Length 2 >>\nstream\nhello world\nendstream");
  b.ClassicXRef("/Size 5 /Root 1 0 R");
  auto o = Open(b);
  auto* s = As<TvdPDStream>(o.obj(4));
  ASSERT_NE(s, nullptr);
  auto data = s->GetDecodedData();
  EXPECT_EQ(std::string(data.begin(), data.end()), "hello world");
  EXPECT_EQ(IntOf(s->GetDict()->LookUp("Length")), 2);
}

TEST(XRef, IncrementalUpdatesMadeOfCrossReferenceStreams) {
  // Three sections, each a compressed stream with the PNG predictor and several /Index
  // subsections, chained by Prev; object numbers run far beyond the file's size.
  constexpr int kHigh = 156341;
  using Row = PdfBuilder::Row;
  auto off = [](const PdfBuilder& b, int n) { return static_cast<uint32_t>(b.Offset(n)); };
  PdfBuilder b("%PDF-1.5\n");
  b.Obj(1, kCatalog).Obj(2, kPages).Obj(3, kPage);
  size_t first = b.Size();
  b.XRefStreamPng(4,
                  {{0,
                    {Row{0, 0, 65535},
                     {1, off(b, 1), 0},
                     {1, off(b, 2), 0},
                     {1, off(b, 3), 0},
                     {1, static_cast<uint32_t>(first), 0}}}},
                  "/Size 5 /Root 1 0 R");
  b.Obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>").Obj(kHigh - 1, "(high)");
  size_t second = b.Size();
  b.XRefStreamPng(
      kHigh,
      {{3, {Row{1, off(b, 3), 0}}},
       {10, {Row{0, 0, 0}}},
       {20, {Row{0, 0, 0}}},
       {kHigh - 1, {Row{1, off(b, kHigh - 1), 0}, {1, static_cast<uint32_t>(second), 0}}}},
      "/Size " + std::to_string(kHigh + 1) + " /Root 1 0 R /Prev " + std::to_string(first));
  b.Obj(5, "<< /Type /Catalog /Pages 2 0 R /Lang (de) >>");
  size_t third = b.Size();
  b.XRefStreamPng(
      kHigh + 1,
      {{5, {Row{1, off(b, 5), 0}}}, {kHigh + 1, {Row{1, static_cast<uint32_t>(third), 0}}}},
      "/Size " + std::to_string(kHigh + 2) + " /Root 5 0 R /Prev " + std::to_string(second));
  b.StartXRef(third);
  auto o = Open(b);
  EXPECT_FALSE(o.xref()->GetIsRebuilt());
  EXPECT_EQ(o.doc->GetCatalog()->GetBaseObject()->LookUpAs<TvdPDString>("Lang")->GetString(), "de");
  ASSERT_NE(As<TvdPDString>(o.obj(kHigh - 1)), nullptr);
  EXPECT_EQ(As<TvdPDString>(o.obj(kHigh - 1))->GetString(), "high");
  ASSERT_EQ(o.doc->GetPageCount(), 1);
  EXPECT_EQ(o.doc->GetPage(1)->GetMediaBox()->Bottom(), 400);  // the newer page
}
