#include "ComponentLabels.h"

#include <algorithm>
#include <numeric>

namespace zidir {
namespace {

// The root of a run's set, halving the path on the way.
uint32_t findRoot(std::vector<uint32_t>& parent, uint32_t run) {
  while (parent[run] != run) {
    parent[run] = parent[parent[run]];
    run = parent[run];
  }
  return run;
}

// Joins two sets under the earlier of their roots, so that every component's root
// is its first run in raster order.
void join(std::vector<uint32_t>& parent, uint32_t a, uint32_t b) {
  a = findRoot(parent, a);
  b = findRoot(parent, b);
  if (a < b) {
    parent[b] = a;
  } else if (b < a) {
    parent[a] = b;
  }
}

}  // namespace

ComponentLabels::ComponentLabels(const Pix* binary, int connectivity) {
  Pix* pix = const_cast<Pix*>(binary);
  width_ = pixGetWidth(pix);
  height_ = pixGetHeight(pix);
  const int wpl = pixGetWpl(pix);
  const l_uint32* data = pixGetData(pix);
  const int fullWords = width_ / 32;
  // Bits of the last word that lie on the page (Leptonica's pad bits may be set).
  const l_uint32 lastWordMask = width_ % 32 == 0 ? 0 : ~(0xffffffffu >> (width_ % 32));
  // Runs of the row above touch a run [x0, x1) when they reach into [x0 - d, x1 + d):
  // diagonal neighbours count for 8-connectivity.
  const int reach = connectivity == 8 ? 1 : 0;
  std::vector<uint32_t> parent;
  size_t rowAbove = 0;
  for (int y = 0; y < height_; ++y) {
    const size_t rowStart = runs_.size();
    const l_uint32* line = data + static_cast<size_t>(y) * static_cast<size_t>(wpl);
    const int words = fullWords + (lastWordMask != 0 ? 1 : 0);
    for (int w = 0; w < words; ++w) {
      l_uint32 bits = w < fullWords ? line[w] : line[w] & lastWordMask;
      while (bits != 0) {
        // The most significant bit is the leftmost pixel.
        const int start = __builtin_clz(bits);
        const l_uint32 shifted = bits << start;
        const int length = shifted == 0xffffffffu ? 32 : __builtin_clz(~shifted);
        const int x0 = w * 32 + start;
        if (runs_.size() > rowStart && runs_.back().x1 == x0) {
          runs_.back().x1 += length;  // continues a run from the word before
        } else {
          runs_.push_back({y, x0, x0 + length});
        }
        const int end = start + length;
        bits = end >= 32 ? 0 : bits & (0xffffffffu >> end);
      }
    }
    parent.resize(runs_.size());
    std::iota(parent.begin() + static_cast<std::ptrdiff_t>(rowStart), parent.end(),
              static_cast<uint32_t>(rowStart));
    size_t above = rowAbove;
    for (size_t run = rowStart; run < runs_.size(); ++run) {
      const Run& r = runs_[run];
      while (above < rowStart && runs_[above].x1 + reach <= r.x0) {
        ++above;
      }
      for (size_t touching = above; touching < rowStart && runs_[touching].x0 < r.x1 + reach;
           ++touching) {
        join(parent, static_cast<uint32_t>(run), static_cast<uint32_t>(touching));
      }
    }
    rowAbove = rowStart;
  }
  componentOfRun_.resize(runs_.size());
  for (size_t run = 0; run < runs_.size(); ++run) {
    const uint32_t root = findRoot(parent, static_cast<uint32_t>(run));
    const Run& r = runs_[run];
    if (root == run) {
      componentOfRun_[run] = static_cast<uint32_t>(boxes_.size());
      boxes_.push_back({r.x0, r.y, r.x1 - r.x0, 1});
      continue;
    }
    const uint32_t component = componentOfRun_[root];
    componentOfRun_[run] = component;
    ComponentBox& box = boxes_[component];
    const int right = std::max(box.x + box.w, r.x1);
    box.x = std::min(box.x, r.x0);
    box.w = right - box.x;
    box.h = std::max(box.h, r.y + 1 - box.y);
  }
}

PixPtr ComponentLabels::paint(const std::vector<bool>& kept) const {
  PixPtr mask(pixCreate(width_, height_, 1));
  if (!mask) {
    return {};
  }
  l_uint32* data = pixGetData(mask.get());
  const size_t wpl = static_cast<size_t>(pixGetWpl(mask.get()));
  for (size_t run = 0; run < runs_.size(); ++run) {
    if (!kept[componentOfRun_[run]]) {
      continue;
    }
    const Run& r = runs_[run];
    l_uint32* line = data + static_cast<size_t>(r.y) * wpl;
    for (int x = r.x0; x < r.x1;) {
      const int offset = x % 32;
      const int count = std::min(32 - offset, r.x1 - x);
      const l_uint32 ones = count == 32 ? 0xffffffffu : ((1u << count) - 1) << (32 - offset - count);
      line[x / 32] |= ones;
      x += count;
    }
  }
  return mask;
}

}  // namespace zidir
