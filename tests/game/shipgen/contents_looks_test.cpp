// Generated mission ships of every faction over many seeds: every guard aboard is of the ship's
// faction and wears its look (the faction's skin for its sex, a head, the faction's legs), and no
// skin, head or attachment a guard is given is missing from the people's skeletons.
#include <gtest/gtest.h>

#include <string>

#include "contents_generated.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/notices/notices.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "support/builtin_harness.h"

using namespace game;

namespace {

class ContentsLooksTest : public ContentsGeneratedTest {};

TEST_F(ContentsLooksTest, EveryGuardAboardWearsItsShipsFactionsLookOverManySeeds) {
  SaveNotice_Forget();
  int guards = 0;
  for (int faction = 0; faction < 4; ++faction)
    for (int32_t seed = 1; seed <= 12; ++seed) {
      CInstance* ship = MissionShip(faction, 1 + seed % 8, seed * 7 + faction);
      const Value look = On(ship->id, iv::FactionObject);
      for (const Value& g : ContentsOf(ship, oEnemy)) {
        ++guards;
        EXPECT_EQ(On(g, iv::FactionObject), look) << faction << " " << seed;
        EXPECT_EQ(On(g, iv::FactionIndex).Real(), faction);
        // An armoured guard's look is its kit's, given when it is equipped, after generation.
        const InstanceSlot skin = On(g, iv::Female) > 0.5 ? iv::FemaleSkin : iv::MaleSkin;
        EXPECT_EQ(On(g, iv::Skin).Text(), On(look, skin).Text()) << faction << " " << seed;
        EXPECT_NE(On(g, iv::Head).Text(), "") << faction << " " << seed;
        CInstance* legs = InstanceTable_Lookup(static_cast<int32_t>(On(g, iv::MyLegs).Real()));
        ASSERT_NE(legs, nullptr);
        EXPECT_EQ(CallBuiltinOn(legs, legs, "skeleton_skin_get", {}).Text(), On(look, iv::Legs).Text());
      }
      DiscardShip(ship);
    }
  EXPECT_GT(guards, 200);
  // A skin, head or attachment the skeleton does not hold is told by its setter as the game's data
  // lacking it.
  for (const std::string& line : host_.MainLines()) EXPECT_EQ(line.find("The game's data lacks"), std::string::npos) << line;
  SaveNotice_Forget();
}

}  // namespace
