// Connected components from runs, held against Leptonica's own labelling: the same
// boxes in the same order, and the same masks as its selection by size, on random
// pages of several densities and widths (runs across word boundaries, pad bits
// set) and on a real speckled scan.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ComponentLabels.h"
#include "Corpus.h"

namespace {

using zidir::ComponentBox;
using zidir::ComponentLabels;
using zidir::PixPtr;

std::vector<ComponentBox> leptonicaBoxes(Pix* pix, int connectivity) {
  std::vector<ComponentBox> boxes;
  BOXA* boxa = pixConnCompBB(pix, connectivity);
  for (int i = 0; i < boxaGetCount(boxa); ++i) {
    ComponentBox box;
    boxaGetBoxGeometry(boxa, i, &box.x, &box.y, &box.w, &box.h);
    boxes.push_back(box);
  }
  boxaDestroy(&boxa);
  return boxes;
}

// Components no larger than size in both directions, by Leptonica's selection.
PixPtr leptonicaSpecks(Pix* pix, int connectivity, int size) {
  l_int32 changed = 0;
  PixPtr larger(
      pixSelectBySize(pix, size, size, connectivity, L_SELECT_IF_EITHER, L_SELECT_IF_GT, &changed));
  return PixPtr(pixXor(nullptr, pix, larger.get()));
}

void expectSameAsLeptonica(Pix* pix, const std::string& what) {
  // Leptonica reads its pages with the pad bits beyond the width clear; ours must
  // ignore them whatever they hold.
  pixSetPadBits(pix, 0);
  PixPtr padded(pixCopy(nullptr, pix));
  pixSetPadBits(padded.get(), 1);
  for (const int connectivity : {4, 8}) {
    SCOPED_TRACE(what + ", " + std::to_string(connectivity) + "-connected");
    const ComponentLabels labels(padded.get(), connectivity);
    const std::vector<ComponentBox> expected = leptonicaBoxes(pix, connectivity);
    ASSERT_EQ(labels.boxes().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      const ComponentBox& a = labels.boxes()[i];
      const ComponentBox& b = expected[i];
      ASSERT_TRUE(a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h)
          << "component " << i << ": " << a.x << "," << a.y << " " << a.w << "x" << a.h
          << " against " << b.x << "," << b.y << " " << b.w << "x" << b.h;
    }
    for (const int size : {1, 3, 8}) {
      PixPtr ours = labels.mask([&](const ComponentBox& box) { return box.size() <= size; });
      PixPtr theirs = leptonicaSpecks(pix, connectivity, size);
      l_int32 same = 0;
      pixEqual(ours.get(), theirs.get(), &same);
      EXPECT_TRUE(same) << "specks up to " << size;
    }
  }
}

TEST(ComponentLabelsTest, RandomPagesMatchLeptonica) {
  struct Case {
    int width;
    int height;
    double density;
  };
  const Case cases[] = {{1, 40, 0.5}, {31, 17, 0.3}, {32, 32, 0.5}, {33, 20, 0.45},
                        {95, 60, 0.2}, {200, 90, 0.55}, {257, 64, 0.7}, {64, 64, 1.0}};
  std::mt19937 random(7);
  for (const Case& c : cases) {
    PixPtr pix(pixCreate(c.width, c.height, 1));
    std::bernoulli_distribution on(c.density);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        pixSetPixel(pix.get(), x, y, on(random) ? 1 : 0);
      }
    }
    expectSameAsLeptonica(pix.get(), std::to_string(c.width) + "x" + std::to_string(c.height) +
                                         " at " + std::to_string(c.density));
  }
}

TEST(ComponentLabelsTest, SpeckledScanMatchesLeptonica) {
  const auto path = vandrel::testing::corpusFile("ocr/synth/pl-man-p2.speckle-g4.tif");
  VANDREL_REQUIRE_CORPUS_FILE(path);
  PixPtr pix(pixRead(path.c_str()));
  ASSERT_TRUE(pix);
  ASSERT_EQ(pixGetDepth(pix.get()), 1);
  expectSameAsLeptonica(pix.get(), path.filename().string());
}

}  // namespace
