// The nearest instance of an object that is on screen: nearer ones off screen are passed over.
#include <gtest/gtest.h>

#include "camera_fixture.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"

using game::Value;
using namespace game;

namespace {

class WorldNearestOnScreenTest : public CameraTest {
 protected:
  WorldNearestOnScreenTest() {
    View().xview = -960;
    View().yview = -540;
    View().wview = 1920;
    View().hview = 1080;
    View().angle = 0;
    Cam(iv::CurrentZoom) = 1;
  }
  CInstance* Thing(float x, float y) {
    CInstance* thing = Make(oShrapnel, x, y);
    On(thing->id, iv::Radius) = 0;
    return thing;
  }
  double Nearest(double x, double y) { return Run(qsl_Script_NearestObjectOnScreen, {x, y, oShrapnel}).Real(); }
};

TEST_F(WorldNearestOnScreenTest, TheNearestOnScreenWinsAndThoseOffScreenAreSkipped) {
  EXPECT_EQ(Nearest(0, 0), oNoone);  // none at all
  CInstance* offScreen = Thing(-2000, 0);
  EXPECT_EQ(Nearest(-1500, 0), oNoone);  // the only one is off screen
  CInstance* far = Thing(100, 0);
  EXPECT_EQ(Nearest(-1500, 0), far->id);  // the off-screen one is nearer but passed over
  CInstance* near = Thing(-900, 0);
  EXPECT_EQ(Nearest(-1500, 0), near->id);
  EXPECT_EQ(Nearest(200, 0), far->id);
  EXPECT_NE(offScreen->id, far->id);
}

}  // namespace
