// The region type: what each set operation covers, pixel by pixel, and the pieces it gives, in the
// order the devices rely on.
#include "platform/video/region.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rects = std::vector<PixelRect>;

// How many of `rects` hold each pixel of a 64 x 64 field from (-8, -8), which holds every set here.
struct Field {
  static constexpr int kOrigin = -8, kSize = 64;
  int held[kSize][kSize] = {};
  explicit Field(const Rects& rects) {
    for (const PixelRect& r : rects)
      for (int y = r[1]; y < r[3]; ++y)
        for (int x = r[0]; x < r[2]; ++x) ++held[y - kOrigin][x - kOrigin];
  }
  bool In(int x, int y) const { return held[y - kOrigin][x - kOrigin] > 0; }
};

// "" when `out` holds each pixel at most once and exactly the pixels `want(x, y)` says.
template <typename Want>
std::string Holds(const Rects& out, Want want) {
  const Field f(out);
  for (int y = Field::kOrigin; y < Field::kOrigin + Field::kSize; ++y)
    for (int x = Field::kOrigin; x < Field::kOrigin + Field::kSize; ++x) {
      const int n = f.held[y - Field::kOrigin][x - Field::kOrigin];
      if (n > 1) return "pixel " + std::to_string(x) + "," + std::to_string(y) + " held twice";
      if ((n == 1) != want(x, y)) return "pixel " + std::to_string(x) + "," + std::to_string(y) + (n ? " held" : " not held");
    }
  return "";
}

TEST(Region, OneRectangleAlgebra) {
  struct Case {
    PixelRect a, b, common, bound;
    bool commonEmpty;
    int64_t areaA;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, {0, 0, 20, 20}, false, 100},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 10}, {0, 0, 20, 10}, true, 100},  // touching: nothing shared
      {{0, 0, 4, 4}, {8, 8, 9, 9}, {8, 8, 4, 4}, {0, 0, 9, 9}, true, 16},
      {{3, 3, 2, 8}, {0, 0, 10, 10}, {3, 3, 2, 8}, {0, 0, 10, 10}, true, 0},  // an empty one has no area
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Rect_Common(c.a, c.b), c.common);
    EXPECT_EQ(Rect_IsEmpty(Rect_Common(c.a, c.b)), c.commonEmpty);
    EXPECT_EQ(Rect_Bound(c.a, c.b), c.bound);
    EXPECT_EQ(Rect_Area(c.a), c.areaA);
  }
  EXPECT_EQ(Region_Bounds(Rects{{5, 5, 6, 6}, {-2, 3, 1, 9}, {0, 0, 1, 1}}), (PixelRect{-2, 0, 6, 9}));
}

TEST(Region, SetOperationsGiveTheirPiecesInOrder) {
  struct Case {
    const char* what;
    Rects got, want;
  } cases[] = {
      {"union: overlapping and touching, rows of the same spans joined",
       Region_Union({{0, 0, 10, 10}, {5, 5, 20, 10}, {0, 10, 20, 20}}), {{0, 0, 10, 5}, {0, 5, 20, 20}}},
      {"union: two apart side by side in one band", Region_Union({{0, 0, 4, 4}, {8, 0, 12, 4}}),
       {{0, 0, 4, 4}, {8, 0, 12, 4}}},
      {"union: empty rectangles add nothing", Region_Union({{3, 3, 2, 8}, {5, 5, 5, 9}}), {}},
      {"minus: a hole inside leaves above, below, left, right",
       Region_Difference({{0, 0, 10, 10}}, Rects{{3, 4, 6, 7}}),
       {{0, 0, 10, 4}, {0, 7, 10, 10}, {0, 4, 3, 7}, {6, 4, 10, 7}}},
      {"minus: a hole apart leaves the rectangle", Region_Difference({{0, 0, 10, 10}}, Rects{{10, 0, 20, 10}}),
       {{0, 0, 10, 10}}},
      {"minus: an empty hole leaves the rectangle", Region_Difference({{0, 0, 10, 10}}, Rects{{5, 5, 5, 9}}),
       {{0, 0, 10, 10}}},
      {"minus: a hole over all leaves nothing", Region_Difference({{0, 0, 10, 10}}, Rects{{-1, -1, 11, 11}}), {}},
      {"minus: holes in turn", Region_Difference({{0, 0, 10, 10}}, Rects{{0, 0, 10, 5}, {0, 0, 5, 10}}),
       {{5, 5, 10, 10}}},
      {"intersection: a's order, then b's",
       Region_Intersection(Rects{{0, 0, 10, 10}, {10, 0, 20, 10}}, Rects{{5, 0, 15, 5}, {5, 5, 15, 10}}),
       {{5, 0, 10, 5}, {5, 5, 10, 10}, {10, 0, 15, 5}, {10, 5, 15, 10}}},
      {"disjoint: each less those before", Region_Disjoint(Rects{{0, 0, 10, 10}, {5, 5, 15, 15}}),
       {{0, 0, 10, 10}, {5, 10, 15, 15}, {10, 5, 15, 10}}},
      {"paired boxes: two by two, the odd one alone",
       Region_PairedBoxes(Rects{{0, 0, 1, 1}, {4, 4, 5, 5}, {8, 0, 9, 1}}), {{0, 0, 5, 5}, {8, 0, 9, 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(Region, JoinRowsJoinsOnlyTouchingRowsOfTheSameSpans) {
  const Rects rows = {{0, 0, 2, 1}, {4, 0, 6, 1},  // row 0
                      {0, 1, 2, 2}, {4, 1, 6, 2},  // row 1: the same spans, joined
                      {0, 2, 2, 3},                // row 2: fewer
                      {0, 4, 2, 5}};               // row 4: after a gap
  Rects out = {{9, 9, 9, 9}};                      // what it held goes
  Region_JoinRows(rows, &out);
  EXPECT_EQ(out, (Rects{{0, 0, 2, 2}, {4, 0, 6, 2}, {0, 2, 2, 3}, {0, 4, 2, 5}}));
}

// Sets over the field, for the operations to be checked pixel by pixel.
std::vector<Rects> Sets() {
  std::vector<Rects> sets;
  uint32_t s = 147;
  const auto next = [&](int n) { return static_cast<int>((s = s * 1664525u + 1013904223u) >> 8) % n; };
  for (int k = 0; k < 60; ++k) {
    Rects r;
    for (int i = next(9); i-- > 0;) {
      const int x = next(36) - 4, y = next(36) - 4;
      r.push_back({x, y, x + next(14) - 1, y + next(14) - 1});  // some empty
    }
    sets.push_back(std::move(r));
  }
  return sets;
}

TEST(Region, EachOperationCoversWhatItSaysOnce) {
  const std::vector<Rects> sets = Sets();
  for (size_t k = 0; k + 1 < sets.size(); ++k) {
    const Rects &a = sets[k], &b = sets[k + 1];
    const Field fa(a), fb(b);
    const auto inA = [&](int x, int y) { return fa.In(x, y); };
    SCOPED_TRACE(k);
    EXPECT_EQ("", Holds(Region_Union(a), inA));
    EXPECT_EQ("", Holds(Region_Disjoint(a), inA));
    EXPECT_EQ("", Holds(Region_Difference(Region_Union(a), b), [&](int x, int y) { return fa.In(x, y) && !fb.In(x, y); }));
    EXPECT_EQ("", Holds(Region_Intersection(Region_Union(a), Region_Disjoint(b)),
                        [&](int x, int y) { return fa.In(x, y) && fb.In(x, y); }));
  }
}

TEST(Region, CappedCutsHoldEveryPixelInFewPieces) {
  const PixelRect area = {-8, -8, 56, 56};
  const std::vector<Rects> sets = Sets();
  for (size_t k = 0; k < sets.size(); ++k) {
    const Rects& a = sets[k];
    const Field fa(a);
    for (size_t most : {1u, 2u, 4u, 32u}) {
      SCOPED_TRACE(testing::Message() << k << " at most " << most);
      const Rects grid = Region_UnionAtMost(a, area, most), merged = Region_MergedAtMost(a, most, 16);
      EXPECT_LE(grid.size(), most);
      EXPECT_LE(merged.size(), most);
      const Field fg(grid), fm(merged);
      for (int y = -8; y < 56; ++y)
        for (int x = -8; x < 56; ++x) {
          if (fa.In(x, y)) {
            EXPECT_TRUE(fg.In(x, y) && fm.In(x, y)) << x << "," << y;
          }
          EXPECT_LE(fg.held[y + 8][x + 8], 1);
          EXPECT_LE(fm.held[y + 8][x + 8], 1);
        }
      // Few enough already: the exact union, not coarser.
      if (Region_Union(a).size() <= most) {
        EXPECT_EQ(grid, Region_Union(a));
      }
    }
  }
  // Past the bound, the first grid that leaves few enough: dots 19 pixels apart stay apart on a
  // grid of 8 and run together on one of 16.
  Rects dots;
  for (int i = 0; i < 10; ++i) dots.push_back({i * 19 + 3, 40, i * 19 + 5, 42});
  EXPECT_EQ(Region_UnionAtMost(dots, {0, 0, 200, 100}, 10), Region_Union(dots));
  EXPECT_EQ(Region_UnionAtMost(dots, {0, 0, 200, 100}, 1), (Rects{{0, 32, 176, 48}}));
  EXPECT_EQ(Region_UnionAtMost({{0, 0, 1, 1}, {9, 9, 10, 10}}, {0, 0, 10, 10}, 1), (Rects{{0, 0, 10, 10}}));
  // Each axis of the grid is kept to the area by that axis's own edges.
  EXPECT_EQ(Region_UnionAtMost({{20, 40, 22, 42}, {60, 40, 62, 42}}, {18, 0, 100, 100}, 1), (Rects{{18, 32, 64, 64}}));
  // The grid grows as coarse as the area's longer side before the box stands for them: in a wide,
  // low area, three dots stay three runs on a grid of 32 and make two on one of 64.
  EXPECT_EQ(Region_UnionAtMost({{3, 8, 5, 10}, {100, 8, 102, 10}, {200, 8, 202, 10}}, {0, 0, 400, 20}, 2),
            (Rects{{0, 0, 128, 20}, {192, 0, 256, 20}}));
  // Merging: two near each other go together when their box adds no more than the waste.
  EXPECT_EQ(Region_MergedAtMost({{0, 0, 10, 10}, {12, 0, 22, 10}}, 8, 20), (Rects{{0, 0, 22, 10}}));
  EXPECT_EQ(Region_MergedAtMost({{0, 0, 10, 10}, {12, 0, 22, 10}}, 8, 19), (Rects{{0, 0, 10, 10}, {12, 0, 22, 10}}));
  EXPECT_EQ(Region_MergedAtMost({{3, 3, 2, 8}}, 8, 16), Rects{});
  // An empty rectangle is no part of the set: it widens not even the box that stands for the whole.
  EXPECT_EQ(Region_MergedAtMost({{0, 0, 4, 4}, {6, 0, 6, 4}}, 0, 16), (Rects{{0, 0, 4, 4}}));
}

}  // namespace
