// Token rules of the lexer and the composite values of the parser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestObjects.h"
#include "TvdMemoryStream.h"
#include "TvdPDArray.h"
#include "TvdPDLexer.h"
#include "TvdPDStream.h"

using namespace vandrel::pdf;

namespace {

// Each token as "kind:value"; strings show their bytes, reals with 4 decimals.
std::vector<std::string> Tokens(std::string_view text) {
  TvdPDLexer lexer(std::make_unique<TvdMemoryStream>(text));
  std::vector<std::string> out;
  for (;;) {
    auto t = lexer.GetObject();
    if (t->IsEOF()) {
      return out;
    }
    std::string v;
    if (auto* i = As<TvdPDInteger>(t.get())) {
      v = std::to_string(i->GetValue());
    } else if (auto* r = As<TvdPDReal>(t.get())) {
      char buf[32];
      snprintf(buf, sizeof buf, "%.4f", r->GetValue());
      v = buf;
    } else if (auto* s = As<TvdPDString>(t.get())) {
      v = s->GetHexToString();
    } else if (auto* n = As<TvdPDName>(t.get())) {
      v = n->GetValue();
    } else if (auto* c = As<TvdPDCommand>(t.get())) {
      v = c->Value();
    } else if (auto* b = As<TvdPDBoolean>(t.get())) {
      v = b->GetValue() ? "true" : "false";
    }
    out.push_back(std::string(t->GetTypeName()) + ":" + v);
  }
}

using V = std::vector<std::string>;

}  // namespace

TEST(Lexer, TokenRules) {
  struct Case {
    std::string input;
    V expected;
  };
  const Case cases[] = {
      // Names and their escapes.
      {"/A#42C", {"name:ABC"}},
      {"/Adobe#20Green", {"name:Adobe Green"}},
      {"/A#4", {"name:A4"}},
      {"/A#zzB", {"name:AB"}},
      {"/A/B", {"name:A", "name:B"}},
      {"/", {"name:"}},
      // Literal strings.
      {"(a(b)c)", {"string:a(b)c"}},
      {"(a\\)b)", {"string:a)b"}},
      {"(\\101)", {"string:A"}},
      {"(\\0053)", {"string:\x05" "3"}},
      {"(\\n\\r\\t\\b\\f\\q)", {"string:\n\r\t\b\fq"}},
      {"(a\\\r\nb\\\nc)", {"string:abc"}},
      {"(\\777)", {"string:\xff"}},
      {"(open", {"string:open"}},
      // Hex strings.
      {"<41 42>", {"string:AB"}},
      {"<414>", {"string:A@"}},
      {"<FEFF00410042>", {"string:AB"}},
      // Numbers.
      {"-.5", {"real:-0.5000"}},
      {"007", {"integer:7"}},
      {"+5", {"command:+5"}},
      {"1.2.3", {"real:1.2000", "real:0.3000"}},
      {"4294967296", {"integer:0"}},
      {"2147483648", {"integer:-2147483648"}},
      {"4294967295", {"integer:0"}},
      {"4294963392", {"integer:-3904"}},
      {"-", {"integer:0"}},
      {"1.-5", {"real:1.5000"}},
      // Comments, delimiters, keywords, errors.
      {"% a comment\r\n42", {"integer:42"}},
      {"{ 1 }", {"error:", "integer:1", "error:"}},
      {"> 1", {"error:", "integer:1"}},
      {"<<>>[]", {"command:<<", "command:>>", "command:[", "command:]"}},
      {"true false null obj", {"boolean:true", "boolean:false", "null:", "command:obj"}},
      {")x", {"command:)x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Tokens(c.input), c.expected);
  }
}

TEST(Lexer, LongTokensAreCutAt127Characters) {
  std::string name = "/" + std::string(127, 'a') + "XYZ";
  auto tokens = Tokens(name);
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0], "name:" + std::string(127, 'a'));
  EXPECT_EQ(tokens[1], "command:YZ");  // the 128th byte (X) is dropped
}

TEST(Lexer, OffsetIsOnePastTheTokensFirstByte) {
  TvdPDLexer lexer(std::make_unique<TvdMemoryStream>(std::string_view("  /Key  (x)")));
  lexer.GetObject();
  EXPECT_EQ(lexer.GetCurrentObjOffset(), 3);
  lexer.GetObject();
  EXPECT_EQ(lexer.GetCurrentObjOffset(), 9);
}

TEST(Parser, CompositeValues) {
  using vandrel::pdf::testing::Parse;
  auto obj = Parse("<< /A [1 2 0 R (s)] /B << /C /D >> 5 /E 7 /A 9 /F >>");
  auto* d = As<TvdPDDictionary>(obj.get());
  ASSERT_NE(d, nullptr);
  // The later of two equal keys wins; a non-name in key position is skipped.
  EXPECT_EQ(d->LookUpInt("A", 0), 9);
  EXPECT_EQ(d->LookUpInt("E", 0), 7);
  auto* b = d->LookUpAs<TvdPDDictionary>("B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->LookUpName("C"), "D");
  EXPECT_EQ(d->LookUp("F"), nullptr);  // a key without value before ">>"
  EXPECT_EQ(d->LookUp("a"), nullptr);
  EXPECT_TRUE(d->LookUpClone("missing")->IsNull());

  auto arr = Parse("[1 2 0 R (s) [true]");
  auto* a = As<TvdPDArray>(arr.get());
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->GetLength(), 4u);
  EXPECT_TRUE(a->GetRefObj(1)->IsIndirectRef());
  EXPECT_EQ(a->GetRefObj(1)->GetObjNumber(), 2);
  EXPECT_EQ(a->Get(1), nullptr);  // no document to resolve it
  EXPECT_EQ(a->Get(7), nullptr);
  EXPECT_TRUE(a->GetClone(7)->IsNull());
  // Array clones share their elements; dictionary clones copy them.
  auto clone = a->Clone();
  As<TvdPDArray>(clone.get())->Add(std::make_unique<TvdPDNull>());
  EXPECT_EQ(a->GetLength(), 5u);
  auto dclone = d->Clone();
  As<TvdPDDictionary>(dclone.get())->SetKeyValue("A", std::make_unique<TvdPDInteger>(1));
  EXPECT_EQ(d->LookUpInt("A", 0), 9);
}

TEST(Parser, StreamsAreReadToTheirEndstream) {
  using vandrel::pdf::testing::Parse;
  struct Case {
    std::string text;
    std::string data;
  };
  const Case cases[] = {
      {"<< /Length 3 >> stream\r\nabc\r\nendstream", "abc"},
      {"<< /Length 99 >> stream\nabc\nendstream", "abc"},
      // A lone CR is an end-of-line marker as well (ISO 32000-1 7.2.3).
      {"<< /Length 1 >>\nstream\nabc def\rendstream", "abc def"},
      {"<< /Length 1 >>\nstream\nabc\r\rendstream", "abc\r"},
      {"<< /Filter /AHx >> stream\n414243>\nendstream endobj", "ABC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto obj = Parse(c.text);
    auto* s = As<TvdPDStream>(obj.get());
    ASSERT_NE(s, nullptr);
    auto data = s->GetDecodedData();
    EXPECT_EQ(std::string(data.begin(), data.end()), c.data);
    // Clones share the chain and the dictionary.
    auto clone = s->Clone();
    EXPECT_EQ(As<TvdPDStream>(clone.get())->GetStream(), s->GetStream());
  }
  // Filter of an unusable type, or DecodeParms without Filter: a stream without data.
  for (const char* text : {"<< /DecodeParms << /K 1 >> >> stream\nx\nendstream",
                           "<< /Filter (FlateDecode) >> stream\nx\nendstream"}) {
    auto obj = Parse(text);
    ASSERT_TRUE(obj->IsStream()) << text;
    EXPECT_TRUE(As<TvdPDStream>(obj.get())->GetDecodedData().empty());
  }
}

TEST(Parser, StopsAtInlineImageData) {
  std::string content = "BI /W 2 /H 1 ID \x01\x02 EI Q";
  TvdPDParser parser(nullptr, std::make_unique<TvdPDLexer>(std::make_unique<TvdMemoryStream>(content)),
                     false);
  std::vector<std::string> seen;
  for (;;) {
    auto obj = parser.GetObject();
    if (obj->IsEOF()) {
      break;
    }
    if (obj->IsCommand("ID")) {
      // The data follows the single space after ID.
      EXPECT_EQ(parser.GetStream()->GetChar(), 1);
      EXPECT_EQ(parser.GetStream()->GetChar(), 2);
    }
    if (auto* c = As<TvdPDCommand>(obj.get())) {
      seen.push_back(c->Value());
    }
  }
  EXPECT_EQ(seen, (V{"BI", "ID", "EI", "Q"}));
}
