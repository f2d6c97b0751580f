// Optional content: group states of the default configuration and membership
// dictionaries with their policies and visibility expressions.
#include <gtest/gtest.h>

#include <string>

#include "OptionalContent.h"
#include "PdfBuilder.h"
#include "TvdPDBaseDoc.h"
#include "TvdPDDictionary.h"

namespace vandrel::pdf {
namespace {

// Groups 10 (A), 11 (B) and 12 (C); object 1 holds /OCProperties with the
// configuration config, object 20 is the dictionary `asked`; object `number` is asked about.
bool visible(const std::string& config, const std::string& asked, int number) {
  testing::PdfBuilder b;
  b.Obj(1, "<< /OCGs [10 0 R 11 0 R 12 0 R] /D " + config + " >>");
  b.Obj(10, "<< /Type /OCG /Name (A) >>");
  b.Obj(11, "<< /Type /OCG /Name (B) >>");
  b.Obj(12, "<< /Type /OCG /Name (C) >>");
  b.Obj(20, asked);
  b.ClassicXRef("/Size 21");
  TvdPDBaseDoc doc;
  doc.LoadDocument(b.MakeStream(), "");
  OptionalContent oc(As<TvdPDDictionary>(doc.GetObject(1)));
  return oc.IsVisible(doc.GetObject(number));
}

TEST(OptionalContent, GroupsAndMembershipDictionaries) {
  // A on, B off, C on (base state).
  const std::string config = "<< /OFF [11 0 R] >>";
  // A on, B off, C off (base state).
  const std::string baseOff = "<< /BaseState /OFF /ON [10 0 R] >>";
  const struct {
    const char* name;
    std::string config;
    std::string asked;
    bool visible;
    int number = 20;
  } cases[] = {
      {"group on", config, "<< /Type /OCG /Name (X) >>", true},  // not listed: base state
      {"group listed off", config, "null", false, 11},
      {"base state off", baseOff, "<< /Type /OCMD /OCGs 12 0 R >>", false},
      {"listed on over base off", baseOff, "<< /Type /OCMD /OCGs 10 0 R >>", true},
      {"AnyOn by default", config, "<< /Type /OCMD /OCGs [10 0 R 11 0 R] >>", true},
      {"AllOn", config, "<< /Type /OCMD /OCGs [10 0 R 11 0 R] /P /AllOn >>", false},
      {"AnyOff", config, "<< /Type /OCMD /OCGs [10 0 R 11 0 R] /P /AnyOff >>", true},
      {"AllOff", config, "<< /Type /OCMD /OCGs [11 0 R] /P /AllOff >>", true},
      {"AnyOn of none on", config, "<< /Type /OCMD /OCGs [11 0 R] >>", false},
      {"empty membership", config, "<< /Type /OCMD /OCGs [] >>", true},
      // The expression wins over /OCGs: not (A and B) is on.
      {"expression", config, "<< /Type /OCMD /OCGs [11 0 R] /VE [/Not [/And 10 0 R 11 0 R]] >>",
       true},
      {"expression or", baseOff, "<< /Type /OCMD /VE [/Or 11 0 R 12 0 R] >>", false},
      {"not a dictionary of optional content", config, "<< /Type /Foo >>", true},
      {"no default configuration", "null", "<< /Type /OCMD /OCGs 11 0 R >>", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(visible(c.config, c.asked, c.number), c.visible);
  }
}

// Visibility expressions that refer to themselves end.
TEST(OptionalContent, SelfReferringExpressionsEnd) {
  testing::PdfBuilder b;
  b.Obj(1, "<< /D << /OFF [10 0 R] >> >>");
  b.Obj(10, "<< /Type /OCG /Name (A) >>");
  b.Obj(20, "<< /Type /OCMD /VE 21 0 R >>");
  b.Obj(21, "[/And 21 0 R 10 0 R]");
  b.ClassicXRef("/Size 22");
  TvdPDBaseDoc doc;
  doc.LoadDocument(b.MakeStream(), "");
  OptionalContent oc(As<TvdPDDictionary>(doc.GetObject(1)));
  EXPECT_FALSE(oc.IsVisible(doc.GetObject(20)));
}

}  // namespace
}  // namespace vandrel::pdf
