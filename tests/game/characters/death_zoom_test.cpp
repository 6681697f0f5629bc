// The death zoom: the camera zooms out, a countdown of real seconds runs once the view is close to
// the map's size, the death card is eased in, and then a new life starts.
#include <gtest/gtest.h>

#include "game/generated/builtin_variables.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "lives_fixture.h"

using namespace game;

namespace {

class DeathZoomTest : public LivesTest {
 protected:
  DeathZoomTest() {
    player_ = Saved("Ada", "Vos", "Dead", false);
    On(player_->id, iv::DeathGUIProgress) = -1;
    Global(gv::Player) = player_->id;
    Run(qsl_Script_StartDeathZoom);
  }
  // Steps until the mode changes, at most `limit`; the steps taken.
  int StepsUntilNewLife(int limit) {
    int steps = 0;
    while (On(menu_->id, iv::Mode).Text() == "Death Zoom" && steps < limit) {
      Run(qsl_Script_DeathZoom, {}, menu_);
      steps += 1;
    }
    return steps;
  }
  CInstance* player_;
};

TEST_F(DeathZoomTest, TheCountdownLastsOneRealSecondAtAnyTimeScaleOnceTheZoomHasNearlyArrived) {
  // The host's view is 720 high: a map view size within 1000 of it has nearly arrived.
  const struct {
    double roomSpeed, timeScale;
    int steps;  // the countdown's steps and the one that starts the new life
  } cases[] = {{60, 1, 61}, {60, 0.25, 61}, {30, 1, 31}, {30, 3, 31}};
  for (const auto& c : cases) {
    host_.SetRoomSpeed(c.roomSpeed);
    Global(gv::TimeScale) = c.timeScale;
    On(camera_->id, iv::MapViewSize) = 1500;
    Global(gv::Player) = player_->id;
    Run(qsl_Script_StartDeathZoom);
    EXPECT_EQ(On(menu_->id, iv::DeathZoomTimeRemaining).Real(), 1);
    EXPECT_EQ(StepsUntilNewLife(1000), c.steps) << c.roomSpeed << " " << c.timeScale;
    EXPECT_EQ(On(menu_->id, iv::Mode).Text(), "Character Select");
    EXPECT_NEAR(On(player_->id, iv::DeathGUIProgress).Real(), 1, 1e-9);
  }
}

TEST_F(DeathZoomTest, AZoomThatNeverArrivesKeepsTheGameInTheDeathZoom) {
  On(camera_->id, iv::MapViewSize) = 720 + 1000;  // exactly 1000 away is not close enough
  EXPECT_EQ(StepsUntilNewLife(200), 200);
  EXPECT_EQ(On(menu_->id, iv::DeathZoomTimeRemaining).Real(), 1);
  EXPECT_EQ(On(player_->id, iv::DeathGUIProgress).Real(), -1);
}

TEST_F(DeathZoomTest, TheCardEasesInAndStartsWhereTheCharacterStood) {
  On(camera_->id, iv::MapViewSize) = 720;
  for (int i = 0; i < 30; ++i) Run(qsl_Script_DeathZoom, {}, menu_);
  EXPECT_NEAR(On(player_->id, iv::DeathGUIProgress).Real(), 0.5, 1e-9);  // halfway, eased symmetrically
  const double x = On(player_->id, iv::DeathGUIStartX).Real();
  player_->x += 500;
  Run(qsl_Script_DeathZoom, {}, menu_);
  EXPECT_EQ(On(player_->id, iv::DeathGUIStartX).Real(), x);  // taken once
}

TEST_F(DeathZoomTest, WithoutThePlayerTheCountdownStillEndsInANewLife) {
  On(camera_->id, iv::MapViewSize) = 720;
  Global(gv::Player) = oNoone;
  EXPECT_EQ(StepsUntilNewLife(1000), 61);
  EXPECT_EQ(On(player_->id, iv::DeathGUIProgress).Real(), -1);
}

}  // namespace
