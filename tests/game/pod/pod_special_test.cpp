// The special pods: their layout values and skins, names, and their abilities worked by the use
// key: the Tick's jump to an airlock within its sensors (and not one pixel beyond), the Coldfire
// drive's switch (off again for any other kind), and the Derud's retrieval field pulling a
// drifting pilot in, not restarted while it runs, and leaving a pilot who is not adrift alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "object/instance.h"
#include "pod_fixture.h"

using namespace game;

namespace {

constexpr int kUseKey = 69;

// Gives each test a pod at the origin with its pilot aboard, already in the flying state after two
// steps. Step works the use key and then runs one step of input and pod; Kind changes the pod's
// type without stepping it.
class PodSpecialTest : public PodTest {
 protected:
  PodSpecialTest() {
    pod_ = NewPod(0, 0);
    id_ = pod_->id;
    pilot_ = Pilot(pod_);
    PodStep(pod_, 2);
  }
  // The key is set before InputStep and the pod is stepped last, so a press is seen in the same
  // call. The key stays down until a call with false, which the drive's switch test puts between
  // two presses to make them separate.
  void Step(bool use) {
    if (use) host_.KeyDown(kUseKey);
    else host_.KeyUp(kUseKey);
    InputStep();
    PodStep(pod_);
  }
  // Asking for the skin "default" gives the special kinds that very skin, while kind 0 ends up
  // with a name made of "Skin" and one more character.
  void Kind(int type) { Run(qsl_Script_PlayerShipSetTypeAndSkin, {type, "default"}, pod_); }
  double Get(InstanceSlot slot) const { return On(id_, slot).Real(); }
  CInstance *pod_, *pilot_;
  Value id_;
};

TEST_F(PodSpecialTest, EachKindHasItsLayoutSkinAndName) {
  const struct {
    int type;
    double dockingOffset, gridLength;
    const char* name;
  } cases[] = {
      {0, 124, 5, "Breacher Pod"},  {1, 122, 4, "Sovereign Coldfire"}, {2, 93, 4, "Glitchers Tick"},
      {3, 112, 4, "Zadadedi Derud"}, {4, 96, 5, "Foundry Brick"},
  };
  for (const auto& c : cases) {
    Kind(c.type);
    EXPECT_EQ(Get(iv::DockingOffset), c.dockingOffset) << c.type;
    EXPECT_EQ(Get(iv::GridLength), c.gridLength) << c.type;
    EXPECT_EQ(Run(qsl_Script_SpecialPodName, {c.type}).Text(), c.name);
    EXPECT_EQ(Run(qsl_Script_PlayerShipName).Text(), c.type == 0 ? "pod" : c.name);
    const std::string skin = SkinOf(id_);
    if (c.type == 0) EXPECT_TRUE(skin.size() == 5 && skin.rfind("Skin", 0) == 0) << skin;
    else EXPECT_EQ(skin, "default");
    EXPECT_EQ(Animation(pod_), "Idle");
  }
  // The rest of each kind's row, in the sprite's own pixels scaled to the world, and its trail.
  const struct {
    int type;
    int32_t sprite, interior;
    double thruster, seatFore, seatStarboard, trail;
  } layouts[] = {
      {2, sPlayerShipGlitchers, sPlayerShipGlitchersInterior, 300, -42, 0, 32768},
      {4, sPlayerShipFoundry, sPlayerShipFoundryInterior, 300, -145, 94, 4235519},
      {3, sPlayerShipOffworld, sPlayerShipOffworldInterior, 240, -55, 0, 16777215},
      {1, sPlayerShipSovereign, sPlayerShipSovereignInterior, 200, 65, 0, 255},
      {0, sPlayerShipSpine, sPlayerShipSpineInterior, 300, -46, 0, -7},
      {9, sPlayerShipSpine, sPlayerShipSpineInterior, 300, -46, 0, -7},
  };
  // A fresh pod's scale is 0.32, so a thruster 300 sprite pixels out lies 96 in the world and a
  // seat at -42 lies at -13.44.
  const double scale = Get(iv::Scale);
  for (const auto& l : layouts) {
    // A marker value set before each change: kinds 0 and 9 expect it back, which shows that the
    // script leaves the trail's colour alone for them. Kind 9 otherwise takes the same row as kind
    // 0.
    On(id_, iv::ThrustColour) = -7;
    Kind(l.type);
    EXPECT_EQ(pod_->sprite_index, l.sprite) << l.type;
    EXPECT_EQ(Get(iv::InteriorSprite), l.interior) << l.type;
    EXPECT_NEAR(Get(iv::ThrusterOffset), l.thruster * scale, 1e-9) << l.type;
    EXPECT_NEAR(Get(iv::SeatForeOffset), l.seatFore * scale, 1e-9) << l.type;
    EXPECT_NEAR(Get(iv::SeatStarboardOffset), l.seatStarboard * scale, 1e-9) << l.type;
    EXPECT_EQ(Get(iv::ThrustColour), l.trail) << l.type;
  }
  Run(qsl_Script_PlayerShipSetTypeAndSkin, {0, "Skin3"}, pod_);
  EXPECT_EQ(SkinOf(id_), "Skin3");
  EXPECT_TRUE(Run(qsl_Script_SpecialPodName, {7}).IsUndefined());
  Global(gv::PlayerShip) = oNoone;
  EXPECT_EQ(Run(qsl_Script_PlayerShipName).Text(), "[Pod Destroyed]");
}

TEST_F(PodSpecialTest, TheTickJumpsToADockableAirlockWithinItsSensors) {
  WatchAchievements();
  CInstance* ship = Ship(2, 61);
  CInstance* airlock = nullptr;
  for (CInstance* a : AirlocksOf(ship))
    if (On(a->id, iv::Dockable).Real() == 1 && On(a->id, iv::Breach).Real() == 0) airlock = a;
  ASSERT_NE(airlock, nullptr);
  // With the rest closed to docking, this ship offers a single target, so the distance to it alone
  // decides the jump.
  for (CInstance* a : AirlocksOf(ship))
    if (a != airlock) On(a->id, iv::Dockable) = 0;
  Kind(2);
  On(id_, iv::SensorRange) = 1000;
  const double beyond = 1001;
  pod_->x = static_cast<float>(airlock->x - beyond);
  pod_->y = airlock->y;
  Step(true);
  EXPECT_EQ(Get(iv::NewState), 0);
  EXPECT_TRUE(CallsOf("UnlockAchievement").empty());
  Step(false);
  // At the sensors' very edge it jumps.
  pod_->x = static_cast<float>(airlock->x - 1000);
  pod_->y = airlock->y;
  // Positions are floats, so the distance is checked to be exactly 1000 before relying on it; a
  // rounding error outward would turn this into the case beyond the range. The jump includes its
  // edge, unlike IsInSensorRange, which refuses it.
  ASSERT_EQ(std::hypot(pod_->x - airlock->x, pod_->y - airlock->y), 1000);
  Step(true);
  EXPECT_EQ(On(id_, iv::MyAirlock), airlock->id);
  EXPECT_EQ(On(id_, iv::Parent), ship->id);
  ASSERT_EQ(CallsOf("UnlockAchievement").size(), 1u);
  EXPECT_EQ(CallsOf("UnlockAchievement")[0].args[0].Text(), "ACH_POD_TICK");
}

TEST_F(PodSpecialTest, TheColdfireDriveSwitchesOnAndOffAndIsOffForOtherKinds) {
  Kind(1);
  Step(true);
  EXPECT_EQ(Get(iv::ColdfireThrust), 1);
  Step(false);
  EXPECT_EQ(Get(iv::ColdfireThrust), 1);
  Step(true);
  EXPECT_EQ(Get(iv::ColdfireThrust), 0);
  Step(false);
  Step(true);
  // The drive must be on before the kind changes, or finding it off afterwards would prove
  // nothing.
  ASSERT_EQ(Get(iv::ColdfireThrust), 1);
  Kind(0);
  Step(false);
  EXPECT_EQ(Get(iv::ColdfireThrust), 0);
}

TEST_F(PodSpecialTest, TheRetrievalFieldPullsADriftingPilotToThePod) {
  WatchAchievements();
  Kind(3);
  On(pilot_->id, iv::Controlling) = oNoone;
  On(pilot_->id, iv::State) = "Floating";
  On(pilot_->id, iv::NewState) = "Floating";
  On(pilot_->id, iv::xReal) = 3999;
  On(pilot_->id, iv::yReal) = 0;
  pilot_->x = 3999;
  // The pilot out of the pod: the camera follows the pod remotely.
  On(camera_->id, iv::Object) = oPlayerShip;
  Step(true);
  const double remaining = Get(iv::AngelPickupTimeRemaining);
  EXPECT_NEAR(remaining, 0.5 - 1.0 / 60, 1e-12);
  // The pilot is placed at the full range of 4000 times the share of time left, not at a share of
  // the starting 3999: 0.4833 of 0.5 seconds gives about 3866.67.
  EXPECT_NEAR(On(pilot_->id, iv::xReal).Real(), 4000 * remaining / 0.5, 1e-6);
  EXPECT_EQ(CallsOf("UnlockAchievement").back().args[0].Text(), "ACH_POD_ANGEL");
  // Pressing again while it runs does not restart it.
  Step(true);
  EXPECT_NEAR(Get(iv::AngelPickupTimeRemaining), remaining - 1.0 / 60, 1e-12);
  // The pull lasts 0.5 seconds, or 30 steps, of which two are done; the limit of 40 ends the loop
  // should the time never run out.
  for (int i = 0; i < 40 && Get(iv::AngelPickupTimeRemaining) > 0; ++i) {
    pilot_->x = static_cast<float>(On(pilot_->id, iv::xReal).Real());
    Step(false);
  }
  EXPECT_NEAR(On(pilot_->id, iv::xReal).Real(), pod_->x, 1e-6);
}

// At 2000 the pilot is well inside the 4000 the field reaches, so the state Free is the reason
// nothing happens, neither a pull nor an achievement.
TEST_F(PodSpecialTest, TheRetrievalFieldLeavesAPilotWhoIsNotAdriftAlone) {
  WatchAchievements();
  Kind(3);
  On(pilot_->id, iv::Controlling) = oNoone;
  On(pilot_->id, iv::State) = "Free";
  On(pilot_->id, iv::NewState) = "Free";
  On(pilot_->id, iv::xReal) = 2000;
  pilot_->x = 2000;
  Step(true);
  EXPECT_EQ(On(pilot_->id, iv::xReal).Real(), 2000);
  EXPECT_TRUE(CallsOf("UnlockAchievement").empty());
}

// Each special pod names its action on the use control's tip while it flies; the standard pod
// offers none.
TEST_F(PodSpecialTest, EachKindNamesItsActionOnTheUseTip) {
  const struct {
    int type;
    const char* tip;
  } cases[] = {{2, "Teleport to nearest airlock"}, {1, "Toggle Coldfire drive"}, {3, "Personnel retrieval field"},
               {0, ""}};
  const Value controls = On(oControls, bv::id);
  const Value use = On(controls, iv::Use);
  for (const auto& c : cases) {
    Kind(c.type);
    // Both entries are cleared for each kind, so a tip left by the one before cannot pass. For
    // kind 0 the empty text must survive the step, which shows that no tip was written.
    On(controls, iv::ControlTipText)[use] = "";
    On(controls, iv::ControlApplies)[use] = 0;
    Step(false);
    EXPECT_EQ(Value(On(controls, iv::ControlTipText)[use]).Text(), c.tip) << c.type;
    if (c.type != 0) {
      EXPECT_EQ(Value(On(controls, iv::ControlApplies)[use]).Real(), 1) << c.type;
    }
  }
}

}  // namespace
