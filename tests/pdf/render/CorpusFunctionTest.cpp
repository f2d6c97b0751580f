// Calculator tint transforms and the spaces that use them, read from real
// files through the document layer (Flate-compressed programs, references).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Corpus.h"
#include "TvdPDArray.h"
#include "TvdPDBaseDoc.h"
#include "TvdPDColorSpace.h"
#include "TvdPDDeviceNColorSpace.h"
#include "TvdPDFunction.h"
#include "TvdPDSeparationColorSpace.h"
#include "TvdPDStream.h"

namespace vandrel::pdf {
namespace {

struct Found {
  std::vector<const TvdPDBaseObject*> calculators;
  std::vector<const TvdPDArray*> tintSpaces;  // Separation and DeviceN arrays
};

// Every object of the file that is a type 4 function, and every array that
// describes a Separation or DeviceN space (top level or one dictionary deep).
Found scan(TvdPDBaseDoc& doc) {
  Found found;
  const int64_t size = doc.GetTrailer()->LookUpInt("Size", 0);
  auto visitArray = [&](const TvdPDArray* a) {
    const auto* first = a ? As<TvdPDName>(a->Get(0)) : nullptr;
    if (first && (first->GetValue() == "Separation" || first->GetValue() == "DeviceN")) {
      found.tintSpaces.push_back(a);
    }
  };
  for (int32_t n = 1; n < size && n < 100000; ++n) {
    const TvdPDBaseObject* obj = doc.GetObject(n);
    if (const auto* s = As<TvdPDStream>(obj)) {
      if (s->GetDict()->LookUpInt("FunctionType", -1) == 4) {
        found.calculators.push_back(obj);
      }
    }
    visitArray(As<TvdPDArray>(obj));
    if (const auto* d = As<TvdPDDictionary>(obj)) {
      for (size_t i = 0; i < d->GetLength(); ++i) {
        visitArray(As<TvdPDArray>(d->GetValue(i)));
      }
    }
  }
  return found;
}

TEST(CorpusCalculatorFunctions, EveryProgramBuildsAndEverySpaceGetsItsTransform) {
  size_t spaces = 0;
  for (const char* file : {"public/pdfjs/colorspace_atan.pdf", "public/pdfjs/colorspace_cos.pdf",
                           "public/pdfjs/issue5470.pdf", "public/pdfjs/issue1985.pdf",
                           "generated/pdf-structure/gs-colourspaces-shadings.pdf"}) {
    SCOPED_TRACE(file);
    const auto path = vandrel::testing::corpusFile(file);
    VANDREL_REQUIRE_CORPUS_FILE(path);
    TvdPDBaseDoc doc;
    doc.LoadDocument(path.string(), "");
    const Found found = scan(doc);
    ASSERT_FALSE(found.calculators.empty());
    for (const TvdPDBaseObject* obj : found.calculators) {
      const auto f = TvdPDFunction::MakeFunction(obj);
      ASSERT_NE(f, nullptr) << "object " << obj->GetObjNumber();
      EXPECT_EQ(f->GetType(), 4);
    }
    for (const TvdPDArray* a : found.tintSpaces) {
      const auto cs = TvdPDColorSpace::MakeColorSpace(a);
      ASSERT_NE(cs, nullptr);
      const TvdPDFunction* tint = nullptr;
      if (const auto* sep = dynamic_cast<const TvdPDSeparationColorSpace*>(cs.get())) {
        tint = sep->GetFunction();
      } else if (const auto* devn = dynamic_cast<const TvdPDDeviceNColorSpace*>(cs.get())) {
        tint = devn->GetTintTransformFunc();
      }
      EXPECT_NE(tint, nullptr);
      ++spaces;
    }
  }
  EXPECT_GE(spaces, 3u);
}

// The ring of colorspace_atan.pdf: grey 1 - sqrt(10 max(0, 0.1 - |b - a|)) for
// a in [0, 1), through atan of the sine and cosine of 360 a.
TEST(CorpusCalculatorFunctions, AtanRingMatchesItsClosedForm) {
  const auto path = vandrel::testing::corpusFile("public/pdfjs/colorspace_atan.pdf");
  VANDREL_REQUIRE_CORPUS_FILE(path);
  TvdPDBaseDoc doc;
  doc.LoadDocument(path.string(), "");
  const Found found = scan(doc);
  ASSERT_EQ(found.calculators.size(), 1u);
  const auto f = TvdPDFunction::MakeFunction(found.calculators[0]);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->GetOutputCount(), 3);
  for (double a : {0.05, 0.3, 0.5, 0.62}) {
    for (double b : {0.0, 0.31, 0.52, 0.6}) {
      TvdFuncValues in{};
      TvdFuncValues out{};
      in[0] = a;
      in[1] = b;
      f->Transform(in, out);
      const double expected = 1 - std::sqrt(10 * std::max(0.0, 0.1 - std::fabs(b - a)));
      EXPECT_NEAR(out[0], expected, 1e-9) << a << " " << b;
      EXPECT_EQ(out[0], out[2]);
    }
  }
}

}  // namespace
}  // namespace vandrel::pdf
