// Patrolling on the three modules in a row of the open ship: a guard in the middle module roams
// to a neighbour through an open doorway, trying the neighbours once round from a random start,
// so a neighbour that gives no way to a free spot is passed over for the other, whichever the
// start.
#include <gtest/gtest.h>

#include <cmath>

#include "engaged_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "value/random.h"

using namespace game;

namespace {

class PatrollingStateTest : public EngagedTest {
 protected:
  void SetUp() override {
    for (CInstance* m : openModules_) {
      for (InstanceSlot s : {iv::ForeWall, iv::PortWall, iv::AftWall, iv::StarboardWall}) On(m->id, s) = 1;
      On(m->id, iv::Corridor) = 0;
    }
  }
  // A guard in the middle module about to start patrolling.
  CInstance* Starting() {
    CInstance* g = Guard(open_, 384, 128, 0);
    On(g->id, iv::PreviousState) = "Idle";
    On(g->id, iv::State) = "Patrolling";
    On(g->id, iv::NewState) = "Patrolling";
    return g;
  }
};

TEST_F(PatrollingStateTest, ANeighbourWithNoFreeSpotToReachIsPassedOverForTheOtherWhateverTheStart) {
  // The first module's centre is moved far outside the ship: no spot at or beside it is free.
  On(openModules_[0]->id, iv::Fore) = -5000;
  On(openModules_[0]->id, iv::Starboard) = -5000;
  int listedBoth = 0;
  for (uint32_t seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE(seed);
    Random_SetSeed(seed);
    CInstance* g = Starting();
    Frame({g});
    EXPECT_EQ(Value(On(g->id, iv::NewState)).Text(), "Patrolling");
    EXPECT_EQ(State(g), "Patrolling");
    if (On(g->id, iv::SearchModulesCount).Real() == 2) listedBoth += 1;
    const auto points = PathPoints(On(g->id, iv::MyPath));
    ASSERT_FALSE(points.empty());
    // The way ends in the last module, fore of the middle one.
    EXPECT_GE(points.back().first, 512);
    EXPECT_LT(points.back().first, 768);
    host_.Destroy(g);
  }
  EXPECT_EQ(listedBoth, 16);
}

}  // namespace
