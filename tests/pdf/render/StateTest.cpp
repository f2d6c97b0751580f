// Default page transformation, CTM concatenation, path construction and the
// save/restore rules of the graphics state.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "TvdPDArray.h"
#include "TvdPDDeviceColorSpaces.h"
#include "TvdPDParser.h"
#include "TvdPDState.h"

namespace vandrel::pdf {
namespace {

struct Point {
  double x, y;
};

Point apply(const TvdPDState& s, double x, double y) {
  Point p{};
  s.Transform(x, y, p.x, p.y);
  return p;
}

TEST(DefaultTransformation, EveryRotationMapsThePageBoxOntoThePage) {
  // Box (10, 20)-(622, 812): the user-space corners, and where each must land
  // in a page of width w and height h (y up).
  const TvdPDRect box(10, 20, 622, 812);
  struct Case {
    int rotate;
    double width, height;
    Point lowerLeft, upperRight, lowerRight;
  } cases[] = {
      {0, 850, 1100, {0, 0}, {850, 1100}, {850, 0}},
      {90, 1100, 850, {0, 850}, {1100, 0}, {0, 0}},
      {180, 850, 1100, {850, 1100}, {0, 0}, {0, 1100}},
      {270, 1100, 850, {1100, 0}, {0, 850}, {1100, 850}},
      // Anything else is treated as no rotation.
      {45, 850, 1100, {0, 0}, {850, 1100}, {850, 0}},
      {-90, 850, 1100, {0, 0}, {850, 1100}, {850, 0}},
      {450, 850, 1100, {0, 0}, {850, 1100}, {850, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotate);
    const TvdPDState s(100, 100, c.rotate, &box);
    EXPECT_NEAR(s.GetPageWidth(), c.width, 1e-9);
    EXPECT_NEAR(s.GetPageHeight(), c.height, 1e-9);
    const Point ll = apply(s, 10, 20);
    const Point ur = apply(s, 622, 812);
    const Point lr = apply(s, 622, 20);
    EXPECT_NEAR(ll.x, c.lowerLeft.x, 1e-9);
    EXPECT_NEAR(ll.y, c.lowerLeft.y, 1e-9);
    EXPECT_NEAR(ur.x, c.upperRight.x, 1e-9);
    EXPECT_NEAR(ur.y, c.upperRight.y, 1e-9);
    EXPECT_NEAR(lr.x, c.lowerRight.x, 1e-9);
    EXPECT_NEAR(lr.y, c.lowerRight.y, 1e-9);
  }
}

TEST(DefaultTransformation, BoxNormalisationResolutionAndDefaultBox) {
  const TvdPDRect reversed(612, 792, 0, 0);
  const TvdPDState s(100, 100, 0, &reversed);
  EXPECT_EQ(s.GetX1(), 0);
  EXPECT_EQ(s.GetY2(), 792);
  EXPECT_EQ(s.GetPageWidth(), 850);
  EXPECT_EQ(s.GetPageHeight(), 1100);
  // Different horizontal and vertical resolutions, rotated: x follows hDPI.
  const TvdPDRect letter(0, 0, 612, 792);
  const TvdPDState r(144, 72, 90, &letter);
  EXPECT_EQ(r.GetPageWidth(), 792 * 2);
  EXPECT_EQ(r.GetPageHeight(), 612);
  const TvdPDState none(72, 72, 0, nullptr);
  EXPECT_EQ(none.GetPageWidth(), 850);
  EXPECT_EQ(none.GetPageHeight(), 1191);
}

TEST(ConcatCTM, MultipliesInPdfOrderAndClamps) {
  const TvdPDRect box(0, 0, 100, 100);
  TvdPDState s(72, 72, 0, &box);
  s.ConcatCTM(TvdPDMatrix(2, 0, 0, 2, 10, 0));  // scale then move (in the new space)
  s.ConcatCTM(TvdPDMatrix(1, 0, 0, 1, 5, 0));
  const Point p = apply(s, 1, 1);
  EXPECT_DOUBLE_EQ(p.x, (1 + 5) * 2 + 10);
  EXPECT_DOUBLE_EQ(p.y, 2);

  s.ConcatCTM(TvdPDMatrix(1e12, 0, 0, -1e12, 0, std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(s.GetCTM().FM11, 1e10);
  EXPECT_EQ(s.GetCTM().FM22, -1e10);
  EXPECT_EQ(s.GetCTM().FDy, -1e10);  // NaN goes to the lower limit
}

TEST(Matrix, InverseAndArrays) {
  const TvdPDMatrix m(2, 1, 1, 3, 4, 5);
  const TvdPDMatrix id = m * m.GetInverse();
  EXPECT_NEAR(id.FM11, 1, 1e-12);
  EXPECT_NEAR(id.FM12, 0, 1e-12);
  EXPECT_NEAR(id.FDx, 0, 1e-12);
  EXPECT_NEAR(id.FDy, 0, 1e-12);
  TvdPDMatrix singular(1, 2, 2, 4, 7, 7);
  EXPECT_TRUE(singular.GetInverse().IsIdentity());
  singular.Inverse();
  EXPECT_EQ(singular, TvdPDMatrix(1, 2, 2, 4, 7, 7));

  const auto arr = TvdPDParser::ParseText("[1 2 3.5 4 5 6 7]");
  EXPECT_EQ(TvdPDMatrix::FromArray(arr.get()), TvdPDMatrix(1, 2, 3.5, 4, 5, 6));
  for (const char* bad : {"[1 2 3 4 5]", "[1 2 3 4 5 /x]", "(abc)"}) {
    const auto obj = TvdPDParser::ParseText(bad);
    EXPECT_TRUE(TvdPDMatrix::FromArray(obj.get()).IsIdentity()) << bad;
  }
  EXPECT_EQ(TvdPDMatrix::FromArray(m.GetArray().get()), m);
}

TEST(Rect, ArrayValuesValidityAndWriteBack) {
  auto obj = TvdPDParser::ParseText("[0 10.5 /x 40]");
  auto* array = As<TvdPDArray>(obj.get());
  TvdPDRect r(array);
  EXPECT_FALSE(r.IsValid());
  EXPECT_EQ(r.Top(), 10.5);
  EXPECT_EQ(r.Right(), -1);  // not a number: left unchanged
  r.Left(2.6);
  r.Top(3.25);
  EXPECT_TRUE(r.IsValid());
  EXPECT_EQ(As<TvdPDInteger>(array->Get(0))->GetValue(), 3);  // integer element: rounded
  EXPECT_EQ(As<TvdPDReal>(array->Get(1))->GetValue(), 3.25);  // real element: kept real
  EXPECT_FALSE(TvdPDRect().IsValid());
  TvdPDRect c = r.Clone();
  EXPECT_TRUE(c.IsValid());
  EXPECT_EQ(c.GetBaseObject(), nullptr);
}

// A path written as operators: m l c h, run against a state.
void build(TvdPDState& s, const std::string& ops) {
  std::istringstream in(ops);
  std::vector<double> args;
  std::string tok;
  while (in >> tok) {
    if (tok == "m") {
      s.MoveTo(args[0], args[1]);
    } else if (tok == "l") {
      s.LineTo(args[0], args[1]);
    } else if (tok == "c") {
      s.CurveTo(args[0], args[1], args[2], args[3], args[4], args[5]);
    } else if (tok == "h") {
      s.ClosePath();
    } else {
      args.push_back(std::stod(tok));
      continue;
    }
    args.clear();
  }
}

// Subpaths as text: points "x,y" (a trailing * for a control point), "closed"
// at the end of a closed subpath, subpaths separated by " | ".
std::string describe(const TvdPDPath& path) {
  std::ostringstream out;
  for (int i = 0; i < path.GetSubPathCount(); ++i) {
    const TvdPDSubPath* sub = path.GetSubPath(i);
    if (i > 0) {
      out << " | ";
    }
    for (int p = 0; p < sub->GetPointCount(); ++p) {
      out << (p ? " " : "") << sub->X(p) << "," << sub->Y(p) << (sub->Curve(p) ? "*" : "");
    }
    if (sub->IsClosed()) {
      out << " closed";
    }
  }
  return out.str();
}

TEST(Path, ConstructionRules) {
  const TvdPDRect box(0, 0, 612, 792);
  struct Case {
    const char* ops;
    const char* path;
    Point current;
  } cases[] = {
      {"0 0 m", "", {0, 0}},
      {"0 0 m 5 5 m 10 0 l", "5,5 10,0", {10, 0}},  // a second move replaces the first
      {"0 0 m 10 0 l 0 0 l h", "0,0 10,0 0,0 | 0,0 closed", {0, 0}},
      {"5 5 m h", "5,5 closed", {5, 5}},
      {"0 0 m 10 0 l 10 10 l h", "0,0 10,0 10,10 0,0 closed", {0, 0}},
      {"0 0 m 1 2 3 4 5 6 c", "0,0 1,2* 3,4* 5,6", {5, 6}},
      {"0 0 m 1 0 l 2 0 m 3 0 l", "0,0 1,0 | 2,0 3,0", {3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ops);
    TvdPDState s(72, 72, 0, &box);
    build(s, c.ops);
    EXPECT_EQ(describe(s.GetPath()), c.path);
    EXPECT_EQ(s.GetCurX(), c.current.x);
    EXPECT_EQ(s.GetCurY(), c.current.y);
    EXPECT_TRUE(s.IsCurrentPoint());
  }
  TvdPDState s(72, 72, 0, &box);
  build(s, "0 0 m 1 1 l 2 2 l 1 2 3 4 5 6 c");
  EXPECT_EQ(s.GetPath().GetSubPath(0)->GetNumPoints(), 3);  // segments, not points
  s.ClearPath();
  EXPECT_FALSE(s.IsCurrentPoint());
}

TEST(Path, NegativePageBoxMovesLinesAndTextButNotCurves) {
  const TvdPDRect box(0, -900, 612, -100);
  TvdPDState s(72, 72, 0, &box);
  build(s, "10 -50 m 20 -60 l 20 30 l 0 -50 0 -50 0 -50 c");
  EXPECT_EQ(describe(s.GetPath()), "10,-150 20,-160 20,30 0,-50* 0,-50* 0,-50");
  s.TextMoveTo(5, -10);
  EXPECT_EQ(s.GetLineY(), -110);
  EXPECT_EQ(s.GetCurY(), -110);
}

TEST(SaveRestore, PathPointAndLineStartSurviveTheRest) {
  const TvdPDRect box(0, 0, 612, 792);
  auto state = std::make_shared<TvdPDState>(72, 72, 0, &box);
  state->SetLineWidth(3);
  const TvdPDState* original = state.get();
  // As the interpreter does: the current state is replaced by the pushed copy.
  state = TvdPDState::Save(state);
  auto inner = std::move(state);
  EXPECT_TRUE(inner->HasSaves());
  inner->SetLineWidth(7);
  inner->ConcatCTM(TvdPDMatrix(2, 0, 0, 2, 0, 0));
  inner->SetTextMatrix(TvdPDMatrix(1, 0, 0, 1, 50, 50));
  inner->MoveTo(10, 10);
  inner->TextSetPos(4, 5);
  inner->TextShift(1, 1);
  auto back = TvdPDState::Restore(inner);
  inner.reset();
  EXPECT_EQ(back.get(), original);  // nobody else holds it: restored in place
  EXPECT_EQ(back->GetLineWidth(), 3);
  EXPECT_TRUE(back->GetCTM().IsIdentity());
  EXPECT_TRUE(back->GetTextMatrix().IsIdentity());
  EXPECT_TRUE(back->IsCurrentPoint());
  EXPECT_TRUE(back->GetPath().IsJustMoved());
  EXPECT_EQ(back->GetCurX(), 11);
  EXPECT_EQ(back->GetLineX(), 4);
  EXPECT_EQ(back->GetLineY(), 5);

  // A Q with nothing saved changes nothing.
  auto same = TvdPDState::Restore(back);
  EXPECT_EQ(same.get(), back.get());
  EXPECT_EQ(same->GetLineWidth(), 3);
}

TEST(SaveRestore, CopiesShareSpacesAndANestedRunCannotDisturbItsCaller) {
  const TvdPDRect box(0, 0, 612, 792);
  auto page = std::make_shared<TvdPDState>(72, 72, 90, &box);
  page->SetLineWidth(2);
  auto saved = TvdPDState::Save(page);
  // A nested interpretation works on a copy with the same saved chain...
  auto nested = saved->Copy();
  EXPECT_TRUE(nested->IsSavedStateNeeded());
  EXPECT_FALSE(nested->GetFillCSOwned());
  EXPECT_EQ(nested->GetRotate(), 0);
  EXPECT_EQ(nested->GetFillColorSpace(), saved->GetFillColorSpace());
  nested->MoveTo(1, 1);
  // ... and an unbalanced Q inside it leaves the caller's saved state as it was.
  auto popped = TvdPDState::Restore(nested);
  EXPECT_EQ(popped->GetLineWidth(), 2);
  EXPECT_TRUE(popped->IsCurrentPoint());
  EXPECT_FALSE(page->IsCurrentPoint());
  // The caller's own Q still reaches the original values.
  auto callerPopped = TvdPDState::Restore(saved);
  EXPECT_EQ(callerPopped->GetLineWidth(), 2);
  EXPECT_EQ(callerPopped->GetRotate(), 90);
  EXPECT_FALSE(callerPopped->IsCurrentPoint());
}

TEST(StateColour, StrokeKeepsFourComponentsAndGettersConvert) {
  const TvdPDRect box(0, 0, 612, 792);
  TvdPDState s(72, 72, 0, &box);
  TvdColor before;
  before.Comps[4] = 111;
  s.SetStrokeColor(before);
  TvdColor five;
  for (int i = 0; i < 5; ++i) {
    five.Comps[i] = 1000 * (i + 1);
  }
  s.SetStrokeColor(five);
  EXPECT_EQ(s.GetStrokeColor().Comps[3], 4000);
  EXPECT_EQ(s.GetStrokeColor().Comps[4], 0);  // only four copied; the fifth stays
  s.SetFillColor(five);
  EXPECT_EQ(s.GetFillColor().Comps[4], 5000);

  TvdColor half;
  half.Comps[0] = 32768;
  s.SetFillColor(half);
  TvdRGB rgb;
  s.GetFillRGB(rgb);
  EXPECT_EQ(rgb.R, 32768);  // DeviceGray by default
  s.SetFillColorSpace(std::make_shared<TvdPDPatternColorSpace>());
  TvdColor raw;
  raw.Comps[0] = 70000;
  raw.Comps[2] = -5;
  s.SetFillColor(raw);
  s.GetFillRGB(rgb);
  EXPECT_EQ(rgb.R, 70000);  // a Pattern fill reports its raw components
  EXPECT_EQ(rgb.B, -5);
  s.SetStrokeColorSpace(nullptr);
  rgb = {1, 1, 1};
  s.GetStrokeRGB(rgb);
  EXPECT_EQ(rgb.R, 0);

  // A borrowed space is not freed by the state.
  TvdPDDeviceRGBColorSpace borrowed;
  s.SetFillColorSpace(borrowColorSpace(&borrowed));
  EXPECT_EQ(s.GetFillColorSpace(), &borrowed);

  s.SetLineDash({3, 1, 2}, 2, 0.5);
  std::vector<float> dash;
  int length = 0;
  double phase = 0;
  s.GetLineDash(dash, length, phase);
  EXPECT_EQ(dash, (std::vector<float>{3, 1}));
  EXPECT_EQ(length, 2);
  EXPECT_EQ(phase, 0.5);
}

TEST(TextGeometry, FontMatrixAndTransformedSize) {
  const TvdPDRect box(0, 0, 612, 792);
  TvdPDState s(144, 144, 0, &box);  // 2 device pixels per point
  s.SetFontSize(12);
  s.SetTextMatrix(TvdPDMatrix(1, 0, 0.5, 1.5, 100, 100));
  const TvdPDMatrix f = s.GetFontTransMatrix();
  EXPECT_EQ(f, TvdPDMatrix(24, 0, 12, 36, 0, 0));
  EXPECT_NEAR(s.GetTransformedFontSize(), std::hypot(12, 36), 1e-9);
}

}  // namespace
}  // namespace vandrel::pdf
