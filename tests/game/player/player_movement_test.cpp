// Walking aboard from the keys: the ship-wise acceleration with its two rates, the movement keys
// turned into desired speeds in the ship's frame as the view is turned, routes to the cursor, and
// the fast speed state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "player_controls_fixture.h"

using namespace game;

namespace {

// Runs the character's walking scripts one call at a time and checks the speeds they leave along
// the ship's fore and starboard axes. Held keys set the desired speeds, and the real speeds then
// move toward them by a limited amount a step. A call works with the speed that the call before it
// stored, so a change of speed state reaches the desired speed one call late. Tests that need a
// standing start go through Walk; the others set the fields or hold the keys themselves.
class PlayerMovementTest : public PlayerControlsTest {
 protected:
  PlayerMovementTest() {
    InState("Free", false);
    // The first movement call reads this value before it stores a new one, so the desired speeds
    // expected below are built on 300.
    On(id_, iv::Speed) = 300;
  }
  // One call of the movement controls with these keys held, from rest.
  void Walk(const std::vector<int32_t>& keys) {
    // Keys held for an earlier case would otherwise add to this one's direction.
    ReleaseAll();
    for (int32_t k : keys) Key(k, true);
    Frame();
    // Speed left by the previous case would spoil checks of what a single step from rest adds.
    On(id_, iv::ForeSpeed) = 0;
    On(id_, iv::StarboardSpeed) = 0;
    Do(qsl_Script_PlayerMovementControls);
  }
};

// Rates chosen so that one step (a sixtieth of a second) speeds up by 10 and slows down by 20.
TEST_F(PlayerMovementTest, CustomAccelerationSpeedsUpSlowsDownAndNeverOvershoots) {
  // The rates are per second squared, and a step is 1/60 s, so 36000 / 3600 gives 10 a step and
  // 72000 / 3600 gives 20.
  const double accelerate = 10 * 3600, decelerate = 20 * 3600;
  const struct {
    const char* what;
    // At half time scale the step is 10 * 0.5 * 0.5 = 2.5, which takes 50 to 52.5. A reversal uses
    // the slowing rate for the whole step, even across zero: -10 + 20 = 10.
    double speed, desired, scale, expected;
  } cases[] = {
      {"from rest takes the slowing rate", 0, 100, 1, 20},
      {"speeding up the same way", 50, 100, 1, 60},
      {"within a step lands on the target", 95, 100, 1, 100},
      {"within a slowing step lands on the target", 115, 100, 1, 100},
      {"slowing down the same way", 100, 50, 1, 80},
      {"reversing slows until past zero", -30, 100, 1, -10},
      {"reversing the other way", 30, -100, 1, 10},
      {"just short of zero still slows", -10, 100, 1, 10},
      {"already there", 100, 100, 1, 100},
      {"time stopped", 50, 100, 0, 50},
      {"slow motion shrinks both rates by the square", 50, 100, 0.5, 52.5},
  };
  for (const auto& c : cases) {
    Global(gv::TimeScale) = c.scale;
    for (bool fore : {true, false}) {
      // The other axis has speed and desired speed both at 7, so any change to it means the axes
      // got mixed up.
      On(id_, iv::ForeSpeed) = fore ? c.speed : 7;
      On(id_, iv::ForeSpeedDesired) = fore ? c.desired : 7;
      On(id_, iv::StarboardSpeed) = fore ? 7 : c.speed;
      On(id_, iv::StarboardSpeedDesired) = fore ? 7 : c.desired;
      Do(qsl_Script_CustomAcceleration, {accelerate, decelerate});
      EXPECT_NEAR(Get(fore ? iv::ForeSpeed : iv::StarboardSpeed), c.expected, 1e-9) << c.what << (fore ? " fore" : " starboard");
      EXPECT_EQ(Get(fore ? iv::StarboardSpeed : iv::ForeSpeed), 7) << c.what;
      EXPECT_NEAR(Get(iv::Acceleration), 10 * c.scale * c.scale, 1e-9) << c.what;
      EXPECT_NEAR(Get(iv::Deceleration), 20 * c.scale * c.scale, 1e-9) << c.what;
    }
  }
  // The last case leaves the scale at 0.5.
  Global(gv::TimeScale) = 1;
}

TEST_F(PlayerMovementTest, KeysBecomeDesiredSpeedsInTheShipFrameAsTheViewIsTurned) {
  // A diagonal splits the speed over both axes, about 212 each, so it is no faster than a straight
  // walk.
  const double s = 300, d = 300 / std::sqrt(2.0);
  const struct {
    const char* what;
    std::vector<int32_t> keys;
    // Each quarter turn maps (fore, starboard) to (-starboard, fore): up is (0, -300) unturned and
    // becomes (300, 0) after one turn.
    double turns, fore, starboard;
  } cases[] = {
      {"right", {kRight}, 0, s, 0},
      {"left", {kLeft}, 0, -s, 0},
      {"down", {kDown}, 0, 0, s},
      {"up", {kUp}, 0, 0, -s},
      {"right and down", {kRight, kDown}, 0, d, d},
      {"right and up", {kRight, kUp}, 0, d, -d},
      {"left and down", {kLeft, kDown}, 0, -d, d},
      {"left and up", {kLeft, kUp}, 0, -d, -d},
      {"up and down cancel", {kUp, kDown}, 0, 0, 0},
      {"up and down, then right", {kUp, kDown, kRight}, 0, s, 0},
      {"left and right, then down", {kLeft, kRight, kDown}, 0, 0, s},
      {"all four", {kUp, kDown, kRight, kLeft}, 0, 0, 0},
      {"a quarter turn: up is fore", {kUp}, 1, s, 0},
      {"a quarter turn: right is starboard", {kRight}, 1, 0, s},
      {"half a turn: left is fore", {kLeft}, 2, s, 0},
      {"half a turn: up is starboard", {kUp}, 2, 0, s},
      {"three quarters: down is fore", {kDown}, 3, s, 0},
      {"three quarters: left is starboard", {kLeft}, 3, 0, s},
      {"four quarters are none", {kRight}, 4, s, 0},
      {"four quarters, down", {kDown}, 4, 0, s},
  };
  for (const auto& c : cases) {
    On(id_, iv::KeyboardDirectionsRotatedBy) = c.turns;
    Walk(c.keys);
    EXPECT_NEAR(Get(iv::ForeSpeedDesired), c.fore, 1e-9) << c.what;
    EXPECT_NEAR(Get(iv::StarboardSpeedDesired), c.starboard, 1e-9) << c.what;
    // The real speeds set off toward the desired ones at the standard rate, 25 a step.
    if (c.fore != 0 || c.starboard != 0) {
      // The step is shared by the two axes: a diagonal gains 25 in total, not 25 on each, which
      // would give about 35.
      EXPECT_NEAR(std::hypot(Get(iv::ForeSpeed), Get(iv::StarboardSpeed)), 25, 1e-4) << c.what;
      // The length alone would also pass for a walk the wrong way; a positive dot product rules
      // that out.
      EXPECT_GT(Get(iv::ForeSpeed) * c.fore + Get(iv::StarboardSpeed) * c.starboard, 0) << c.what;
    }
  }
}

TEST_F(PlayerMovementTest, AMovementKeyDropsTheRouteAndTheConsoleEvenWhenTheKeysCancel) {
  CInstance* console = Make(oComputerModule);
  // The second set adds up to no direction at all, yet still counts as a movement key being held.
  const std::vector<std::vector<int32_t>> held = {{kRight}, {kUp, kDown, kLeft, kRight}};
  for (const auto& keys : held) {
    On(id_, iv::Controlling) = console->id;
    // The keys of the previous round are still down here and would drop the new route.
    ReleaseAll();
    // A route to a floor point a module away.
    double f = fore0_, s = starboard0_;
    for (const Value& m : Modules(ship_))
      if (std::hypot(On(m, iv::Fore).Real() - fore0_, On(m, iv::Starboard).Real() - starboard0_) > 100) {
        f = On(m, iv::Fore).Real();
        s = On(m, iv::Starboard).Real();
        break;
      }
    CursorAt(X(f, s), Y(f, s));
    Button(kPathfind, true);
    Frame();
    Do(qsl_Script_PlayerMovementControls);
    // Without a route at this point, the check that it is gone would pass for nothing.
    ASSERT_TRUE(path_exists(V(iv::MyPath)) > 0.5);
    Button(kPathfind, false);
    for (int32_t k : keys) Key(k, true);
    Frame();
    Do(qsl_Script_PlayerMovementControls);
    EXPECT_FALSE(path_exists(V(iv::MyPath)) > 0.5) << keys.size();
    EXPECT_EQ(Get(iv::Controlling), oNoone) << keys.size();
  }
}

TEST_F(PlayerMovementTest, NothingIsReadWhileTheCameraFollowsThePod) {
  CInstance* pod = Make(oPlayerShip);
  On(camera_->id, iv::Object) = pod->id;
  // With a step of 25, one call takes 100 to 75 although the right key is held.
  On(id_, iv::ForeSpeed) = 100;
  Key(kRight, true);
  Frame();
  Do(qsl_Script_PlayerMovementControls);
  EXPECT_EQ(Get(iv::ForeSpeedDesired), 0);
  // It slows down at the standard rate instead.
  EXPECT_NEAR(Get(iv::ForeSpeed), 75, 1e-9);
}

TEST_F(PlayerMovementTest, TheFastSpeedStateRunsFasterUnderSlowedTime) {
  const double scale = On(time_->id, iv::SpeedItemScale).Real();
  On(id_, iv::SpeedState) = 1;
  On(id_, iv::RunningSpeed) = 300;
  Walk({kRight});
  // Speed grows by 1 / scale and the rates by its square: a scale of 0.5 would give 600 and 4000.
  EXPECT_NEAR(Get(iv::Speed), 300 / scale, 1e-6);
  EXPECT_NEAR(Get(iv::Acceleration), 1000 / (scale * scale), 1e-6);
  EXPECT_NEAR(Get(iv::Deceleration), 1000 / (scale * scale), 1e-6);
  EXPECT_NEAR(On(time_->id, iv::TargetTimeScale).Real(), scale / 2, 1e-9);
  EXPECT_EQ(On(time_->id, iv::CurrentTimeScalePriority).Real(), On(time_->id, iv::EnemyTargetPriority).Real());
  // The desired speed of this call used the speed chosen by the last one.
  EXPECT_NEAR(Get(iv::ForeSpeedDesired), 300, 1e-9);
  // The second call is the first to read the raised speed.
  Walk({kRight});
  EXPECT_NEAR(Get(iv::ForeSpeedDesired), 300 / scale, 1e-6);

  // Back at normal speed.
  On(id_, iv::SpeedState) = 0;
  // One call is enough here because only the stored speed and rate are checked; the desired speed
  // still comes from the fast state.
  Walk({kRight});
  EXPECT_NEAR(Get(iv::Speed), 300, 1e-9);
  EXPECT_NEAR(Get(iv::Acceleration), 1500, 1e-9);
}

}  // namespace
