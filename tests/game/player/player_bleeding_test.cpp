// Stopping a lethal wound: what each kind of healing costs the character, the messages, the floor
// at 0, getting up, and the blood drops and rescue tips of a bleeding body in space.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/characters/person_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/script/script.h"
#include "game/support/game_fixture.h"
#include "object/instance.h"
#include "value/random.h"

using namespace game;

namespace {

// Fixture with a player and a pod, both registered in the globals. The healing script runs without
// a self and finds the player through gv::Player, while the blood drop and rescue tip scripts run
// with the player as self.
class PlayerBleedingTest : public PersonTest {
 protected:
  PlayerBleedingTest() {
    player_ = NewPerson(oPlayer, 500, 500);
    id_ = player_->id;
    Global(gv::Player) = id_;
    pod_ = Make(oPlayerShip);
    Global(gv::PlayerShip) = pod_->id;
  }
  double Get(InstanceSlot slot) const { return On(id_, slot).Real(); }
  // The update line the menu shows.
  std::string Update() const { return On(menu_->id, iv::UpdateText).Text(); }
  CInstance* player_;
  CInstance* pod_;
  Value id_;
};

TEST_F(PlayerBleedingTest, HealingCostsSurvivalTimeExceptInPracticeAndByTheSpecialPod) {
  // Healing takes 6 seconds off BleedOutTime, 30 to 24, and stops at 0 when only 4 are left. Pod
  // type 3 spares the cost with the autodoc, but not in the "aboard" row, where the autodoc is not
  // used. The practice row also has the autodoc and type 3, so it shows that the practice message
  // wins over the special pod's.
  const struct {
    const char* what;
    bool practice, autodoc;
    double podType, before, after;
    const char* message;
  } cases[] = {
      {"autodoc", false, true, 0, 30, 24,
       "Condition stabilised.#Blood lost, survival time for future incidents is now 24s."},
      {"aboard", false, false, 3, 24, 18,
       "Condition stabilised.#Blood lost, survival time for future incidents is now 18s."},
      {"floor", false, true, 0, 4, 0, "Condition stabilised.#Blood lost, survival time for future incidents is now 0s."},
      {"special pod", false, true, 3, 30, 30, "Condition stabilised, Zudoz Adizure Riviviv prevented lasting damage."},
      {"practice", true, true, 3, 30, 30, "Condition stabilised, No lasting damage in simulation."},
  };
  for (const auto& c : cases) {
    SetPractising(id_.Real(), c.practice);
    On(menu_->id, iv::UpdateText) = "";
    On(pod_->id, iv::SpecialPodType) = c.podType;
    On(id_, iv::BleedOutTime) = c.before;
    // Nearly run out, so the check below shows the countdown refilled to the new BleedOutTime, not
    // left at 3.
    On(id_, iv::SecondsUntilBleedOut) = 3;
    On(id_, iv::Bleeding) = 1;
    Run(qsl_Script_HealPlayerIfBleeding, {c.autodoc});
    EXPECT_EQ(Get(iv::BleedOutTime), c.after) << c.what;
    EXPECT_EQ(Get(iv::SecondsUntilBleedOut), c.after) << c.what;
    EXPECT_EQ(Get(iv::Bleeding), 0) << c.what;
    EXPECT_EQ(Update(), c.message) << c.what;
  }
  // Not bleeding: no message, no cost; an unconscious player gets up within half a second.
  On(menu_->id, iv::UpdateText) = "";
  // Carries on from the last row, which left the player not bleeding and BleedOutTime at 30. That
  // 30 is what the check below expects unchanged.
  On(id_, iv::State) = "Unconscious";
  On(id_, iv::SecondsUntilGetUp) = 4;
  Run(qsl_Script_HealPlayerIfBleeding, {false});
  EXPECT_EQ(Update(), "");
  EXPECT_EQ(Get(iv::BleedOutTime), 30);
  EXPECT_EQ(Get(iv::SecondsUntilGetUp), 0.5);
  // No player: nothing.
  Global(gv::Player) = oNoone;
  // The player instance still exists and bleeds; clearing the global alone must be enough to stop
  // the healing.
  On(id_, iv::Bleeding) = 1;
  Run(qsl_Script_HealPlayerIfBleeding, {true});
  EXPECT_EQ(Get(iv::Bleeding), 1);
}

TEST_F(PlayerBleedingTest, DropsLeaveBackwardsAt120PixelsASecond) {
  // The travel column is the direction of the speed in degrees, anticlockwise from the right. A
  // ySpeed of -50 is upwards, so 90. A body at rest counts as travelling at 0.
  const struct {
    double xSpeed, ySpeed, travel;
  } cases[] = {{0, 0, 0}, {100, 0, 0}, {0, -50, 90}};
  // A fixed seed makes the scattered directions the same on every run.
  Random_SetSeed(3);
  for (const auto& c : cases) {
    On(id_, iv::xSpeed) = c.xSpeed;
    On(id_, iv::ySpeed) = c.ySpeed;
    for (int i = 0; i < 30; ++i) {
      Run(qsl_Script_CreateBloodDrop, {}, player_);
      std::vector<CInstance*> drops = LiveOf(oBloodDrop);
      // The last live drop is read as the one just made.
      ASSERT_FALSE(drops.empty());
      const Value drop = drops.back()->id;
      // A drop carries the body's own speed as well, so that is taken off first. With the body at
      // 0, -50, a drop leaving straight back has a ySpeed of 70, and 70 + 50 gives the 120.
      const double dx = On(drop, iv::xSpeed).Real() - c.xSpeed, dy = On(drop, iv::ySpeed).Real() - c.ySpeed;
      EXPECT_NEAR(std::hypot(dx, dy), 120, 1e-4);
      // The y axis points down, hence -dy. Adding 360 before fmod keeps the result from being
      // negative: straight down comes out of atan2 as -90 and becomes 270.
      const double direction = std::fmod(std::atan2(-dy, dx) * 180 / M_PI + 360, 360);
      // Measured from the direction of travel, straight back is 180: 270 - 90 + 360 = 540, which
      // wraps to 180. The limits below allow 10 degrees to either side.
      const double fromTravel = std::fmod(direction - c.travel + 360, 360);
      EXPECT_GE(fromTravel, 170 - 1e-4);
      EXPECT_LE(fromTravel, 190 + 1e-4);
    }
  }
}

// A bleeding body asks for the alert bar every step it shows the tips: every field the request
// sets read back from the bar (a debugger attached reads the threshold and its colour, which the
// bar's drawing leaves alone), and the tip for the pod by where the player looks.
TEST_F(PlayerBleedingTest, TheRescueTipsRequestTheAlertBarWithEveryFieldAndTellThePodsWay) {
  CInstance* bars = Make(oAlertBars);
  Run(qsl_Object_oAlertBars_Create_0, {}, bars);
  const Value barsId = bars->id;
  if (LiveOf(oControls).empty()) Make(oControls);
  // The value the "Pause!" row expects back as the control shown with the update text.
  On(LiveOf(oControls).front()->id, iv::Inventory) = 7;
  // Tips need Bleeding to be at least 1: 1.7 shows them, 0.99 does not. Where the update is empty,
  // the control column is not checked.
  const struct {
    const char* what;
    double bleeding;
    bool dead, pod, cameraOnPod;
    const char* mode;
    bool shown;
    const char* update;
    double control;
  } cases[] = {
      {"in the game", 1, false, true, false, "Game", true, "Pause!", 7},
      {"in the inventory", 1, false, true, false, "Inventory", true, "Remote control your pod", -1},
      {"looking at the pod", 1, false, true, true, "Game", true, "", -100},
      {"no pod", 1, false, false, false, "Game", true, "", -100},
      {"a fraction over one", 1.7, false, true, false, "Game", true, "Pause!", 7},
      {"just under one", 0.99, false, true, false, "Game", false, "", -100},
      {"dead", 1, true, true, false, "Game", false, "", -100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The menu and bar fields start at values the request does not write, such as "none" and 55. A
    // shown case then proves they were written, and a hidden one that they were left alone.
    On(menu_->id, iv::UpdateText) = "";
    On(menu_->id, iv::UpdateTextControl) = -100;
    On(menu_->id, iv::SecondsToShowUpdateFor) = 0;
    On(menu_->id, iv::Mode) = c.mode;
    Global(gv::PlayerShip) = c.pod ? pod_->id : Value(oNoone);
    On(camera_->id, iv::Object) = c.cameraOnPod ? Value(oPlayerShip) : Value(oPlayer);
    On(barsId, iv::Priority) = 0;
    On(barsId, iv::Text) = "none";
    On(barsId, iv::Threshold) = 55;
    On(id_, iv::Bleeding) = c.bleeding;
    On(id_, iv::Dead) = c.dead;
    On(id_, iv::SecondsUntilBleedOut) = 12.2;
    On(id_, iv::BleedOutTime) = 30;
    Run(qsl_Script_CanShowRescueTips, {}, player_);
    EXPECT_EQ(Update(), c.update);
    if (std::string(c.update) != "") {
      EXPECT_EQ(On(menu_->id, iv::SecondsToShowUpdateFor).Real(), 0.5);
      EXPECT_EQ(On(menu_->id, iv::UpdateTextControl).Real(), c.control);
    }
    if (!c.shown) {
      EXPECT_EQ(On(barsId, iv::Priority).Real(), 0);
      EXPECT_EQ(On(barsId, iv::Text).Text(), "none");
      EXPECT_EQ(On(barsId, iv::Threshold).Real(), 55);
      continue;
    }
    EXPECT_EQ(On(barsId, iv::Priority).Real(), 100);
    // The seconds are rounded up in the text, 12.2 to 13, while the fraction below uses the
    // unrounded 12.2 out of 30.
    EXPECT_EQ(On(barsId, iv::Text).Text(), "PASSING OUT IN 13");
    EXPECT_DOUBLE_EQ(On(barsId, iv::Fraction).Real(), 12.2 / 30);
    EXPECT_EQ(On(barsId, iv::Colour).Real(), 255);
    EXPECT_EQ(On(barsId, iv::Threshold).Real(), -1);
    EXPECT_EQ(On(barsId, iv::ThresholdColour).Real(), 16777215);
    EXPECT_DOUBLE_EQ(On(barsId, iv::Alpha).Real(), 0.7);
  }
}

}  // namespace
