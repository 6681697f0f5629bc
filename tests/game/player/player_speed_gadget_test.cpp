// The Slipstream switched on from the attack button in the Free state, as a frame runs it: the
// controls' begin step, then the time controller's, the character's and the gadget's steps. The
// character's step latches the gadget's signal after his controls have run, so from the step
// after, the movement keys run at the running speed divided by the time controller's speed-item
// scale, with the acceleration and deceleration that scale's inverse square gives, and the time
// is asked to slow to half that scale; once the gadget runs out he walks at his running speed.
#include <gtest/gtest.h>

#include "game/generated/builtin_variables.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "player_controls_fixture.h"

using namespace game;

namespace {

class PlayerSpeedGadgetTest : public PlayerControlsTest {
 protected:
  PlayerSpeedGadgetTest() {
    InState("Free", false);
    On(id_, iv::Resting) = 0;
    MakeInventoryScreenReachable(host_);
    On(id_, iv::RunningSpeed) = kRunning;
    On(id_, iv::Speed) = kRunning;
    On(id_, iv::SpeedSignal) = 0;
    On(id_, iv::SpeedState) = 0;
    On(id_, iv::AimCancel) = 0;
    On(id_, iv::ThrowMode) = 0;
    On(id_, iv::CursorIsOverAnyInventoryButtonsState) = 0;
    On(id_, iv::PlayerControlLock) = -1;
    for (int i = 0; i < 10; ++i) On(id_, iv::Inventory)[i] = oNoone;
    On(id_, iv::InventoryCount) = 0;
    // The gadget with its one charge, in the primary slot with the "Use" action, ready.
    gadget_ = ItemInSlot(oTimeGadget, 0);
    On(gadget_, iv::Uses) = 1;
    On(gadget_, iv::Duration) = 1;
    On(gadget_, iv::SecondsOn) = -1;
    On(gadget_, iv::Generated) = 1;
    On(gadget_, iv::Carried) = 1;
    On(gadget_, iv::AimMode) = 0;  // used at once, without aiming
    On(id_, iv::PrimaryItem) = gadget_;
    On(id_, iv::SecondaryItem) = oNoone;
    On(id_, iv::PrimaryAction) = "Use";
    On(id_, iv::CurrentlySelectedItem) = gadget_;
    scale_ = On(time_->id, iv::SpeedItemScale).Real();
  }
  // One frame of the game with the input given since the last one.
  void GameFrame() {
    Frame();
    Run(qsl_Object_oTime_Step_0, {}, time_);
    RunEvent(player_, 3, 0);
    Run(qsl_Object_oTimeGadget_Step_0, {}, InstanceOf(gadget_));
  }
  CInstance* InstanceOf(const Value& id) const;

  static constexpr double kRunning = 300;
  Value gadget_;
  double scale_ = 0;
};

CInstance* PlayerSpeedGadgetTest::InstanceOf(const Value& id) const {
  return InstanceTable_Lookup(static_cast<int32_t>(id.Int()));
}

TEST_F(PlayerSpeedGadgetTest, TheGadgetsSignalMakesTheMovementKeysRunByTheTimeControllersScale) {
  ASSERT_GT(scale_, 0);
  const double fast = kRunning / scale_, rate = 1000 / (scale_ * scale_);
  Key(kRight, true);
  Button(kAttack, true);
  GameFrame();  // the attack button uses the gadget
  EXPECT_EQ(On(gadget_, iv::SecondsOn).Real(), 0);
  EXPECT_EQ(On(gadget_, iv::Uses).Real(), 0);
  Button(kAttack, false);
  GameFrame();  // the gadget signals its holder
  EXPECT_EQ(Get(iv::SpeedState), 0);
  GameFrame();  // the character's step latches the signal after his controls have run
  EXPECT_EQ(Get(iv::SpeedState), 1);
  EXPECT_NEAR(Get(iv::Speed), kRunning, 1e-9);
  EXPECT_NEAR(Get(iv::Acceleration), 1500, 1e-9);
  GameFrame();  // the controls run in the fast state
  EXPECT_NEAR(Get(iv::Speed), fast, 1e-6);
  EXPECT_NEAR(Get(iv::Acceleration), rate, 1e-6);
  EXPECT_NEAR(Get(iv::Deceleration), rate, 1e-6);
  EXPECT_NEAR(On(time_->id, iv::TargetTimeScale).Real(), scale_ / 2, 1e-9);
  EXPECT_EQ(On(time_->id, iv::CurrentTimeScalePriority).Real(), On(time_->id, iv::EnemyTargetPriority).Real());
  GameFrame();
  // The time controller took the request; the key now asks for the fast speed.
  EXPECT_NEAR(Global(gv::TimeScale).Real(), scale_ / 2, 1e-9);
  EXPECT_NEAR(Get(iv::ForeSpeedDesired), fast, 1e-6);
  EXPECT_NEAR(Get(iv::StarboardSpeedDesired), 0, 1e-9);
  // The gadget's game second runs out (its one charge spent, it is used up and gone in that
  // step); two steps later the controls are back at the running speed, and the key asks for it in
  // the step after.
  const double left = 1 - On(gadget_, iv::SecondsOn).Real();
  int frames = 0;
  while (!Destroyed(gadget_) && On(gadget_, iv::SecondsOn).Real() != -1 && frames < 5000) {
    GameFrame();
    ++frames;
  }
  ASSERT_LT(frames, 5000);
  // The rest of its game second at half the scale's time, a sixtieth of a real second a step.
  EXPECT_NEAR(frames, left * 60 / (scale_ / 2), 2);
  GameFrame();
  EXPECT_NEAR(Get(iv::Speed), fast, 1e-6);
  GameFrame();
  EXPECT_EQ(Get(iv::SpeedState), 0);
  GameFrame();
  EXPECT_NEAR(Get(iv::Speed), kRunning, 1e-9);
  EXPECT_NEAR(Get(iv::Acceleration), 1500, 1e-9);
  GameFrame();
  EXPECT_NEAR(Get(iv::ForeSpeedDesired), kRunning, 1e-9);
}

}  // namespace
