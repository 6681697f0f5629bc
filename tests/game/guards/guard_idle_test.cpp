// An idle guard going round its points of interest on the open ship: it claims a point only once
// it stands within 64 pixels of it, turns half a turn from the point's own facing on arrival,
// stands there 3 to 6 game seconds and walks on to the next; a point another guard claims sends
// it on at once.
#include <gtest/gtest.h>

#include <cmath>

#include "game/generated/builtin_variables.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "guard_fixture.h"

using namespace game;

namespace {

class GuardIdleTest : public GuardTest {
 protected:
  CInstance* Point(double fore, double starboard, double facing) {
    CInstance* p = Put(open_, oMarker, fore, starboard);
    Place(p, fore, starboard);
    On(p->id, iv::MyImageAngle) = facing;
    On(p->id, iv::User) = oNoone;
    return p;
  }
  static double Apart(CInstance* a, CInstance* b) {
    return std::hypot(On(a->id, bv::x).Real() - On(b->id, bv::x).Real(),
                      On(a->id, bv::y).Real() - On(b->id, bv::y).Real());
  }
  static double User(CInstance* p) { return On(p->id, iv::User).Real(); }
};

TEST_F(GuardIdleTest, APointIsClaimedWithinSixtyFourPixelsFacedAwayFromAndLeftAfterThreeToSixSeconds) {
  CInstance* guard = Guard(open_, 128, 128);
  CInstance* far = Point(480, 128, 30);
  CInstance* home = Point(128, 200, 0);
  Run(qsl_Script_AddInterestPointToGuard, {guard->id, far->id});
  Run(qsl_Script_AddInterestPointToGuard, {guard->id, home->id});
  // Entering asks for the point after the current one: the first.
  On(guard->id, iv::CurrentInterestPoint) = 1;
  On(guard->id, iv::NewState) = "Idle";

  int claimedAt = -1, facedAt = -1, leftAt = -1;
  double claimedFrom = 0;
  for (int step = 0; step < 60 * 30 && leftAt < 0; ++step) {
    // The step weighs where the guard stands before it moves on.
    const double apart = Apart(guard, far);
    Step({guard});
    ASSERT_EQ(State(guard), "Idle") << step;
    if (claimedAt < 0) {
      if (User(far) == guard->id) {
        claimedAt = step;
        claimedFrom = apart;
      } else {
        ASSERT_EQ(User(far), oNoone) << step;
        ASSERT_GE(apart, 64 - 1e-9) << "unclaimed at step " << step;
      }
    }
    if (facedAt < 0 && On(guard->id, iv::MyImageAngle).Real() == 210) facedAt = step;
    if (facedAt >= 0 && On(guard->id, iv::CurrentInterestPoint).Real() == 1) leftAt = step;
  }
  ASSERT_GE(claimedAt, 0) << "never claimed";
  EXPECT_LT(claimedFrom, 64);
  EXPECT_GT(claimedAt, 60) << "nearly 350 pixels to walk first";
  ASSERT_GE(facedAt, claimedAt);
  EXPECT_EQ(On(guard->id, iv::TorsoAngle).Real(), 210);
  EXPECT_EQ(On(guard->id, iv::LegAngle).Real(), 210);
  ASSERT_GT(leftAt, 0) << "never went on";
  EXPECT_GE(leftAt - facedAt, 3 * 60 - 1);
  EXPECT_LE(leftAt - facedAt, 6 * 60 + 1);
  EXPECT_EQ(User(home), oNoone) << "the next point is claimed only when reached";
}

TEST_F(GuardIdleTest, APointClaimedByAnotherGuardSendsItOnAtOnce) {
  CInstance* guard = Guard(open_, 128, 128);
  CInstance* far = Point(480, 128, 90);
  CInstance* home = Point(128, 200, 0);
  Run(qsl_Script_AddInterestPointToGuard, {guard->id, far->id});
  Run(qsl_Script_AddInterestPointToGuard, {guard->id, home->id});
  On(guard->id, iv::CurrentInterestPoint) = 1;
  On(guard->id, iv::NewState) = "Idle";
  int arrivedAt = -1;
  for (int step = 0; step < 60 * 20 && arrivedAt < 0; ++step) {
    Step({guard});
    if (On(guard->id, iv::MyImageAngle).Real() == 270) arrivedAt = step;
  }
  ASSERT_GE(arrivedAt, 0);
  ASSERT_EQ(User(far), guard->id);
  ASSERT_EQ(On(guard->id, iv::CurrentInterestPoint).Real(), 0);
  On(far->id, iv::User) = guard->id + 1000;
  Step({guard});
  EXPECT_EQ(On(guard->id, iv::CurrentInterestPoint).Real(), 1) << "moved on at the first step";
}

}  // namespace

namespace {
// An idle guard answers a panic as the other calm states do: the signal turns it to panicking.
TEST_F(GuardIdleTest, APanicSignalTurnsAnIdleGuardToPanicking) {
  for (const bool panicked : {false, true}) {
    SCOPED_TRACE(panicked);
    CInstance* guard = Guard(open_, 128, 128);
    CInstance* point = Point(480, 128, 30);
    Run(qsl_Script_AddInterestPointToGuard, {guard->id, point->id});
    On(guard->id, iv::NewState) = "Idle";
    Step({guard});
    ASSERT_EQ(State(guard), "Idle");
    On(guard->id, iv::PanicSignal) = panicked ? 1 : 0;
    Step({guard});
    Step({guard});
    EXPECT_EQ(State(guard), panicked ? "Panicking" : "Idle");
  }
}
}  // namespace
