// The page rendering entry: frame sizes for boxes and rotations, pages without
// contents, and annotation appearances (state choice, hidden flags, placement,
// failures).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PdfBuilder.h"
#include "TvdPDDocument.h"
#include "TvdPDDocumentRenderer.h"
#include "TvdPDForm.h"
#include "TvdPDImageDevice.h"
#include "TvdPDRecordingDevice.h"

namespace vandrel::pdf {
namespace {

using testing::PdfBuilder;

// A one-page document: the page dictionary gets pageEntries, the catalog
// catalogEntries; extra objects are numbered from 10 on by the caller.
std::unique_ptr<TvdPDDocument> onePage(const std::string& pageEntries,
                                       const std::vector<std::string>& extra = {},
                                       const std::string& catalogEntries = "",
                                       const std::string& treeEntries = "") {
  PdfBuilder b;
  b.Obj(1, "<< /Type /Catalog /Pages 2 0 R " + catalogEntries + " >>");
  b.Obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 " + treeEntries + " >>");
  b.Obj(3, "<< /Type /Page /Parent 2 0 R " + pageEntries + " >>");
  for (size_t i = 0; i < extra.size(); ++i) {
    b.Obj(static_cast<int>(10 + i), extra[i]);
  }
  b.ClassicXRef("/Size " + std::to_string(10 + extra.size()) + " /Root 1 0 R");
  auto doc = std::make_unique<TvdPDDocument>();
  doc->LoadDocument(b.MakeStream());
  return doc;
}

std::string streamObj(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

TEST(PageView, FrameSizeFollowsBoxesAndRotation) {
  struct Case {
    std::string page;
    std::string tree;
    double hDPI, vDPI;
    int width, height;
  };
  const std::vector<Case> cases = {
      {"/MediaBox [0 0 612 792]", "", 100, 100, 850, 1100},
      {"/MediaBox [612 792 0 0]", "", 200, 100, 1700, 1100},
      {"/MediaBox [0 0 612 792] /Rotate 90", "", 100, 100, 1100, 850},
      {"/MediaBox [0 0 612 792] /Rotate -90", "", 100, 100, 1100, 850},
      {"/MediaBox [0 0 612 792] /Rotate 45", "", 100, 100, 850, 1100},
      {"/MediaBox [0 0 612 792]", "/Rotate 270", 72, 72, 792, 612},
      // A box that is not an array of four numbers counts as absent.
      {"/MediaBox 5", "/MediaBox [0 0 300 200]", 72, 72, 300, 200},
      {"/MediaBox [0 0 300]", "", 72, 72, 612, 792},
      {"", "", 72, 72, 612, 792},
      // The crop box is clipped to the media box.
      {"/MediaBox [0 0 300 200] /CropBox [-50 100 400 500]", "", 72, 72, 300, 100},
      {"/MediaBox [0 0 300 200] /CropBox [10 10 110 60]", "", 72, 72, 100, 50},
  };
  for (const Case& c : cases) {
    auto doc = onePage(c.page, {}, "", c.tree);
    TvdPDDocumentRenderer renderer(*doc);
    auto picture = renderer.RenderPage(1, c.hDPI, c.vDPI);
    ASSERT_TRUE(picture.has_value()) << c.page;
    EXPECT_EQ(picture->Width, c.width) << c.page << " " << c.tree;
    EXPECT_EQ(picture->Height, c.height) << c.page << " " << c.tree;
  }
  auto doc = onePage("");
  EXPECT_FALSE(TvdPDDocumentRenderer(*doc).RenderPage(2, 72, 72).has_value());
}

uint32_t pixel(const TvdPixelBuffer& p, int x, int y) {
  return reinterpret_cast<const uint32_t*>(p.Row(y))[x];
}

TEST(PageView, RotationTurnsThePageClockwise) {
  // A black square at the page's lower left corner.
  const std::string content = "0 0 100 100 re f";
  for (const auto& [rotate, x, y] : std::vector<std::tuple<int, int, int>>{
           {0, 10, 782}, {90, 10, 10}, {180, 602, 10}, {270, 782, 602}}) {
    auto doc = onePage("/MediaBox [0 0 612 792] /Contents 10 0 R /Rotate " + std::to_string(rotate),
                       {streamObj("", content)});
    auto picture = TvdPDDocumentRenderer(*doc).RenderPage(1, 72, 72);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(pixel(*picture, x, y), 0xFF000000u) << rotate;
  }
}

TEST(PageView, PagesWithoutContentsAreWhiteWithTheirAnnotations) {
  auto doc = onePage("/MediaBox [0 0 200 100] /Annots [10 0 R]",
                     {"<< /Type /Annot /Subtype /Square /Rect [0 0 50 50] /AP << /N 11 0 R >> >>",
                      streamObj("/BBox [0 0 50 50]", "0 0 50 50 re f")});
  auto picture = TvdPDDocumentRenderer(*doc).RenderPage(1, 72, 72);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(pixel(*picture, 150, 20), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(*picture, 20, 80), 0xFF000000u);
}

// Content of optional-content groups that are off is not painted: marked-content
// sections (also nested in a visible one), XObjects and annotations with /OC.
TEST(PageView, OptionalContentThatIsOffIsNotDrawn) {
  const std::string content =
      "/OC /Off BDC 0 0 40 100 re f EMC "
      "/OC /On BDC 40 0 40 100 re f EMC "
      "/OC /On BDC /Span << >> BDC /OC /Off BDC 80 0 40 100 re f EMC EMC EMC "
      "/X Do "
      "/OC /Off BDC 0 0 200 10 re W n EMC 0 0 200 100 re f";
  auto doc = onePage(
      "/MediaBox [0 0 200 100] /Contents 13 0 R /Annots [14 0 R] "
      "/Resources << /Properties << /Off 10 0 R /On 11 0 R >> /XObject << /X 12 0 R >> >>",
      {"<< /Type /OCG /Name (Off) >>", "<< /Type /OCG /Name (On) >>",
       streamObj("/Type /XObject /Subtype /Form /BBox [0 0 200 100] /OC 10 0 R",
                 "120 0 40 100 re f"),
       streamObj("", content),
       "<< /Type /Annot /Subtype /Square /Rect [160 50 200 100] /OC 10 0 R /AP << /N 15 0 R >> >>",
       streamObj("/BBox [0 0 40 50]", "0 0 40 50 re f")},
      "/OCProperties << /OCGs [10 0 R 11 0 R] /D << /OFF [10 0 R] >> >>");
  auto picture = TvdPDDocumentRenderer(*doc).RenderPage(1, 72, 72);
  ASSERT_TRUE(picture.has_value());
  const struct {
    int x;
    int y;
    uint32_t colour;
  } probes[] = {
      {20, 50, 0xFFFFFFFFu},   // hidden section
      {60, 50, 0xFF000000u},   // visible section
      {100, 50, 0xFFFFFFFFu},  // hidden inside a visible one
      {140, 50, 0xFFFFFFFFu},  // hidden form
      {180, 20, 0xFFFFFFFFu},  // hidden annotation
      {180, 95, 0xFF000000u},  // the clip of a hidden section still applies
      {20, 95, 0xFF000000u},
  };
  for (const auto& p : probes) {
    EXPECT_EQ(pixel(*picture, p.x, p.y), p.colour) << p.x << "," << p.y;
  }
}

// Records the width of each appearance's /BBox, which tells the appearances of
// a test apart, and fails on the appearance of width 13.
class AppearanceProbe : public TvdPDRecordingDevice {
 public:
  void DrawFormXObject(TvdPDState& state, TvdPDForm* form) override {
    const double width = form->GetBBox().Right() - form->GetBBox().Left();
    if (width == 13) {
      throw std::runtime_error("damaged appearance");
    }
    FForms.push_back(width);
    TvdPDRecordingDevice::DrawFormXObject(state, form);
  }
  std::vector<double> FForms;
};

TEST(PageView, AnnotationAppearances) {
  const std::string yes = streamObj("/BBox [0 0 10 10]", "");
  const std::string off = streamObj("/BBox [0 0 20 20]", "");
  const std::string failing = streamObj("/BBox [0 0 13 13]", "");
  const std::string states = "/AP << /N << /Yes 11 0 R /Off 12 0 R >> >>";
  struct Case {
    std::string annots;  // annotation dictionaries separated by "|"
    std::string catalog;
    std::vector<double> drawn;
  };
  const std::vector<Case> cases = {
      // The field value chooses the state when the document has a form.
      {"<< /Rect [0 0 10 10] /V /Yes /AS /Off " + states + " >>", "/AcroForm << >>", {10}},
      {"<< /Rect [0 0 10 10] /V /Yes /AS /Off " + states + " >>", "", {20}},
      {"<< /Rect [0 0 10 10] /AS /Yes " + states + " >>", "", {10}},
      {"<< /Rect [0 0 10 10] /AS /Maybe " + states + " >>", "", {20}},
      // Invisible, hidden and no-view annotations are skipped; print is drawn.
      {"<< /Rect [0 0 10 10] /F 1 /AP << /N 11 0 R >> >>", "", {}},
      {"<< /Rect [0 0 10 10] /F 2 /AP << /N 11 0 R >> >>", "", {}},
      {"<< /Rect [0 0 10 10] /F 32 /AP << /N 11 0 R >> >>", "", {}},
      {"<< /Rect [0 0 10 10] /F 4 /AP << /N 11 0 R >> >>", "", {10}},
      // Kids inherit the parent's value as their state.
      {"<< /V /Yes /Kids [<< /Rect [0 0 10 10] " + states + " >>] >>", "", {10}},
      // No /Rect, or no appearance: nothing.
      {"<< /AP << /N 11 0 R >> >>", "", {}},
      {"<< /Rect [0 0 10 10] /AP << /N 5 >> >>", "", {}},
      // A failing appearance is skipped and the next is still drawn.
      {"<< /Rect [0 0 10 10] /AP << /N 13 0 R >> >>|<< /Rect [0 0 10 10] /AP << /N 12 0 R >> >>",
       "",
       {20}},
  };
  for (const Case& c : cases) {
    // The annotations are objects 14 on, as a document's annotations are.
    std::vector<std::string> objects = {"", yes, off, failing};
    std::string refs;
    for (size_t start = 0; start < c.annots.size();) {
      const size_t end = std::min(c.annots.find('|', start), c.annots.size());
      refs += std::to_string(10 + objects.size()) + " 0 R ";
      objects.push_back(c.annots.substr(start, end - start));
      start = end + 1;
    }
    objects[0] = "[" + refs + "]";
    auto doc = onePage("/MediaBox [0 0 200 100] /Annots 10 0 R", objects, c.catalog);
    AppearanceProbe probe;
    TvdPDDocumentRenderer(*doc).DisplayPage(&probe, 1, 72, 72);
    EXPECT_EQ(probe.FForms, c.drawn) << c.annots;
    EXPECT_EQ(probe.Lines().back(), "EndPage");
  }
}

TEST(PageView, AnnotationKidsLoopsEnd) {
  auto doc = onePage("/MediaBox [0 0 200 100] /Annots [10 0 R]", {"<< /Kids [10 0 R 10 0 R] >>"});
  AppearanceProbe probe;
  EXPECT_TRUE(TvdPDDocumentRenderer(*doc).DisplayPage(&probe, 1, 72, 72));
  EXPECT_TRUE(probe.FForms.empty());
}

TEST(PageView, AppearancesAreFittedToTheirRect) {
  // The box through the form's matrix is mapped onto /Rect.
  for (const auto& [form, ctm] : std::vector<std::pair<std::string, std::string>>{
           {"/BBox [0 0 100 20]", "2 0 0 2 10 10"},
           {"/BBox [0 0 200 40] /Matrix [1 0 0 1 -5 -5]", "1 0 0 1 15 15"},
           {"/BBox [0 0 20 200] /Matrix [0 1 -1 0 0 0]", "1 0 0 2 210 10"},
       }) {
    auto doc =
        onePage("/MediaBox [0 0 300 100] /Annots [<< /Rect [10 10 210 50] /AP << /N 10 0 R >> >>]",
                {streamObj(form, "")});
    TvdPDRecordingDevice dev;
    TvdPDDocumentRenderer(*doc).DisplayPage(&dev, 1, 72, 72);
    std::string update;
    for (const std::string& line : dev.Lines()) {
      if (line.rfind("UpdateCTM", 0) == 0) {
        update = line.substr(10, line.find(" ->") - 10);
      }
    }
    EXPECT_EQ(update, ctm) << form;
  }
}

}  // namespace
}  // namespace vandrel::pdf
