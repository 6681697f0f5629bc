// The cull of bullets and missiles away from the screen: the camera at the origin with a view 1920
// wide, a projectile stepped at a sixtieth of a game second.
#include <gtest/gtest.h>

#include "camera_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/script/script.h"

using namespace game;

namespace {

constexpr double kFar = 5000, kNear = 100;

class OffScreenCullTest : public CameraTest {
 protected:
  OffScreenCullTest() {
    Global(gv::TimeScale) = 1;
    View().wview = 1920;
    View().hview = 1080;
  }
  // A step of the projectile's cull: how far it stands from the camera, then whether it is marked.
  bool Step(CInstance* shot, double x) {
    On(shot->id, bv::x) = x;
    On(shot->id, iv::Destroy) = 0;
    Run(qsl_Script_OffScreenCull, {}, shot);
    return On(shot->id, iv::Destroy).Real() == 1;
  }
  CInstance* Shot(int32_t object) {
    CInstance* shot = Make(object);
    Run(qsl_Script_InitialiseOffScreenCull, {}, shot);
    return shot;
  }
};

TEST_F(OffScreenCullTest, AProjectileIsCulledAtTheFirstStepPastTwoSecondsAwayFromTheScreen) {
  const struct {
    const char* what;
    int awaySteps;         // steps away from the screen before it comes back (or the last step)
    bool markedAtTheLast;  // whether the last step away marks it
  } cases[] = {
      {"away for 1.5 seconds and back", 90, false},
      {"away for exactly 2 seconds", 120, false},
      {"away for a step more than 2 seconds", 121, true},
  };
  for (int32_t object : {oBullet, oMissile})
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      CInstance* shot = Shot(object);
      EXPECT_EQ(On(shot->id, iv::SecondsOffScreen).Real(), 0);
      EXPECT_EQ(On(shot->id, iv::SecondsBeforeCullingOffScreen).Real(), 2);
      for (int s = 1; s < c.awaySteps; ++s) ASSERT_FALSE(Step(shot, kFar)) << s;
      EXPECT_EQ(Step(shot, kFar), c.markedAtTheLast);
      // Back near the screen, the timer starts again from 0.
      EXPECT_FALSE(Step(shot, kNear));
      EXPECT_EQ(On(shot->id, iv::SecondsOffScreen).Real(), 0);
      for (int s = 1; s <= 120; ++s) ASSERT_FALSE(Step(shot, kFar)) << s;
    }
}

TEST_F(OffScreenCullTest, TheCameraMovingAwayFromAStillBulletCullsItAndSlowMotionStretchesTheLimit) {
  CInstance* shot = Shot(oBullet);
  int steps = 0;
  bool marked = false;
  for (double cameraX = 0; !marked && steps < 1000; cameraX += 50) {
    camera_->x = static_cast<float>(cameraX);
    marked = Step(shot, 0);
    steps += 1;
  }
  // Near while the camera is less than a view width away (39 steps), then 121 steps away.
  EXPECT_EQ(steps, 39 + 121);

  Global(gv::TimeScale) = 0.5;
  camera_->x = 0;
  CInstance* slow = Shot(oBullet);
  steps = 0;
  while (!Step(slow, kFar) && steps < 1000) steps += 1;
  EXPECT_EQ(steps + 1, 241);
}

}  // namespace
