// Throws aboard a generated ship, flown through the item's own begin, step and end-step events:
// one guard throws at another across open floor, and by the item's momentum at the hit the target
// panics (a glance), is staggered, or is knocked out; the item comes back off them and slides to
// rest on the floor.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"
#include "thrown_aboard.h"

using namespace game;

namespace thrown_aboard_test_local {

TEST_F(ThrownAboardTest, ByItsMomentumAThrownItemGlancesOffStaggersOrKnocksOut) {
  struct Case {
    double weight;
    bool panicked, staggered, knockedOut;
  } cases[] = {{0.4, true, false, false}, {3, false, true, false}, {10, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight);
    CInstance* ship = MissionShip(1, 3, 20);
    Throw t = ThrowAcrossShip(ship, oGun, c.weight);
    ASSERT_TRUE(t.item) << "no two guards with open floor between them";
    const Value target = t.target;
    int steps = 0;
    while (steps < 90 && !(On(target, iv::PanicSignal) == 1) && !(On(target, iv::StaggerSignal) == 1) &&
           !(On(target, iv::DamageSignal) == 1)) {
      StepItem(t.item);
      steps += 1;
    }
    EXPECT_LT(steps, 90);
    EXPECT_EQ(On(target, iv::PanicSignal).Real(), c.panicked);
    EXPECT_EQ(On(target, iv::StaggerSignal).Real(), c.staggered);
    EXPECT_EQ(On(target, iv::DamageSignal).Real(), c.knockedOut);
    // Back off the guard, it slides to rest on open floor aboard.
    for (int i = 0; i < 240; i += 1) StepItem(t.item);
    const Value item = t.item->id;
    EXPECT_EQ(On(item, iv::ForeSpeed).Real(), 0);
    EXPECT_EQ(On(item, iv::StarboardSpeed).Real(), 0);
    EXPECT_EQ(On(item, iv::Parent).Real(), ship->id);
    EXPECT_EQ(Run(qsl_Script_CollisionAtShipwisePoint, {On(item, iv::Fore), On(item, iv::Starboard), ship->id}).Real(), 0);
    EXPECT_EQ(UnexpectedRunError(), "");
    DiscardShip(ship);
  }
}

}  // namespace thrown_aboard_test_local
