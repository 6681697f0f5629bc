// The captive of a rescue mission is the captured character: the objective person takes the looks
// and status of that character's saved file, and stays as it was generated without one.
#include <gtest/gtest.h>

#include <string>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/resources.h"
#include "game/save/character_fixture.h"
#include "game/script/script.h"
#include "object/instance.h"

using namespace game;

namespace {

class RescueCaptiveTest : public CharacterFileTest {
 protected:
  // The captured character's file, written by the game from a character in play, who is then gone.
  void SaveCaptive(const char* surname) {
    CInstance* ada = Character("Ada", surname);
    On(ada->id, iv::Status) = "Captured";
    On(ada->id, iv::Skin) = "Female_SkinC_3";
    On(ada->id, iv::Head) = "HeadFemale_HairB_2";
    Save(ada);
    ASSERT_TRUE(There(PathOf(std::string("Ada ") + surname)));
    Doom(ada);
  }
  // A captive as the ship's generation dresses it.
  Value GeneratedCaptive(const char* name) {
    CInstance* captive = DressedPerson(oObjectiveEnemy, "Male_SkinD_2", "HeadMale_HairA_1");
    On(captive->id, iv::Name) = name;
    On(captive->id, iv::Status) = "Active";
    On(captive->id, iv::HasEquipment) = 0;
    return captive->id;
  }
};

TEST_F(RescueCaptiveTest, TheCaptiveTakesTheSavedCharactersLooksOrStaysAsGenerated) {
  SaveCaptive("Vell");
  const struct {
    const char* name;
    bool saved;
  } cases[] = {{"Ada Vell", true}, {"Ada Nobody", false}};
  for (const auto& c : cases) {
    const Value captive = GeneratedCaptive(c.name);
    // A load sets the file encoding of its own; no file, no load.
    Global(gv::EncodeSaves) = 7;
    Run(qsl_Script_ConfigureObjectiveEnemyFromPlayerSave, {captive});
    EXPECT_EQ(Global(gv::EncodeSaves).Real() == 7, !c.saved) << c.name;
    EXPECT_EQ(On(captive, iv::Name).Text(), c.name);
    EXPECT_EQ(On(captive, iv::Skin).Text(), c.saved ? "Female_SkinC_3" : "Male_SkinD_2") << c.name;
    EXPECT_EQ(On(captive, iv::Head).Text(), c.saved ? "HeadFemale_HairB_2" : "HeadMale_HairA_1") << c.name;
    EXPECT_EQ(SkinOf(captive), c.saved ? "Female_SkinC_3" : "Male_SkinD_2") << c.name;
    EXPECT_EQ(On(captive, iv::Status).Text(), c.saved ? "Captured" : "Active") << c.name;
    // Loaded, it keeps what it carries and is never equipped from the ship's kit.
    EXPECT_EQ(On(captive, iv::HasEquipment).Real(), c.saved ? 1 : 0) << c.name;
  }
}

// Accepting the rescue names the objective after the captured character and loads its file.
TEST_F(RescueCaptiveTest, AcceptingARescueTurnsItsObjectiveIntoTheCapturedCharacter) {
  SaveCaptive("Marn");
  // The played character, who takes the missions.
  Global(gv::Player) = Character("Bo", "Tamm")->id;
  for (const char* type : {"Rescue", "Assassinate"}) {
    const Value captive = GeneratedCaptive("Guard 7");
    CInstance* mission = Make(oMission);
    CInstance* ship = Make(oShip);
    const Value m = mission->id, s = ship->id;
    On(m, iv::Type) = type;
    On(m, iv::Target) = "Ada Marn";
    On(m, iv::Started) = 0;
    On(m, iv::Ship) = s;
    On(m, iv::Station) = stations_.at(0)->id;
    On(s, iv::Generated) = 1;
    On(s, iv::TimeLimit) = -1;
    On(s, iv::Warzone) = 0;
    On(s, iv::Station) = 0;
    On(s, iv::ModuleCount) = 0;
    On(s, iv::ContentsCount) = 0;
    On(s, iv::Objective) = captive;
    Global(gv::Mission) = oNoone;
    Run(qsl_Script_AcceptMission, {m});
    EXPECT_TRUE(Global(gv::Objective) == captive) << type;
    EXPECT_EQ(On(captive, iv::Name).Text(), "Ada Marn") << type;
    const bool rescue = std::string(type) == "Rescue";
    EXPECT_EQ(SkinOf(captive), rescue ? "Female_SkinC_3" : "Male_SkinD_2") << type;
    EXPECT_EQ(On(captive, iv::Status).Text(), rescue ? "Captured" : "Active") << type;
  }
}

}  // namespace
