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
#include "game/script/script.h"
#include "game/support/game_fixture.h"
#include "object/instance.h"
#include "value/random.h"

using namespace game;

namespace {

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
  On(id_, iv::State) = "Unconscious";
  On(id_, iv::SecondsUntilGetUp) = 4;
  Run(qsl_Script_HealPlayerIfBleeding, {false});
  EXPECT_EQ(Update(), "");
  EXPECT_EQ(Get(iv::BleedOutTime), 30);
  EXPECT_EQ(Get(iv::SecondsUntilGetUp), 0.5);
  // No player: nothing.
  Global(gv::Player) = oNoone;
  On(id_, iv::Bleeding) = 1;
  Run(qsl_Script_HealPlayerIfBleeding, {true});
  EXPECT_EQ(Get(iv::Bleeding), 1);
}

TEST_F(PlayerBleedingTest, DropsLeaveBackwardsAt120PixelsASecond) {
  const struct {
    double xSpeed, ySpeed, travel;
  } cases[] = {{0, 0, 0}, {100, 0, 0}, {0, -50, 90}};
  Random_SetSeed(3);
  for (const auto& c : cases) {
    On(id_, iv::xSpeed) = c.xSpeed;
    On(id_, iv::ySpeed) = c.ySpeed;
    for (int i = 0; i < 30; ++i) {
      Run(qsl_Script_CreateBloodDrop, {}, player_);
      std::vector<CInstance*> drops = LiveOf(oBloodDrop);
      ASSERT_FALSE(drops.empty());
      const Value drop = drops.back()->id;
      const double dx = On(drop, iv::xSpeed).Real() - c.xSpeed, dy = On(drop, iv::ySpeed).Real() - c.ySpeed;
      EXPECT_NEAR(std::hypot(dx, dy), 120, 1e-4);
      const double direction = std::fmod(std::atan2(-dy, dx) * 180 / M_PI + 360, 360);
      const double fromTravel = std::fmod(direction - c.travel + 360, 360);
      EXPECT_GE(fromTravel, 170 - 1e-4);
      EXPECT_LE(fromTravel, 190 + 1e-4);
    }
  }
}

}  // namespace
