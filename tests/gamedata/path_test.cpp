// Path computation, sampling, editing, and the path builtins.
#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <vector>
#include <initializer_list>

#include "support/builtin_harness.h"
#include "gamedata/container_fixture.h"
#include "gamedata/game_data.h"
#include "gamedata/path_table.h"
#include "support/run_error_capture.h"
#include "support/set_get_pairs.h"


namespace {

// Closing is switched off because a new path starts out closed and would gain a leg back to its
// start. The points (0, 0) and (100, 0) then give a length of 100 here, where a closed path of the
// same points gives 200.
CGamePath OpenPath(int kind, std::initializer_list<PathPoint> points) {
  CGamePath p;
  p.SetClosed(false);
  p.SetKind(kind);
  for (const PathPoint& q : points) p.AddPoint(q.x, q.y, q.speed);
  return p;
}

// Nothing but points is set, so the defaults show. The closing leg appears as a third computed
// point that repeats the first: 100 units out and 100 back make the length of 200.
TEST(GamePath, NewPathIsClosedAndReturnsToItsStart) {
  CGamePath p;
  p.AddPoint(0, 0, 100);
  p.AddPoint(100, 0, 100);
  ASSERT_EQ(3u, p.Computed().size());
  EXPECT_FLOAT_EQ(0.0f, p.Computed()[2].x);
  EXPECT_FLOAT_EQ(200.0f, p.GetLength());
  EXPECT_EQ(4, p.GetPrecision());
}

// A path without points answers the origin and the full speed factor wherever it is read, and so
// does one whose points were all deleted.
TEST(GamePath, APathWithoutPointsIsAtTheOriginAtFullSpeed) {
  // The figures 30, 40 and 50 all differ from the expected origin and speed of 100, so a computed
  // point left over after the deletion would be caught.
  CGamePath emptied;
  emptied.AddPoint(30, 40, 50);
  emptied.DeletePoint(0);
  CGamePath fresh;
  for (CGamePath* path : {&fresh, &emptied}) {
    for (const float t : {0.0f, 0.5f, 1.0f}) {
      const PathPoint at = path->GetPosition(t);
      EXPECT_EQ(0.0f, at.x) << t;
      EXPECT_EQ(0.0f, at.y) << t;
      EXPECT_EQ(100.0f, at.speed) << t;
    }
  }
}

// The fraction is taken along the path's whole length, so 0.25 of 100 units lands on x = 25.
TEST(GamePath, StraightSamplingByFraction) {
  CGamePath p = OpenPath(0, {{0, 0, 100}, {100, 0, 100}});
  struct Case {
    float t, x;
  };
  // Fractions outside 0 to 1 are held at the nearer end: 1.5 reads the last point and -1 reads the
  // first, without running past the path or wrapping round it.
  for (Case c : {Case{0.25f, 25.0f}, Case{0.5f, 50.0f}, Case{1.5f, 100.0f}, Case{-1.0f, 0.0f}, Case{1.0f, 100.0f}})
    EXPECT_FLOAT_EQ(c.x, p.GetX(c.t)) << c.t;
  EXPECT_FLOAT_EQ(100.0f, p.GetSpeed(0.3f));
  // Speeds are percentages, so 100 units at a constant 100 percent take a time equal to the
  // length.
  EXPECT_FLOAT_EQ(100.0f, p.GetTime());
}

// Speed changes linearly with the distance between two points: halfway from 100 to 50 it is 75.
// The time divides the length by that mean as a factor, 100 / 0.75 = 133.333, hence the small
// tolerance.
TEST(GamePath, SpeedIsInterpolatedAndTimeFollowsIt) {
  CGamePath p = OpenPath(0, {{0, 0, 100}, {100, 0, 50}});
  EXPECT_FLOAT_EQ(75.0f, p.GetSpeed(0.5f));
  // 100 units at a mean speed of 75 percent.
  EXPECT_NEAR(133.333f, p.GetTime(), 1e-3);
}

TEST(GamePath, SmoothPathsSubdivide) {
  // Two control points: no pieces, just the ends.
  CGamePath two = OpenPath(1, {{0, 0, 100}, {100, 0, 100}});
  // A smooth piece needs a middle control point, so an open path of two points stays a straight
  // line although its kind is 1.
  ASSERT_EQ(2u, two.Computed().size());
  // Precision 0: first and last control points only.
  CGamePath flat = OpenPath(1, {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}});
  // Changing the precision has to rebuild the computed list at once, since the same path is
  // measured again after each change without its points being touched.
  flat.SetPrecision(0);
  ASSERT_EQ(2u, flat.Computed().size());
  EXPECT_FLOAT_EQ(100.0f, flat.Computed()[1].y);
  // Precision 1 adds the one point (A + 2B + C) / 4 of the single piece.
  flat.SetPrecision(1);
  ASSERT_EQ(3u, flat.Computed().size());
  // The figures come out when A and C are the midpoints of the two legs, (50, 0) and (100, 50),
  // and B is the corner (100, 0): x = (50 + 200 + 100) / 4 = 87.5 and y = (0 + 0 + 50) / 4 = 12.5.
  EXPECT_FLOAT_EQ(87.5f, flat.Computed()[1].x);
  EXPECT_FLOAT_EQ(12.5f, flat.Computed()[1].y);
  // Deeper subdivision stays on the curve and lengthens the list.
  flat.SetPrecision(8);
  EXPECT_GT(flat.Computed().size(), 10u);
  // The two straight legs measure 100 + 100 = 200. The curve cuts the corner between them, so its
  // length must stay below that however finely it is divided.
  EXPECT_LT(flat.GetLength(), 200.0f);
}

// A smooth curve need not pass through its control points, so the end is compared with the first
// computed point and not with the point (0, 0) that was added. The path is closed by default; only
// its kind is set.
TEST(GamePath, ClosedSmoothPathEndsOnItsFirstComputedPoint) {
  CGamePath p;
  p.SetKind(1);
  for (PathPoint q : {PathPoint{0, 0, 100}, PathPoint{100, 0, 100}, PathPoint{100, 100, 100}})
    p.AddPoint(q.x, q.y, q.speed);
  const auto& c = p.Computed();
  // More than three computed points shows that the curve was really subdivided, so the comparison
  // of the ends is not made on a bare list of control points.
  ASSERT_GT(c.size(), 3u);
  EXPECT_FLOAT_EQ(c.front().x, c.back().x);
  EXPECT_FLOAT_EQ(c.front().y, c.back().y);
}

TEST(GamePath, SettersKeepTheirRanges) {
  CGamePath p;
  struct Case {
    int in, kind;
  };
  // A kind other than 0 or 1 falls back to 0 and is not clamped to the nearest: 5 gives 0, not 1.
  // The last row sets 0 after 1, so it has to undo a real change.
  for (Case c : {Case{5, 0}, Case{-1, 0}, Case{1, 1}, Case{0, 0}}) {
    p.SetKind(c.in);
    EXPECT_EQ(c.kind, p.GetKind()) << c.in;
  }
  // Precision, unlike the kind, is clamped to the nearer end of its range: 12 becomes 8 and -3
  // becomes 0.
  p.SetPrecision(12);
  EXPECT_EQ(8, p.GetPrecision());
  p.SetPrecision(-3);
  EXPECT_EQ(0, p.GetPrecision());
  // Outside the points: the fixed point (0, 0, speed 1).
  EXPECT_FLOAT_EQ(0.0f, p.GetPoint(99).x);
  // The speed of 1 belongs to reading a control point by a bad index. Sampling a path without
  // points by fraction answers a speed of 100 instead.
  EXPECT_FLOAT_EQ(1.0f, p.GetPoint(99).speed);
}

// With two points, an insertion may name 0 to 2, since 2 means the end, while a change or deletion
// must name 0 or 1. The index 2 is therefore ignored for a change yet accepted below for an
// insertion.
TEST(GamePath, EditingOutOfRangeIsIgnored) {
  CGamePath p = OpenPath(0, {{0, 0, 100}, {10, 0, 100}});
  p.InsertPoint(5, 1, 1, 1);
  p.ChangePoint(2, 1, 1, 1);
  p.DeletePoint(-1);
  EXPECT_EQ(2, p.GetPointCount());
  p.InsertPoint(2, 20, 0, 100);  // at the end is allowed
  p.InsertPoint(0, -10, 0, 100);
  // The x values are now -10, 0, 10, 20. Deleting index 0 leaves 0, 10, 20, and reversing puts 20
  // first.
  ASSERT_EQ(4, p.GetPointCount());
  EXPECT_FLOAT_EQ(-10.0f, p.GetPoint(0).x);
  EXPECT_FLOAT_EQ(20.0f, p.GetPoint(3).x);
  p.DeletePoint(0);
  p.Reverse();
  EXPECT_FLOAT_EQ(20.0f, p.GetPoint(0).x);
}

// Each transform works about the middle of the points' extent, here (5, 0). A rotation by 90 takes
// the left end (0, 0) to (5, 5) and the right end to (5, -5), which is counter-clockwise when y
// grows downwards. Trigonometry leaves small errors, so a tolerance is used.
TEST(GamePath, TransformsAboutTheCentre) {
  CGamePath p = OpenPath(0, {{0, 0, 100}, {10, 0, 100}});
  p.Rotate(90);
  EXPECT_NEAR(5.0f, p.GetPoint(0).x, 1e-4);
  EXPECT_NEAR(5.0f, p.GetPoint(0).y, 1e-4);
  EXPECT_NEAR(5.0f, p.GetPoint(1).x, 1e-4);
  EXPECT_NEAR(-5.0f, p.GetPoint(1).y, 1e-4);
  // This path's centre is (5, 10). Mirroring sends x from 0 to 10 and flipping sends y from 0 to
  // 20. The steps build on each other, so changing one shifts every later figure.
  CGamePath q = OpenPath(0, {{0, 0, 100}, {10, 20, 100}});
  q.Mirror();
  EXPECT_FLOAT_EQ(10.0f, q.GetPoint(0).x);
  q.Flip();
  EXPECT_FLOAT_EQ(20.0f, q.GetPoint(0).y);
  // Scaling acts on the distance from the centre: x becomes 5 + (10 - 5) * 2 = 15 and y becomes 10
  // + (20 - 10) * 0.5 = 15.
  q.Rescale(2, 0.5f);
  EXPECT_FLOAT_EQ(15.0f, q.GetPoint(0).x);
  EXPECT_FLOAT_EQ(15.0f, q.GetPoint(0).y);
  q.Shift(1, -1);
  EXPECT_FLOAT_EQ(16.0f, q.GetPoint(0).x);
  // A path may be appended to itself. The two original points are doubled to four, so the copying
  // must stop at the count held before the first one was added.
  q.Append(&q);
  EXPECT_EQ(4, q.GetPointCount());
}

// Loads the full test game anew for each test, and a failed load ends the test with the loader's
// message. The game holds one path, pLoop at index 0, so the first path added at run time gets
// index 1.
class PathBuiltins : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(loaded.Load(testdata::FullGame())) << GameData_LastError(); }
  testdata::LoadedContainer loaded;
  RunErrorCapture errors;
};

// Asking about a missing path is not an error: each query answers a default and nothing is
// reported. Existence and closedness answer 0, while length, kind, precision and the number of
// points answer -1.
TEST_F(PathBuiltins, QueriesAnswerTheirDefaultsForMissingPaths) {
  struct Case {
    const char* name;
    double missing;
  };
  for (Case c : {Case{"path_exists", 0}, Case{"path_get_length", -1}, Case{"path_get_kind", -1},
                 Case{"path_get_closed", 0}, Case{"path_get_precision", -1}, Case{"path_get_number", -1}})
    EXPECT_EQ(c.missing, CallBuiltin(c.name, {7.0}).Real()) << c.name;
  EXPECT_EQ(-1, CallBuiltin("path_get_x", {7.0, 0.5}).Real());
  EXPECT_EQ(-1, CallBuiltin("path_get_time", {7.0, 1.0}).Real());
  EXPECT_EQ("<undefined>", CallBuiltin("path_get_name", {-1.0}).Text());
  EXPECT_EQ("pLoop", CallBuiltin("path_name", {0.0}).Text());
  EXPECT_TRUE(errors.Empty());
}

// Every setting of a path the table pairs with its getter, on a path of three points: set away
// from what it holds and back, each other setting read unchanged.
TEST_F(PathBuiltins, EveryPairedSettingOfAPathKeepsWhatIsSet) {
  const double p = CallBuiltin("path_add", {}).Real();
  // This makes the points (0, 0), (100, 50) and (100, 50); the last two coincide.
  for (double x : {0.0, 100.0, 100.0}) CallBuiltin("path_add_point", {p, x, x == 0 ? 0.0 : 50.0, 100.0});
  SetGetFamily family;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. A
  // setter whose name does not begin with path_set_ gets an empty kind.
  family.kind = [](const SetGetPair& p) -> std::string { return p.set.rfind("path_set_", 0) == 0 ? "path" : ""; };
  // The same path is handed out whenever one is asked for, so the pairs share it, and a setting
  // that is not put back would carry over into the next pair.
  family.make = [p](const std::string&) -> std::vector<TestValue> { return {p}; };
  ExpectEachPairSetsAndReadsBack(SetGetPairsOf("path_"), family);
  EXPECT_TRUE(errors.Empty());
}

TEST_F(PathBuiltins, BuildingAPathThroughBuiltins) {
  double p = CallBuiltin("path_add", {}).Real();
  // Index 0 is taken by the loaded path. The default name carries the new path's own index, which
  // gives __newpath1.
  EXPECT_EQ(1, p);
  EXPECT_EQ("__newpath1", CallBuiltin("path_get_name", {p}).Text());
  CallBuiltin("path_set_closed", {p, 0.0});
  CallBuiltin("path_add_point", {p, 0.0, 0.0, 100.0});
  CallBuiltin("path_add_point", {p, 100.0, 0.0, 100.0});
  EXPECT_EQ(2, CallBuiltin("path_get_number", {p}).Real());
  EXPECT_EQ(25, CallBuiltin("path_get_x", {p, 0.25}).Real());
  EXPECT_EQ(100, CallBuiltin("path_get_speed", {p, 0.7}).Real());
  EXPECT_EQ(200, CallBuiltin("path_get_time", {p, 2.0}).Real());
  EXPECT_EQ(0, CallBuiltin("path_get_point_x", {p, 99.0}).Real());
  EXPECT_EQ(1, CallBuiltin("path_get_point_speed", {p, 99.0}).Real());
  CallBuiltin("path_set_precision", {p, 12.0});
  // The builtin passes through the same limit as the direct setter, so 12 reads back as 8.
  EXPECT_EQ(8, CallBuiltin("path_get_precision", {p}).Real());
  // The duplicate takes the next index and has points of its own: appending the two original
  // points makes four in the copy, and the copy is not what the deletion below removes.
  double copy = CallBuiltin("path_duplicate", {p}).Real();
  EXPECT_EQ(2, copy);
  EXPECT_EQ(100, CallBuiltin("path_get_length", {copy}).Real());
  CallBuiltin("path_append", {copy, p});
  EXPECT_EQ(4, CallBuiltin("path_get_number", {copy}).Real());
  EXPECT_EQ(1, CallBuiltin("path_delete", {p}).Real());
  EXPECT_EQ(0, CallBuiltin("path_exists", {p}).Real());
  EXPECT_TRUE(errors.Empty());
}

TEST_F(PathBuiltins, MisuseIsReportedAndTheGameGoesOn) {
  struct Case {
    const char* name;
    std::vector<TestValue> args;
    const char* message;
  };
  // The two path_append rows tell its arguments apart: with {5, 0} the path being extended is
  // missing, with {0, 5} the path to be added is, and each has its own message.
  const Case cases[] = {
      {"path_delete", {5.0}, "Trying to delete non-existing path."},
      {"path_duplicate", {5.0}, "Trying to duplicate non-existing path."},
      {"path_append", {5.0, 0.0}, "Appending to non-existing path."},
      {"path_append", {0.0, 5.0}, "Appending a non-existing path."},
      {"path_assign", {0.0, 5.0}, "Error assigning a path."},
  };
  for (const Case& c : cases) {
    // The messages gather in one list, so it is emptied before each call; otherwise the count of
    // one would hold for the first row alone.
    errors.Clear();
    CallBuiltin(c.name, c.args);
    ASSERT_EQ(1u, errors.Messages().size()) << c.name;
    EXPECT_EQ(c.message, errors.Messages()[0]);
    EXPECT_FALSE(errors.Fatal()[0]);
  }
  errors.Clear();
  // Assigning a path to itself is reported twice, first with the specific reason and then with the
  // general failure, in that order.
  CallBuiltin("path_assign", {0.0, 0.0});
  ASSERT_EQ(2u, errors.Messages().size());
  EXPECT_EQ("ERROR: Can not assign a path to itself!", errors.Messages()[0]);
  EXPECT_EQ("Error assigning a path.", errors.Messages()[1]);
}

// A path loaded from the game's data takes every field of its record: kind, closedness (either way,
// over a path that had the other), precision and the points, and its computed points follow them.
TEST(GamePath, LoadingTakesEachFieldOfTheRecord) {
  const PathPoint points[] = {{0, 0, 100}, {100, 0, 100}};
  CGamePath p;
  // A new path is closed with precision 4, so loading false and 3 shows that both are taken from
  // the record. The second load sets them back and also shows that the points are replaced: two
  // points and the closing one, not four and one.
  p.Load(0, false, 3, points, 2);
  EXPECT_FALSE(p.GetClosed());
  EXPECT_EQ(3, p.GetPrecision());
  EXPECT_EQ(2u, p.Computed().size());
  EXPECT_FLOAT_EQ(100.0f, p.GetLength());
  p.Load(0, true, 4, points, 2);
  EXPECT_TRUE(p.GetClosed());
  EXPECT_EQ(3u, p.Computed().size());
  EXPECT_FLOAT_EQ(200.0f, p.GetLength());
}

// The subdivision depth is kept between 0 and 8 whoever gives it, a file or a script: exactly at
// each end it stays, one past it comes back to the end; a smooth path's computed points follow.
TEST(GamePath, PrecisionIsKeptBetweenNoneAndEightAtEachEnd) {
  // Three points are needed, because an open smooth path of two has no piece to divide and its
  // computed list would not depend on the precision.
  const PathPoint points[] = {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}};
  const std::pair<int32_t, int32_t> rows[] = {{-1, 0}, {0, 0}, {1, 1}, {7, 7}, {8, 8}, {9, 8}};
  size_t computedAtNone = 0, computedAtOne = 0;
  for (auto [given, kept] : rows) {
    SCOPED_TRACE(given);
    CGamePath loaded;
    loaded.Load(1, false, given, points, 3);
    EXPECT_EQ(kept, loaded.GetPrecision());
    CGamePath set;
    // The starting precision of 4 is not the expected result in any row, so a setter that did
    // nothing would fail every time.
    set.Load(1, false, 4, points, 3);
    set.SetPrecision(given);
    EXPECT_EQ(kept, set.GetPrecision());
    EXPECT_EQ(loaded.Computed().size(), set.Computed().size());
    if (given == 0) computedAtNone = loaded.Computed().size();
    if (given == 1) computedAtOne = loaded.Computed().size();
  }
  // Guards the comparison of sizes above: if precision had no effect on the computed list, the
  // sizes would agree without proving anything.
  EXPECT_LT(computedAtNone, computedAtOne);
}

// Every edit of a path leaves its computed points, length and time as a path freshly loaded from
// the edited points would have them: rows of every edit, on a smooth closed path and a straight one.
TEST(GamePath, EveryEditLeavesTheComputedPathOfItsNewPoints) {
  using Edit = std::function<void(CGamePath&)>;
  // Each edit runs on a freshly loaded path of four points, so no row depends on another. The kind
  // and closed rows invert the present value and so make a real change in both rounds.
  const std::pair<const char*, Edit> edits[] = {
      {"add", [](CGamePath& p) { p.AddPoint(70, 10, 50); }},
      {"insert", [](CGamePath& p) { p.InsertPoint(1, 5, 60, 80); }},
      {"change", [](CGamePath& p) { p.ChangePoint(2, 90, 90, 20); }},
      {"delete", [](CGamePath& p) { p.DeletePoint(0); }},
      {"kind", [](CGamePath& p) { p.SetKind(p.GetKind() == 0 ? 1 : 0); }},
      {"closed", [](CGamePath& p) { p.SetClosed(!p.GetClosed()); }},
      {"precision", [](CGamePath& p) { p.SetPrecision(1); }},
      {"reverse", [](CGamePath& p) { p.Reverse(); }},
      {"shift", [](CGamePath& p) { p.Shift(7, -3); }},
      {"mirror", [](CGamePath& p) { p.Mirror(); }},
      {"flip", [](CGamePath& p) { p.Flip(); }},
      {"rotate", [](CGamePath& p) { p.Rotate(30); }},
      {"rescale", [](CGamePath& p) { p.Rescale(2, 0.5f); }},
      {"append", [](CGamePath& p) {
         CGamePath other;
         other.Load(0, false, 4, p.Points().data(), static_cast<int32_t>(p.Points().size()));
         other.Shift(200, 0);
         // The local path ends with this lambda while the edited path is read afterwards, so the
         // appended points must be copies and not references into it. The shift by 200 keeps them
         // distinct from the points already there.
         p.Append(&other);
       }},
      {"assign", [](CGamePath& p) {
         const PathPoint more[] = {{1, 2, 100}, {30, 40, 60}, {50, 0, 100}};
         CGamePath other;
         other.Load(1, true, 3, more, 3);
         p.Assign(other);
       }},
      {"clear", [](CGamePath& p) { p.Clear(); }},
  };
  // The speeds differ from point to point, so the total time depends on which point holds which
  // speed and not on the length alone.
  const PathPoint start[] = {{0, 0, 100}, {100, 0, 50}, {100, 100, 100}, {0, 80, 150}};
  for (const auto& [kind, closed] : {std::pair<int32_t, bool>{1, true}, {0, false}}) {
    for (const auto& [name, edit] : edits) {
      SCOPED_TRACE(std::string(name) + (kind ? " smooth" : " straight"));
      CGamePath p;
      p.Load(kind, closed, 3, start, 4);
      edit(p);
      CGamePath fresh;
      // The reference path is built from what the edited path itself reports, so this compares
      // computed data with control points and does not check the edit's own result. After a clear
      // there are no points, and loading must accept a count of 0 with a pointer that may be null.
      fresh.Load(p.GetKind(), p.GetClosed(), p.GetPrecision(), p.Points().data(), p.GetPointCount());
      EXPECT_EQ(fresh.Computed().size(), p.Computed().size());
      EXPECT_FLOAT_EQ(fresh.GetLength(), p.GetLength());
      EXPECT_FLOAT_EQ(fresh.GetTime(), p.GetTime());
      for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
        EXPECT_NEAR(fresh.GetX(t), p.GetX(t), 1e-3) << t;
        EXPECT_NEAR(fresh.GetY(t), p.GetY(t), 1e-3) << t;
        EXPECT_NEAR(fresh.GetSpeed(t), p.GetSpeed(t), 1e-3) << t;
      }
    }
  }
}


// Every builtin that edits a path, on a path of distinct figures: what it leaves is what the same
// edit made directly on a copy leaves, every point, the kind, closedness and precision; the
// getters read each point's own figure and a sampled position on each axis.
TEST_F(PathBuiltins, EveryEditingBuiltinMakesItsEditWithItsOwnArguments) {
  using Edit = std::function<void(CGamePath&)>;
  // The arguments in rest follow the path's index, which is known only once the path has been
  // added; direct makes the same edit without going through a builtin.
  struct Row {
    const char* name;
    std::vector<TestValue> rest;
    Edit direct;
  };
  const Row rows[] = {
      {"path_add_point", {11, 12, 13}, [](CGamePath& q) { q.AddPoint(11, 12, 13); }},
      {"path_insert_point", {1, 5, 60, 80}, [](CGamePath& q) { q.InsertPoint(1, 5, 60, 80); }},
      {"path_change_point", {2, 90, 91, 20}, [](CGamePath& q) { q.ChangePoint(2, 90, 91, 20); }},
      {"path_delete_point", {1}, [](CGamePath& q) { q.DeletePoint(1); }},
      {"path_clear_points", {}, [](CGamePath& q) { q.Clear(); }},
      {"path_reverse", {}, [](CGamePath& q) { q.Reverse(); }},
      {"path_mirror", {}, [](CGamePath& q) { q.Mirror(); }},
      {"path_flip", {}, [](CGamePath& q) { q.Flip(); }},
      {"path_rotate", {30}, [](CGamePath& q) { q.Rotate(30); }},
      {"path_rescale", {2, 3}, [](CGamePath& q) { q.Rescale(2, 3); }},
      {"path_shift", {7, -4}, [](CGamePath& q) { q.Shift(7, -4); }},
      {"path_set_kind", {1}, [](CGamePath& q) { q.SetKind(1); }},
      {"path_set_closed", {1}, [](CGamePath& q) { q.SetClosed(true); }},
      {"path_set_precision", {5}, [](CGamePath& q) { q.SetPrecision(5); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const double p = CallBuiltin("path_add", {}).Real();
    CGamePath* path = PathTable_Get(static_cast<int>(p));
    ASSERT_NE(nullptr, path);
    // Open and precision 2 are chosen so that the rows setting closed to 1 and precision to 5
    // change something.
    path->SetClosed(false);
    path->SetPrecision(2);
    path->AddPoint(0, 10, 100);
    path->AddPoint(40, 0, 50);
    path->AddPoint(30, 70, 25);
    CGamePath expected;
    // The copy must be taken before the builtin runs, so that both edits start from equal paths.
    expected.Assign(*path);
    row.direct(expected);
    std::vector<TestValue> args = {p};
    args.insert(args.end(), row.rest.begin(), row.rest.end());
    CallBuiltin(row.name, args);
    // The loop below reads both paths by index, so a differing count ends the test here. For
    // path_clear_points the loop does not run, and this count is the check.
    ASSERT_EQ(expected.GetPointCount(), path->GetPointCount());
    EXPECT_EQ(expected.GetKind(), path->GetKind());
    EXPECT_EQ(expected.GetClosed(), path->GetClosed());
    EXPECT_EQ(expected.GetPrecision(), path->GetPrecision());
    for (int i = 0; i < expected.GetPointCount(); ++i) {
      EXPECT_FLOAT_EQ(expected.GetPoint(i).x, path->GetPoint(i).x) << i;
      EXPECT_FLOAT_EQ(expected.GetPoint(i).y, path->GetPoint(i).y) << i;
      EXPECT_FLOAT_EQ(expected.GetPoint(i).speed, path->GetPoint(i).speed) << i;
    }
    // The pointer must not be used after this; the next row adds a path and looks its pointer up
    // again.
    CallBuiltin("path_delete", {p});
  }
  // The getters, each point's own figure and a position along the way on each axis.
  const double p = CallBuiltin("path_add", {}).Real();
  CallBuiltin("path_set_closed", {p, 0});
  CallBuiltin("path_add_point", {p, 0, 10, 100});
  CallBuiltin("path_add_point", {p, 40, 50, 60});
  EXPECT_EQ(40, CallBuiltin("path_get_point_x", {p, 1}).Real());
  EXPECT_EQ(50, CallBuiltin("path_get_point_y", {p, 1}).Real());
  EXPECT_EQ(60, CallBuiltin("path_get_point_speed", {p, 1}).Real());
  EXPECT_EQ(10, CallBuiltin("path_get_point_y", {p, 0}).Real());
  // A quarter of the way from (0, 10) at speed 100 to (40, 50) at speed 60 is x = 10, y = 20 and
  // speed 90. The three differ, so a getter that read another axis would show.
  EXPECT_FLOAT_EQ(10, CallBuiltin("path_get_x", {p, 0.25}).Real());
  EXPECT_FLOAT_EQ(20, CallBuiltin("path_get_y", {p, 0.25}).Real());
  EXPECT_FLOAT_EQ(90, CallBuiltin("path_get_speed", {p, 0.25}).Real());
  CallBuiltin("path_set_kind", {p, 1});
  EXPECT_EQ(1, CallBuiltin("path_get_kind", {p}).Real());
  EXPECT_EQ(0, CallBuiltin("path_get_closed", {p}).Real());
  CallBuiltin("path_set_closed", {p, 1});
  EXPECT_EQ(1, CallBuiltin("path_get_closed", {p}).Real());
  EXPECT_TRUE(errors.Empty());
}

}  // namespace
