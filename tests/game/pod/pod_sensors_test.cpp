// What the pod senses and which airlock it picks: the sensor range (strict at its edge, with and
// without a pod), the vision range, and the airlock choices: facing the pod within 120 degrees and
// nearest a point within a range, else nearest the pod; the dockable one nearest the pod.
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

class PodSensorsTest : public PodTest {
 protected:
  // An airlock in space at (x, y) facing the given way.
  CInstance* AirlockAt(double x, double y, double facing, double dockable = 1) {
    CInstance* airlock = Make(oAirlock, static_cast<float>(x), static_cast<float>(y));
    airlock->image_angle = static_cast<float>(facing);
    On(airlock->id, iv::Parent) = airlock->id;
    On(airlock->id, iv::Dockable) = dockable;
    return airlock;
  }
};

TEST_F(PodSensorsTest, TheSensorRangeEndsJustShortOfItsEdge) {
  CInstance* thing = Make(oMarker, 1000, 0);
  EXPECT_FALSE(static_cast<bool>(Run(qsl_Script_IsInSensorRange, {thing->id, 0})));
  EXPECT_FALSE(static_cast<bool>(Run(qsl_Script_XYIsInSensorRange, {0, 0})));
  EXPECT_EQ(Run(qsl_Script_PlayerShipVisionRange).Real(), -1);
  CInstance* pod = NewPod(0, 0);
  On(pod->id, iv::SensorRange) = 30000;
  const struct {
    double x;
    bool in;
  } cases[] = {{29999, true}, {30000, false}, {-29999.5, true}, {45000, false}};
  for (const auto& c : cases) {
    thing->x = static_cast<float>(c.x);
    for (double second : {0.0, 1.0, 77.0})
      EXPECT_EQ(static_cast<bool>(Run(qsl_Script_IsInSensorRange, {thing->id, second})), c.in) << c.x << " " << second;
    EXPECT_EQ(static_cast<bool>(Run(qsl_Script_XYIsInSensorRange, {c.x, 0})), c.in) << c.x;
  }
  EXPECT_EQ(Run(qsl_Script_PlayerShipVisionRange).Real(), 25000);
}

TEST_F(PodSensorsTest, TheFacingAirlockNearestThePointIsChosen) {
  NewPod(0, 0);
  // The point lies at (1000, 0); the airlocks east of it face the pod when they face west.
  const struct {
    const char* what;
    double nearFacing;  // the nearer airlock's facing; the farther one faces the pod
    bool nearChosen;
  } cases[] = {
      {"both face the pod", 180, true},
      {"the nearer faces 150 degrees away", 180 + 150, false},
      {"the nearer at exactly 120 degrees", 180 + 120, true},
      {"the nearer at 121 degrees", 180 + 121, false},
  };
  for (const auto& c : cases) {
    CInstance* nearer = AirlockAt(1100, 0, c.nearFacing);
    CInstance* farther = AirlockAt(1200, 0, 180);
    const Value got = Run(qsl_Script_NearestAirlockFacingPlayerShip, {1000, 0, 512});
    EXPECT_EQ(got, c.nearChosen ? Value(nearer->id) : Value(farther->id)) << c.what;
    // Out of the way of the next case.
    nearer->x = farther->x = 1e7;
  }
}

TEST_F(PodSensorsTest, WithoutAFacingAirlockInRangeTheOneNearestThePodIsChosen) {
  NewPod(0, 0);
  CInstance* nearPod = AirlockAt(300, 0, 0);     // faces away from the pod
  CInstance* atRange = AirlockAt(1512, 0, 180);  // exactly 512 from the point
  EXPECT_EQ(Run(qsl_Script_NearestAirlockFacingPlayerShip, {1000, 0, 512}), nearPod->id);
  EXPECT_EQ(Run(qsl_Script_NearestAirlockFacingPlayerShip, {1000, 0, 512.5}), atRange->id);
}

TEST_F(PodSensorsTest, TheDockableAirlockNearestThePodIsChosen) {
  NewPod(0, 0);
  EXPECT_EQ(Run(qsl_Script_NearestDockableAirlockToPlayerShip).Real(), oNoone);
  AirlockAt(50, 0, 0, 0);
  EXPECT_EQ(Run(qsl_Script_NearestDockableAirlockToPlayerShip).Real(), oNoone);
  CInstance* far = AirlockAt(5000, 0, 0);
  CInstance* nearer = AirlockAt(0, -3000, 0);
  EXPECT_EQ(Run(qsl_Script_NearestDockableAirlockToPlayerShip), nearer->id);
  (void)far;
}

}  // namespace
