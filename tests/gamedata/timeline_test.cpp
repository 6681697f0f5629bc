// Timeline moments and the timeline builtins.
#include <gtest/gtest.h>

#include "support/builtin_harness.h"
#include "gamedata/container_fixture.h"
#include "gamedata/game_data.h"
#include "room/time_line.h"
#include "support/run_error_capture.h"


namespace {

// Checks timelines at two levels: CTimeLine objects filled directly, then the timeline builtins
// called by name against a loaded game's table. The direct tests pin the sorted order of moments
// and the indices the searches return; the fixture tests pin what scripts see, including the
// answers for missing timelines and the effect of a deletion.
TEST(TimeLine, ScriptMomentsStaySortedByTime) {
  CTimeLine t;
  t.AddMomentScript(10, 1);
  t.AddMomentScript(20, 2);
  t.AddMomentScript(15, 3);
  t.AddMomentScript(15, 9);  // an existing time keeps its moment
  ASSERT_EQ(3, t.GetMomentCount());
  EXPECT_EQ(10, t.GetMomentTime(0));
  EXPECT_EQ(15, t.GetMomentTime(1));
  EXPECT_EQ(20, t.GetMomentTime(2));
  EXPECT_EQ(3, t.GetMomentScript(1));
  EXPECT_EQ(nullptr, t.GetMomentEvent(1));
  EXPECT_EQ(0, t.GetMomentTime(3));
  EXPECT_EQ(-1, t.GetMomentScript(-1));
}

TEST(TimeLine, MomentSearches) {
  CTimeLine t;
  EXPECT_EQ(0, t.FirstMomentFrom(5));
  EXPECT_EQ(-1, t.LastMomentUpTo(5));
  t.AddMomentScript(10, 1);
  t.AddMomentScript(20, 2);
  struct Case {
    double at;
    int first, last;
  };
  // Between the moments, time 15 gives first 1 and last 0, the nearest later and earlier ones.
  // Past the end, first equals the moment count, 2; before the start, last is -1.
  for (Case c : {Case{0, 0, -1}, Case{10, 0, 0}, Case{15, 1, 0}, Case{20, 1, 1}, Case{25, 2, 1}}) {
    EXPECT_EQ(c.first, t.FirstMomentFrom(c.at)) << c.at;
    EXPECT_EQ(c.last, t.LastMomentUpTo(c.at)) << c.at;
  }
  EXPECT_EQ(1, t.FindMoment(20));
  EXPECT_EQ(-1, t.FindMoment(15));
  t.DeleteMoment(15);
  EXPECT_EQ(2, t.GetMomentCount());
  t.DeleteMoment(10);
  EXPECT_EQ(20, t.GetMomentTime(0));
}

class TimelineBuiltins : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(loaded.Load(testdata::FullGame())) << GameData_LastError(); }
  testdata::LoadedContainer loaded;
  RunErrorCapture errors;
};

TEST_F(TimelineBuiltins, AddEditAndQuery) {
  double t = CallBuiltin("timeline_add", {}).Real();
  // The loaded game already holds timeline 0, so the added one takes index 1, and its default name
  // carries that number.
  EXPECT_EQ(1, t);
  EXPECT_EQ("__newtimeline1", CallBuiltin("timeline_get_name", {t}).Text());
  EXPECT_EQ(0, CallBuiltin("timeline_size", {t}).Real());
  EXPECT_EQ(0, CallBuiltin("timeline_max_moment", {t}).Real());
  CallBuiltin("timeline_moment_add_script", {t, 30.0, 2.0});
  CallBuiltin("timeline_moment_add_script", {t, 5.0, 1.0});
  EXPECT_EQ(2, CallBuiltin("timeline_size", {t}).Real());
  EXPECT_EQ(30, CallBuiltin("timeline_max_moment", {t}).Real());
  // No moment stands at 17, so both moments must survive the call.
  CallBuiltin("timeline_moment_clear", {t, 17.0});
  EXPECT_EQ(2, CallBuiltin("timeline_size", {t}).Real());
  CallBuiltin("timeline_clear", {t});
  EXPECT_EQ(0, CallBuiltin("timeline_size", {t}).Real());
  EXPECT_EQ(-1, CallBuiltin("timeline_size", {9.0}).Real());
  EXPECT_EQ(-1, CallBuiltin("timeline_max_moment", {9.0}).Real());
  EXPECT_TRUE(errors.Empty());
}

TEST_F(TimelineBuiltins, DeletingMovesLaterTimelinesDown) {
  CallBuiltin("timeline_add", {});
  CallBuiltin("timeline_add", {});
  ASSERT_EQ(3, TimeLine_Count());
  EXPECT_EQ(1, CallBuiltin("timeline_delete", {1.0}).Real());
  // The later timeline slides from index 2 to 1 and keeps its name. The count stays 3 because the
  // last slot is left empty, so the second delete, of index 2, finds nothing.
  EXPECT_EQ("__newtimeline2", CallBuiltin("timeline_get_name", {1.0}).Text());
  EXPECT_EQ(0, CallBuiltin("timeline_exists", {2.0}).Real());
  EXPECT_EQ(3, TimeLine_Count());
  EXPECT_EQ(0, CallBuiltin("timeline_delete", {2.0}).Real());
  ASSERT_EQ(1u, errors.Messages().size());
  EXPECT_EQ("Trying to delete non-existing timeline.", errors.Messages()[0]);
}

}  // namespace
