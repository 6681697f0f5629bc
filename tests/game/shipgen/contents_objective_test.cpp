// The mission objective in the most secure module, by mission type word.
#include <gtest/gtest.h>

#include <string>

#include "contents_ship.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"

using namespace game;

namespace {

// Ship builds a row of two modules, the bridge and H, and names H the most secure. A test may then
// change fields before it runs the objective script, whose result is read from the ship's
// Objective and from H's decoration and corridor flag.
class ContentsObjectiveTest : public ContentsShipTest {
 protected:
  // Faction 1: its loot room is 501, its brig 801 with mask 901. H is a corridor module.
  void Ship(const Value& type) {
    MakeShip(1, 2, 1);
    segment_ = AddSegment();
    bridge_ = AddModule(oBridgeModule, 0, 0, segment_);
    h_ = AddModule(oStandardModule, 0, 1, segment_);
    // H starts as a corridor so that a script that makes it a room shows as the flag going from 1
    // to 0.
    Set(h_, iv::Corridor, 1);
    // Hijack and Destroy take this bridge as their objective.
    Set(ship_, iv::Bridge, bridge_->id);
    Set(ship_, iv::HighestSecurityModule, h_->id);
    Set(ship_, iv::ObjectiveType, type);
  }
  // Read this after the script has run; oNoone means that no objective was set.
  Value Objective() { return Get(ship_, iv::Objective); }
  // These point into the ship built last, so they are valid only after Ship and change with each
  // call to it.
  CInstance* segment_;
  CInstance* bridge_;
  CInstance* h_;
};

// Three outcomes are covered: a new instance in the middle of H, the existing bridge, or nothing.
// Only a person or a loot box turns H into a room; a practice terminal is placed but leaves the
// corridor flag and decoration alone.
TEST_F(ContentsObjectiveTest, EachMissionTypePutsItsObjectiveInTheMostSecureModule) {
  struct Case {
    const char* type;
    int object;            // of the objective made, -1 the bridge, 0 none
    double deco;           // H's decoration afterwards
    bool room;             // H made a room
  };
  const Case cases[] = {{"Assassinate", oEnemy, sNull, true}, {"Capture", oEnemy, sNull, true},
                        {"Rescue", oEnemy, 801, true},        {"Steal", oLootBox, 501, true},
                        {"Shipment", oLootBox, 501, true},    {"Hijack", -1, sNull, false},
                        {"Destroy", -1, sNull, false},        {"Practice", oPracticeTerminal, sNull, false},
                        {"", 0, sNull, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Ship(c.type);
    OnShip(qsl_Script_AddObjectiveToHighestSecurityModule);
    EXPECT_EQ(Get(h_, iv::DecoSprite).Real(), c.deco);
    EXPECT_EQ(Get(h_, iv::Corridor).Real(), c.room ? 0 : 1);
    // The empty word means no mission, so H must be untouched and there is no instance to look at
    // further.
    if (c.object == 0) {
      EXPECT_EQ(Objective().Real(), oNoone);
      continue;
    }
    if (c.object == -1) {
      EXPECT_EQ(Objective().Real(), bridge_->id);
      continue;
    }
    Value o = Objective();
    EXPECT_EQ(On(o, bv::object_index).Real(), c.object);
    EXPECT_EQ(Get(o, iv::Fore).Real(), Get(h_, iv::Fore).Real());
    EXPECT_EQ(Get(o, iv::Starboard).Real(), Get(h_, iv::Starboard).Real());
    EXPECT_EQ(Get(o, iv::Parent).Real(), ship_->id);
  }
}

TEST_F(ContentsObjectiveTest, ATargetIsTheSegmentsBossWhenThereIsOne) {
  Ship("Assassinate");
  // The boss is made apart from the ship's contents, so the empty list of enemies at the end shows
  // that the script created no second target.
  CInstance* boss = Make(oEnemy);
  Set(segment_, iv::TargetCandidate, boss->id);
  OnShip(qsl_Script_AddObjectiveToHighestSecurityModule);
  EXPECT_EQ(Objective().Real(), boss->id);
  EXPECT_EQ(Get(boss, iv::ObjectiveType).Text(), "Assassinate");
  // The script gives the chosen boss the ship's faction and the mission's word.
  EXPECT_EQ(Get(boss, iv::FactionIndex).Real(), 1);
  EXPECT_EQ(Get(h_, iv::Corridor).Real(), 1) << "no new guard, the module keeps its flag";
  EXPECT_TRUE(Contents(oEnemy).empty());
}

TEST_F(ContentsObjectiveTest, WithoutACandidateANewTargetOfTheTargetRoleStandsInTheModule) {
  Ship("Capture");
  // The role is read from the ship when a new guard is made, so it must be set before the script
  // runs.
  Set(ship_, iv::TargetRole, 2);
  OnShip(qsl_Script_AddObjectiveToHighestSecurityModule);
  Value target = Objective();
  EXPECT_EQ(Get(target, iv::Role).Real(), 2);
  EXPECT_EQ(Get(target, iv::ObjectiveType).Text(), "Capture");
  EXPECT_EQ(Get(target, iv::FactionIndex).Real(), 1);
}

TEST_F(ContentsObjectiveTest, APrisonerIsOfThePlayersFactionUnconsciousAndNeverArmed) {
  Ship("Rescue");
  OnShip(qsl_Script_AddObjectiveToHighestSecurityModule);
  Value prisoner = Objective();
  // The ship is of faction 1, so 4 shows that the prisoner does not take the ship's faction as a
  // target does.
  EXPECT_EQ(Get(prisoner, iv::FactionIndex).Real(), 4);
  EXPECT_EQ(Get(prisoner, iv::Conscious).Real(), 0);
  EXPECT_EQ(Get(prisoner, iv::HasEquipment).Real(), 1);
  // The brig's collision mask goes with its decoration, 801 and 901 for faction 1.
  EXPECT_EQ(Get(h_, iv::DecoCollisionMask).Real(), 901);
}

// Both words lay a loot box in the same kind of room and are kept as its ObjectiveText. Only
// Shipment sets the rare flag and rarity 4.
TEST_F(ContentsObjectiveTest, OnlyAShipmentIsARareShipment) {
  for (const char* type : {"Steal", "Shipment"}) {
    Ship(type);
    OnShip(qsl_Script_AddObjectiveToHighestSecurityModule);
    Value box = Objective();
    EXPECT_EQ(Get(box, iv::ObjectiveText).Text(), type);
    bool shipment = std::string(type) == "Shipment";
    EXPECT_EQ(Get(box, iv::IsRareShipment).Real(), shipment ? 1 : 0) << type;
    if (shipment) { EXPECT_EQ(Get(box, iv::Rarity).Real(), 4); }
  }
}

TEST_F(ContentsObjectiveTest, AWordOutsideTheListIsReportedAndChangesNothing) {
  // Words are matched exactly: a small first letter or a trailing space is enough to make one
  // unknown.
  for (const char* type : {"steal", "Steal ", "Smuggle"}) {
    Ship(type);
    OnShip(qsl_Script_AddObjectiveToHighestSecurityModule);
    EXPECT_TRUE(Reported("ObjectiveType " + std::string(type) + " is not one we recognise in assignShipSecuirtyLevels"))
        << type;
    EXPECT_EQ(Objective().Real(), oNoone);
    EXPECT_EQ(Get(h_, iv::DecoSprite).Real(), sNull);
  }
}

// Preparing a ship for generation leaves the empty instance as its objective type: no mission.
TEST_F(ContentsObjectiveTest, AShipPreparedWithoutAMissionGetsNoObjectiveAndNoReport) {
  Ship("");
  // The type is now an instance number rather than a word. Unlike an unknown word it must pass
  // without a report, and H must keep its corridor flag and lack of decoration.
  Set(ship_, iv::ObjectiveType, oNoone);
  OnShip(qsl_Script_AddObjectiveToHighestSecurityModule);
  EXPECT_FALSE(Reported("ObjectiveType 48 is not one we recognise in assignShipSecuirtyLevels"));
  EXPECT_EQ(Objective().Real(), oNoone);
  EXPECT_EQ(Get(h_, iv::DecoSprite).Real(), sNull);
  EXPECT_EQ(Get(h_, iv::Corridor).Real(), 1);
}

// Steal would normally lay a box, but with no module to put it in the script reports that and
// leaves the objective unset.
TEST_F(ContentsObjectiveTest, NoMostSecureModuleIsReported) {
  Ship("Steal");
  Set(ship_, iv::HighestSecurityModule, oNoone);
  OnShip(qsl_Script_AddObjectiveToHighestSecurityModule);
  EXPECT_TRUE(Reported("Couldn't find any standard modules in highest sec segment"));
  EXPECT_EQ(Objective().Real(), oNoone);
}

}  // namespace
