// The technologies a new galaxy hands its stations, over many seeds: every technology locked by
// default lands on at most one station, one of its own faction; the home station holds one,
// unlocked at once; strongholds hold none; and at most ten stations get an economy boost.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "galaxy_fixture.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "support/soak.h"

using namespace game;

namespace {

class StationTechnologiesTest : public GalaxyTest {
 protected:
  StationTechnologiesTest() {
    Run(qsl_Script_SetupItemIndexAndNameArrays);
    Global(gv::EconomyBoostPerStation) = 2;
  }
};

TEST_F(StationTechnologiesTest, EachLockedTechnologyOnOneStationOfItsFaction) {
  const int seeds = SweepCount(40, 6);
  for (int seed = 1; seed <= seeds; ++seed) {
    SCOPED_TRACE(seed);
    Run(qsl_Script_SetDefaultLockStatusForTechnologies);
    // The technologies locked before the galaxy is made, by object and trait, with their faction.
    std::map<std::pair<double, std::string>, double> locked;
    for (int t = 0; t < Global(gv::TraitCount).Int(); ++t)
      if (Value(Global(gv::TraitDefaultLockStatus)[t]).Real() > 0)
        locked[{Value(Global(gv::ObjectForTrait)[t]).Real(), Value(Global(gv::Traits)[t]).Text()}] =
            On(Value(Global(gv::TraitFactionObject)[t]), iv::FactionIndex).Real();
    ASSERT_FALSE(locked.empty());
    Generate(static_cast<uint32_t>(seed));

    const double home = Global(gv::HomeStation).Real();
    std::map<std::pair<double, std::string>, int> holders;
      int boosts = 0;
    for (int32_t s : StationList()) {
      const Value object = On(s, iv::ObjectToUnlock);
      boosts += On(s, iv::EconomyBoost).Real() > 0;
      if (!object.IsNumber() || object.Real() == oNoone) continue;
      const std::pair<double, std::string> tech{object.Real(), On(s, iv::TraitToUnlock).Text()};
      EXPECT_EQ(On(s, iv::Stronghold).Real(), 0) << "a stronghold holds a technology";
      if (s == home) {
        EXPECT_EQ(Run(qsl_Script_ObjectIsUnlocked, {object}).Real(), 1) << "home's technology unlocked";
        continue;
      }
      ASSERT_TRUE(locked.count(tech)) << tech.second << " was not locked";
      EXPECT_EQ(On(s, iv::FactionIndex).Real(), locked[tech]) << tech.second;
      holders[tech] += 1;
    }
    const Value homeObject = On(Value(home), iv::ObjectToUnlock);
    EXPECT_TRUE(homeObject.IsNumber() && homeObject.Real() != oNoone) << "the home station holds one";
    for (const auto& [tech, n] : holders) EXPECT_EQ(n, 1) << tech.second;
    EXPECT_LE(boosts, 10);
  }
}

}  // namespace
