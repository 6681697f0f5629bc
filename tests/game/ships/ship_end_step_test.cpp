// The ship's end step places it once a step: what is aboard ends its step first (its object comes
// earlier) and places the ship on the way, and then the ship's own end step must leave it be; a
// ship moved by the camera's re-centring is not moved by its own end step.
#include <gtest/gtest.h>

#include "game/generated/builtin_variables.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/ships/flight_fixture.h"
#include "object/instance.h"
#include "object/instance_id_map.h"

using namespace game;

namespace ships_end_step_local {

class ShipEndStepTest : public FlightTest {
 protected:
  CInstance* FirstModule(CInstance* ship) {
    return InstanceTable_Lookup(static_cast<int32_t>(On(ship->id, iv::ModuleList)[0.0].Int()));
  }
};

TEST_F(ShipEndStepTest, AShipMovesOnceAStepWhoeverPlacesItFirst) {
  const struct {
    const char* name;
    int moduleEnds;  // 1 before the ship's end step, 2 after it, 0 not at all
    bool movedByCamera;
    double movedBy;  // world pixels along x in the step
  } cases[] = {
      {"a module aboard ends its step first", 1, false, 10},
      {"the module ends its step after the ship", 2, false, 10},
      {"nothing aboard ends its step", 0, false, 10},
      {"the camera moved it this step and nothing aboard places it", 0, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CInstance* ship = FlyingShip({"BE"}, 1000, 1000);
    ChecksDue(ship, false);
    On(ship->id, iv::xSpeed) = 600;  // 10 a step at 60 steps a second
    On(ship->id, iv::ySpeed) = 0;
    On(ship->id, iv::Spin) = 0;
    CInstance* module = FirstModule(ship);
    ASSERT_NE(module, nullptr);
    ASSERT_EQ(On(module->id, iv::Parent).Real(), ship->id);
    RunEvent(ship, 3, 1);
    RunEvent(module, 3, 1);
    if (c.movedByCamera) On(ship->id, iv::MovedByCameraThisFrame) = 1;
    const double before = On(ship->id, iv::xReal).Real();
    if (c.moduleEnds == 1) RunEvent(module, 3, 2);
    RunEvent(ship, 3, 2);
    if (c.moduleEnds == 2) RunEvent(module, 3, 2);
    EXPECT_NEAR(On(ship->id, iv::xReal).Real() - before, c.movedBy, 1e-6);
  }
}

}  // namespace ships_end_step_local
