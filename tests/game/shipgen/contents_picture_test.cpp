// A small hand-built ship filled by the contents passes in the generator's order (terminals,
// guards, the objective, then each module's own contents), drawn as a picture of its contents and
// compared with the picture it must give for its seed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contents_fixture.h"
#include "contents_ship.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "value/random.h"

using namespace game;

namespace {

class ContentsPictureTest : public ContentsShipTest {
 protected:
  // Two segments of 2 × 3 modules: the aft one at level 0 entered at its middle aft module, the
  // fore one at level 1 entered from below its middle. Fore row: a loot room, the bridge, a turret;
  // the aft one holds a thruster and a window facing starboard. Every module is a one-module room
  // but the aft segment's middle, a corridor.
  void Build(int32_t seed, const char* objective) {
    Random_SetSeed(seed);
    MakeShip(4, 3, 1);
    Set(ship_, iv::MinGuardsPerCluster, 2);
    Set(ship_, iv::SentriesPerSegment, 0.5);
    Set(ship_, iv::ObjectiveType, objective);
    const int kinds[4][3] = {{oStandardModule, oStandardModule, oThrusterModule},
                             {oStandardModule, oStandardModule, oWindowModule},
                             {oStandardModule, oStandardModule, oStandardModule},
                             {oStandardModule, oBridgeModule, oTurretModule}};
    for (int s = 0; s < 2; s += 1) {
      CInstance* segment = AddSegment();
      Set(segment, iv::Security, s);
      for (int r = 2 * s; r < 2 * s + 2; r += 1)
        for (int c = 0; c < 3; c += 1) {
          AddModule(kinds[r][c], r, c, segment);
          AddSector(r, r, c, c, r == 1 && c == 1 ? "Corridor" : "Room");
        }
      CInstance* const* m = &modules_[6 * s];
      Join(m[0], m[1]), Join(m[1], m[2]), Join(m[0], m[3]), Join(m[1], m[4]), Join(m[2], m[5]), Join(m[4], m[5]);
      Set(segment, iv::EntranceModule, m[1]->id);
    }
    Join(modules_[4], modules_[7]);
    Set(modules_[5], iv::MyImageAngle, 270);
    Set(modules_[9], iv::DecoSprite, 501);
    Set(ship_, iv::Bridge, modules_[10]->id);
    Set(ship_, iv::HighestSecurityModule, modules_[8]->id);
    OnShip(qsl_Script_AddTerminalsToShip);
    OnShip(qsl_Script_AddGuardsToShip);
    OnShip(qsl_Script_AddObjectiveToHighestSecurityModule);
    for (CInstance* module : modules_) OnShip(qsl_Script_AddContentsToModule, {module->id});
  }
  std::string Picture() {
    std::vector<int> holders;
    for (const GivenKeycard& k : KeycardsGiven()) holders.push_back(k.person);
    return contents_test::ContentsPicture(ship_->id, Aboard(), holders);
  }
};

TEST_F(ContentsPictureTest, AStealingMissionShip) {
  Build(3, "Steal");
  EXPECT_EQ(Picture(),
            "1..$ 11T. 1.T.\n"
            "1.T. 1... 1BTO\n"
            "0... 0B.K 0..m\n"
            "0.TS 0.U. 0.Tm\n");
}

TEST_F(ContentsPictureTest, AnAssassinationShip) {
  Build(8, "Assassinate");
  // The fore segment's boss is the target; the aft segment's boss chance struck, so it has none.
  EXPECT_EQ(Picture(),
            "1B.O 11T. 1.T.\n"
            "1.TS 1... 1.T.\n"
            "0.T. 0... 0...\n"
            "02TK 0.TS 0.U.\n");
}

}  // namespace
