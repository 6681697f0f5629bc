// A guard seated at a console of the open ship: handed over by its state once the console exists,
// sitting on the console's spot facing the way it points and safe from vacuum, and getting up only
// for the interrupts or a console that is gone; a bridge pilot that gets up sends its ship on
// toward a point scattered round its destination.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "guard_fixture.h"

using namespace game;

namespace {

class ControllingStateTest : public GuardTest {
 protected:
  ControllingStateTest() {
    if (Value(instance_number(oGalaxy)).Real() == 0) Make(oGalaxy);
    On(oGalaxy, iv::StationSeparation) = 100;
    On(open_->id, iv::AngleOffset) = 45;
    On(open_->id, iv::MyDestination) = oNoone;
    On(open_->id, iv::Autopilot) = 0;
    On(open_->id, iv::FramesUntilBreachCheck) = -1;
  }
  CInstance* Console(int32_t object, double fore, double starboard) {
    CInstance* c = Make(object);
    On(c->id, iv::Parent) = open_->id;
    On(c->id, iv::Fore) = fore;
    On(c->id, iv::Starboard) = starboard;
    On(c->id, iv::Manned) = 0;
    On(c->id, iv::MyPilot) = oNoone;
    On(c->id, iv::Heading) = 0;
    return c;
  }
  // A guard at the console, seated through its first two steps (handed over, then entering).
  CInstance* Seated(CInstance* console) {
    CInstance* g = Guard(open_, 300, 128);
    On(g->id, iv::Controlling) = console->id;
    On(g->id, iv::NewState) = "Sentry";
    Step({g});
    Step({g});
    EXPECT_EQ(State(g), "Controlling");
    Step({g});
    return g;
  }
  double V(CInstance* in, InstanceSlot s) const { return On(in->id, s).Real(); }
};

TEST_F(ControllingStateTest, TheGuardIsHandedToItsConsoleAndSitsOnItsSpot) {
  CInstance* bridge = Console(oBridgeModule, 200, 100);
  CInstance* g = Seated(bridge);
  EXPECT_EQ(State(g), "Controlling");
  EXPECT_EQ(V(bridge, iv::MyPilot), g->id);
  EXPECT_EQ(V(bridge, iv::Manned), 1);
  EXPECT_EQ(V(g, iv::Fore), 200);
  EXPECT_EQ(V(g, iv::Starboard), 100);
  EXPECT_EQ(On(g->id, iv::Animation).Text(), "Sitting");
  EXPECT_EQ(V(g, iv::Suckable), 0);
  // A bridge pilot faces its ship's angle offset.
  EXPECT_EQ(V(g, iv::MyImageAngle), 45);
  for (int i = 0; i < 30; ++i) Step({g});
  EXPECT_EQ(State(g), "Controlling");
}

TEST_F(ControllingStateTest, AGuardWhoseConsoleIsDestroyedIsNeverHandedToIt) {
  CInstance* bridge = Console(oBridgeModule, 200, 100);
  CInstance* g = Guard(open_, 300, 128);
  On(g->id, iv::Controlling) = bridge->id;
  host_.Destroy(bridge);
  On(g->id, iv::NewState) = "Sentry";
  for (int i = 0; i < 5; ++i) Step({g});
  EXPECT_EQ(State(g), "Sentry");
}

TEST_F(ControllingStateTest, ATurretGunnerTurnsWithTheTurretEveryStep) {
  CInstance* turret = Console(oTurretModule, 200, 100);
  On(turret->id, iv::Heading) = 33;
  CInstance* g = Seated(turret);
  EXPECT_EQ(V(g, iv::MyImageAngle), 33);
  On(turret->id, iv::Heading) = 271;
  Step({g});
  EXPECT_EQ(V(g, iv::MyImageAngle), 271);
}

TEST_F(ControllingStateTest, AStaggeredPilotSendsItsShipToAPointNearItsDestination) {
  // Five pilots in turn, each target drawn afresh.
  for (int pilot = 0; pilot < 5; ++pilot) {
    CInstance* bridge = Console(oBridgeModule, 200, 100);
    CInstance* g = Seated(bridge);
    CInstance* destination = Make(oDestination, 5000, -3000);
    On(open_->id, iv::MyDestination) = destination->id;
    On(open_->id, iv::FramesUntilBreachCheck) = -1;
    On(g->id, iv::StaggerSignal) = 1;
    Step({g});
    EXPECT_EQ(State(g), "Stagger");
    EXPECT_EQ(V(bridge, iv::Manned), 0);
    EXPECT_EQ(V(bridge, iv::MyPilot), oNoone);
    EXPECT_EQ(V(g, iv::Controlling), oNoone);
    EXPECT_EQ(V(g, iv::Suckable), 1);
    EXPECT_EQ(V(open_, iv::FramesUntilBreachCheck), 1);
    EXPECT_EQ(V(open_, iv::Autopilot), 1);
    const Value target = On(open_->id, iv::MyDestination);
    ASSERT_NE(target.Real(), destination->id);
    EXPECT_LE(std::abs(On(target, bv::x).Real() - 5000), 1000);
    EXPECT_LE(std::abs(On(target, bv::y).Real() + 3000), 1000);
    EXPECT_NE(On(target, bv::x).Real(), 5000);
    // It does not sit down again by itself.
    for (int i = 0; i < 30; ++i) Step({g});
    EXPECT_NE(State(g), "Controlling");
  }
}

TEST_F(ControllingStateTest, AGunnerOrAPilotWithNowhereToGoStartsNoAutopilot) {
  for (int32_t object : {oTurretModule, oBridgeModule}) {
    CInstance* console = Console(object, 200, 100);
    CInstance* g = Seated(console);
    if (object == oTurretModule) {
      CInstance* destination = Make(oDestination, 5000, -3000);
      On(open_->id, iv::MyDestination) = destination->id;
    } else {
      On(open_->id, iv::MyDestination) = oNoone;
    }
    const double before = V(open_, iv::MyDestination);
    On(g->id, iv::PanicSignal) = 1;
    Step({g});
    EXPECT_EQ(State(g), "Panicking") << object;
    EXPECT_EQ(V(open_, iv::MyDestination), before) << object;
    EXPECT_EQ(V(open_, iv::Autopilot), 0) << object;
    EXPECT_EQ(V(console, iv::Manned), 0) << object;
  }
}

TEST_F(ControllingStateTest, TheInterruptsInTheirOrderAndAConsoleThatIsGone) {
  const struct {
    const char* what;
    InstanceSlot first, second;
    const char* next;
  } cases[] = {
      {"staggered and panicked", iv::StaggerSignal, iv::PanicSignal, "Stagger"},
      {"panicked and teleported", iv::PanicSignal, iv::Teleported, "Panicking"},
      {"teleported", iv::Teleported, iv::Teleported, "Panicking"},
  };
  for (const auto& c : cases) {
    CInstance* turret = Console(oTurretModule, 200, 100);
    CInstance* g = Seated(turret);
    On(g->id, c.first) = 1;
    On(g->id, c.second) = 1;
    Run(qsl_Script_EnemyStateControlling, {}, g);
    EXPECT_EQ(On(g->id, iv::NewState).Text(), c.next) << c.what;
  }
  // The console destroyed under it: the guard floats off, and the console's record and its own
  // unsuckable seat are left as they were.
  CInstance* turret = Console(oTurretModule, 200, 100);
  CInstance* g = Seated(turret);
  const double turretId = turret->id;
  host_.Destroy(turret);
  Run(qsl_Script_EnemyStateControlling, {}, g);
  EXPECT_EQ(On(g->id, iv::NewState).Text(), "Floating");
  EXPECT_EQ(V(g, iv::Controlling), turretId);
  EXPECT_EQ(V(g, iv::Suckable), 0);
  // Adrift, it floats too, and gets up from a console that is still there.
  CInstance* other = Console(oTurretModule, 200, 100);
  CInstance* h = Seated(other);
  On(h->id, iv::Parent) = h->id;
  Run(qsl_Script_EnemyStateControlling, {}, h);
  EXPECT_EQ(On(h->id, iv::NewState).Text(), "Floating");
  EXPECT_EQ(V(other, iv::MyPilot), oNoone);
  EXPECT_EQ(V(h, iv::Suckable), 1);
}

}  // namespace
