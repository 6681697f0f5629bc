// Whole generated ships of every faction losing modules one after another, picked by the seed,
// until they have broken apart: after every loss every ship's books are whole and nothing was
// reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/shipgen/contents_generated.h"
#include "game/ships/damage_fixture.h"
#include "support/soak.h"

using namespace game;

namespace {

class DamageGeneratedTest : public ContentsGeneratedTest {
 protected:
  // A line counts only if the prefix stands at its very start, since rfind from position 0 can
  // match nowhere later.
  int Reports() const {
    int n = 0;
    for (const std::string& line : host_.ScriptLines()) n += line.rfind("Crash: ", 0) == 0;
    return n;
  }
};

TEST_F(DamageGeneratedTest, EveryLossLeavesEveryShipsBooksWhole) {
  int splits = 0;
  for (int32_t seed = 1; seed <= SweepCount(48, 4); seed += 1) {
    // Four seeds in a row take factions 1, 2, 3 and 0.
    const int faction = seed % 4;
    CInstance* ship = MissionShip(faction, 3, seed);
    const Value id = ship->id;
    ASSERT_EQ(DamageFaults(id), "") << "seed " << seed;
    // Counted after the ship is made, so only lines added by the losses can fail the seed.
    const int reportsBefore = Reports();
    bool broken = false;
    for (int loss = 0; loss < 40 && !broken; ++loss) {
      const double count = On(id, iv::ModuleCount).Real();
      if (!(count > 0) || !(Exists(id) > 0.5)) break;
      // The remainder keeps the index inside the shrinking list: seed 1 takes 31 % 20 = 11 of 20
      // modules, then 48 % 19 = 10 of 19.
      const Value module = On(id, iv::ModuleList)[(seed * 31 + loss * 17) % static_cast<int>(count)];
      Run(qsl_Script_DestroyModule, {module, "Debug"});
      std::vector<CInstance*> ships = ShipgenTest::LiveOf(oShip);
      for (CInstance* s : ships) ASSERT_EQ(DamageFaults(s->id), "") << "seed " << seed << " loss " << loss;
      // Counts every live ship in the room, so it means a split only if the previous seed's ships
      // are gone.
      broken = ships.size() > 1;
    }
    splits += broken;
    EXPECT_EQ(Reports(), reportsBefore) << "seed " << seed;
    for (CInstance* s : ShipgenTest::LiveOf(oShip)) Run(qsl_Script_DestroyShip, {s->id});
    EndFrame();
  }
  // Without one split in the sweep, the checks on broken-off pieces would pass untried.
  EXPECT_GT(splits, 0);
}

}  // namespace
