// Page tree walk, inherited attributes and resources.
#include <gtest/gtest.h>

#include "PdfBuilder.h"
#include "TvdPDDocument.h"

using namespace vandrel::pdf;
using vandrel::pdf::testing::PdfBuilder;

namespace {

std::unique_ptr<TvdPDDocument> OpenTree(const std::vector<std::pair<int, std::string>>& objs) {
  PdfBuilder b;
  b.Obj(1, "<< /Type /Catalog /Pages 2 0 R >>");
  for (auto& [n, body] : objs) {
    b.Obj(n, body);
  }
  b.ClassicXRef("/Size 50 /Root 1 0 R");
  auto doc = std::make_unique<TvdPDDocument>();
  doc->LoadDocument(b.MakeStream());
  return doc;
}

// Object numbers of pages 1..n as found.
std::vector<int> Pages(TvdPDDocument& doc, int n) {
  std::vector<int> out;
  for (int i = 1; i <= n; ++i) {
    TvdPDPage* p = doc.GetPage(i);
    out.push_back(p ? p->GetBaseObject()->GetObjNumber() : 0);
  }
  return out;
}

}  // namespace

TEST(PageTree, WalkRules) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> objs;
    int64_t count;
    std::vector<int> pages;  // pages 1..count
  };
  const Case cases[] = {
      {"count larger than the pages: they repeat",
       {{2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 3 >>"},
        {3, "<< /Type /Page >>"},
        {4, "<< /Type /Page >>"}},
       3,
       {3, 4, 3}},
      {"a kid listed twice appears once",
       {{2, "<< /Type /Pages /Kids [3 0 R 3 0 R 4 0 R] /Count 2 >>"},
        {3, "<< /Type /Page >>"},
        {4, "<< /Type /Page >>"}},
       2,
       {3, 4}},
      {"a loop back to the root ends",
       {{2, "<< /Type /Pages /Kids [5 0 R 4 0 R] /Count 2 >>"},
        {5, "<< /Type /Pages /Kids [3 0 R 2 0 R 5 0 R] >>"},
        {3, "<< /Type /Page >>"},
        {4, "<< /Type /Page >>"}},
       2,
       {3, 4}},
      {"nodes without a type but with Kids are walked; other kids ignored",
       {{2, "<< /Type /Pages /Kids [5 0 R 6 0 R 7 0 R] /Count 2 >>"},
        {5, "<< /Kids [3 0 R] >>"},
        {6, "(not a node)"},
        {7, "<< /Type /Page >>"},
        {3, "<< /Type /Page >>"}},
       2,
       {3, 7}},
      {"missing Count: the pages found",
       {{2, "<< /Type /Pages /Kids [3 0 R] >>"}, {3, "<< /Type /Page >>"}},
       1,
       {3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = OpenTree(c.objs);
    EXPECT_EQ(doc->GetPageCount(), c.count);
    EXPECT_EQ(Pages(*doc, static_cast<int>(c.count)), c.pages);
    EXPECT_EQ(doc->GetPage(0), nullptr);
    EXPECT_EQ(doc->GetPage(c.count + 1), nullptr);
  }
}

TEST(PageTree, InheritedAttributesAndResources) {
  auto doc = OpenTree({
      {2, "<< /Type /Pages /Kids [5 0 R] /Count 2 /MediaBox [0 0 600 800] /Rotate 90 >>"},
      {5, "<< /Type /Pages /Kids [3 0 R 4 0 R] /CropBox [10 10 500 700] "
          "/Resources << /Font << /F1 7 0 R >> >> >>"},
      {3, "<< /Type /Page /Rotate 180 /Resources << /Font << /F2 8 0 R >> >> >>"},
      {4, "<< /Type /Page /MediaBox [0 0 100 100] /CropBox [200 200 0 0] >>"},
      {7, "<< /Type /Font /BaseFont /Helvetica >>"},
      {8, "<< /Type /Font /BaseFont /Courier >>"},
  });
  TvdPDPage* p1 = doc->GetPage(1);
  TvdPDPage* p2 = doc->GetPage(2);
  ASSERT_TRUE(p1 && p2);
  EXPECT_EQ(p1->GetMediaBox()->Right(), 600);  // from the root
  EXPECT_EQ(p1->GetCropBox()->Left(), 10);     // from the intermediate node
  EXPECT_EQ(p1->GetRotate(), 180);
  EXPECT_EQ(p2->GetRotate(), 90);
  EXPECT_EQ(p2->GetMediaBox()->Right(), 100);
  // The array's order is kept: the state puts reversed corners in order when drawing.
  EXPECT_EQ(p2->GetCropBox()->Left(), 200);
  EXPECT_EQ(p2->GetCropBox()->Bottom(), 0);

  using C = TvdPDResourceCategory;
  // The page's own resources replace the node's; the sibling inherits the node's.
  EXPECT_NE(p1->GetResource()->LookUp(C::Font, "F2"), nullptr);
  EXPECT_EQ(p1->GetResource()->LookUp(C::Font, "F1"), nullptr);
  EXPECT_NE(p2->GetResource()->LookUp(C::Font, "F1"), nullptr);
  EXPECT_EQ(p2->GetResource()->LookUp(C::Font, "f1"), nullptr);
  EXPECT_EQ(p2->GetResource()->LookUp(C::XObject, "F1"), nullptr);
}
