// What each module kind receives at the end of generation, the loot in loot rooms and ordinary
// modules, keycards laid in a module, and the security camera with its bypass panel.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>
#include <set>
#include <string>

#include "contents_ship.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "value/random.h"

using namespace game;

namespace {


// Each test lays out a small ship by hand, sets the fields the script under test reads, runs that
// script through OnShip and checks the instances it made or changed. Row and Fill serve the tests
// of a whole module's contents. The others call a single script, so that nothing else is laid in
// the module.
class ContentsModulesTest : public ContentsShipTest {
 protected:
  ContentsModulesTest() {
    // The scripts draw random numbers. GoogleTest constructs the fixture anew for each test, so
    // each one starts from this seed and its sampled shares and sets do not depend on which tests
    // ran before it.
    Random_SetSeed(5);
    // Loot is withheld during the tutorial, so the tests start outside it.
    SetTutorialStep(host_, 0);
  }
  // One row of modules of the given kinds, faction 1 (loot room 501), angle offset 90.
  void Row(std::initializer_list<int> kinds) {
    // The arguments are rows, columns and faction. Tests call Row repeatedly and then expect the
    // contents of one ship, so they rely on modules_ and Contents starting over here.
    MakeShip(1, static_cast<int>(kinds.size()), 1);
    CInstance* seg = AddSegment();
    int c = 0;
    // A module's place in the list is both its column and its index in modules_. Modules are 256
    // wide, so column c has its middle at starboard 128 + 256 * c, and the row's middle is at fore
    // 128.
    for (int k : kinds) AddModule(k, 0, c++, seg);
    // An angle other than 0 shows that pilots and barrels really take it from the ship.
    Set(ship_, iv::AngleOffset, 90);
  }
  void Fill() {
    // The order matters: turrets are numbered as they are met, and a later bridge replaces the
    // ship's pilot.
    for (CInstance* m : modules_) OnShip(qsl_Script_AddContentsToModule, {m->id});
  }
};

// Each bridge keeps its own pilot, while the ship has a single field that the next bridge
// overwrites. With bridges at indexes 0 and 2, the ship ends with the pilot of module 2.
TEST_F(ContentsModulesTest, EveryBridgeGetsItsPilotAndTheShipKeepsTheLast) {
  Row({oBridgeModule, oStandardModule, oBridgeModule});
  Fill();
  std::vector<int> pilots = Contents(oEnemy);
  ASSERT_EQ(pilots.size(), 2u);
  EXPECT_EQ(Get(modules_[0], iv::MyPilot).Real(), pilots[0]);
  EXPECT_EQ(Get(modules_[2], iv::MyPilot).Real(), pilots[1]);
  EXPECT_EQ(Get(ship_, iv::MyPilot).Real(), pilots[1]);
  EXPECT_EQ(On(pilots[1], iv::Name).Text(), "Pilot Ann Vale");
  EXPECT_EQ(On(pilots[1], iv::Controlling).Real(), modules_[2]->id);
  EXPECT_EQ(On(pilots[1], iv::MyImageAngle).Real(), 90);
  EXPECT_EQ(On(pilots[1], iv::Fore).Real(), Get(modules_[2], iv::Fore).Real());
}

TEST_F(ContentsModulesTest, TurretsAreNumberedInListOrderAndTakeTheShipsTimings) {
  // The standard module in front shifts the turrets to modules 1 to 3, so a turret's number (0 to
  // 2) cannot be confused with its module's index.
  Row({oStandardModule, oTurretModule, oTurretModule, oTurretModule});
  // The timings must be on the ship before Fill, which copies them to each turret.
  Set(ship_, iv::AimingTime, 4);
  Set(ship_, iv::FiringCooldown, 1.5);
  Fill();
  EXPECT_EQ(Get(ship_, iv::TurretCount).Real(), 3);
  for (int i = 0; i < 3; i += 1) {
    EXPECT_EQ(Get(modules_[1 + i], iv::TurretIndex).Real(), i);
    EXPECT_EQ(Get(ship_, iv::Turret)[i].Real(), modules_[1 + i]->id);
    EXPECT_EQ(Get(modules_[1 + i], iv::AimingTime).Real(), 4);
    EXPECT_EQ(Get(modules_[1 + i], iv::FiringCooldown).Real(), 1.5);
    // Turrets start without a pilot.
    EXPECT_EQ(Get(modules_[1 + i], iv::MyPilot).Real(), oNoone);
  }
}

// Thruster and barrel must point at each other, so the links are checked in both directions, along
// with the barrel's place and angle.
TEST_F(ContentsModulesTest, AThrusterGetsItsFuelBarrel) {
  Row({oThrusterModule, oThrusterModule});
  Fill();
  std::vector<int> barrels = Contents(oFuelBarrel);
  ASSERT_EQ(barrels.size(), 2u);
  EXPECT_EQ(Get(ship_, iv::ThrusterCount).Real(), 2);
  EXPECT_EQ(Get(modules_[0], iv::MyBarrel).Real(), barrels[0]);
  EXPECT_EQ(On(barrels[0], iv::MyThruster).Real(), modules_[0]->id);
  EXPECT_EQ(On(barrels[0], iv::Fore).Real(), Get(modules_[0], iv::Fore).Real());
  EXPECT_EQ(On(barrels[0], iv::MyImageAngle).Real(), 90);
}

// The module's angle selects the wall that gives way. The glass moves from the middle towards that
// wall and keeps the module's angle.
TEST_F(ContentsModulesTest, WindowGlassStandsInTheOuterWallItReplaces) {
  struct Case {
    double angle, fore, starboard;
    InstanceSlot cleared;
  };
  // From the module's middle by 256 / 2 − 16 = 112.
  const Case cases[] = {{0, 112, 0, iv::ForeWall},
                        {90, 0, -112, iv::PortWall},
                        {180, -112, 0, iv::AftWall},
                        {270, 0, 112, iv::StarboardWall}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    Row({oWindowModule});
    CInstance* w = modules_[0];
    Set(w, iv::MyImageAngle, c.angle);
    Fill();
    Value glass = Get(w, iv::MyWindow);
    // At angle 0 the glass is at fore 128 + 112 = 240 and starboard 128; at 90 it is at fore 128
    // and starboard 128 - 112 = 16.
    EXPECT_NEAR(Get(glass, iv::Fore).Real(), 128 + c.fore, 1e-4);
    EXPECT_NEAR(Get(glass, iv::Starboard).Real(), 128 + c.starboard, 1e-4);
    EXPECT_EQ(Get(glass, iv::MyImageAngle).Real(), c.angle);
    EXPECT_EQ(Get(glass, iv::MyModule).Real(), w->id);
    // Only the wall the glass replaces is cleared to 0; the other three must stay 1.
    for (InstanceSlot wall : {iv::ForeWall, iv::PortWall, iv::AftWall, iv::StarboardWall})
      EXPECT_EQ(Get(w, wall).Real(), wall == c.cleared ? 0 : 1);
  }
}

TEST_F(ContentsModulesTest, ASensorsHeatRadiusTakesTheShipsFaction) {
  Row({oSensorModule});
  Fill();
  EXPECT_EQ(Get(Get(modules_[0], iv::MyRadius), iv::FactionIndex).Real(), 1);
}

// Decoration 501 would make a standard module of this faction a loot room. Here there must be no
// box, and the angle must stay 0.
TEST_F(ContentsModulesTest, APracticeTerminalRoomGetsNothingEvenAsALootRoom) {
  Row({oPracticeTerminalModule});
  Set(modules_[0], iv::DecoSprite, 501);
  Fill();
  EXPECT_TRUE(Contents(oLootBox).empty());
  EXPECT_EQ(Get(modules_[0], iv::MyImageAngle).Real(), 0);
}

TEST_F(ContentsModulesTest, ALootRoomIsTurnedAndFilledOnAShipButNotOnAStation) {
  std::set<double> angles;
  for (int i = 0; i < 40; i += 1) {
    Row({oStandardModule});
    Set(modules_[0], iv::DecoSprite, 501);
    // 45 is not a quarter turn, so an angle left alone can be told from one that was drawn.
    Set(modules_[0], iv::MyImageAngle, 45);
    Fill();
    EXPECT_EQ(Contents(oLootBox).size(), 1u);
    angles.insert(Get(modules_[0], iv::MyImageAngle).Real());
  }
  // With equal chances, 40 draws miss one of the four quarter turns about 4 times in 100,000, and
  // the fixed seed makes the result repeatable.
  EXPECT_EQ(angles, (std::set<double>{0, 90, 180, 270}));

  // On a station the same decorated module must keep its 45 degrees and stay empty.
  Row({oStandardModule, oStationSingleModule});
  Set(ship_, iv::Station, 1);
  Set(modules_[0], iv::DecoSprite, 501);
  Set(modules_[0], iv::MyImageAngle, 45);
  Fill();
  EXPECT_TRUE(Contents(oLootBox).empty());
  EXPECT_EQ(Get(modules_[0], iv::MyImageAngle).Real(), 45);
}

// When several doorways are open, one takes precedence: aft and starboard each win over port. A
// fore doorway, or none, leaves the decoration's angle as it was, which the odd value 33 makes
// visible.
TEST_F(ContentsModulesTest, ALootBoxFacesTheWayIntoItsRoom) {
  struct Case {
    std::vector<InstanceSlot> doorways;
    double angle;
  };
  const Case cases[] = {{{iv::AftDoorway, iv::PortDoorway}, 180}, {{iv::StarboardDoorway, iv::PortDoorway}, 270},
                        {{iv::PortDoorway}, 90},                    {{iv::ForeDoorway}, 33},
                        {{}, 33}};
  for (const Case& c : cases) {
    Row({oStandardModule});
    CInstance* m = modules_[0];
    Set(m, iv::DecoSprite, 501);
    Set(m, iv::DecoAngle, 33);
    for (InstanceSlot s : c.doorways) Set(m, s, 1);
    OnShip(qsl_Script_AddLootToModule, {m->id});
    std::vector<int> boxes = Contents(oLootBox);
    ASSERT_EQ(boxes.size(), 1u);
    // The chosen angle is written back to the module as well as given to the box, so decoration
    // and box agree.
    EXPECT_EQ(Get(m, iv::DecoAngle).Real(), c.angle);
    EXPECT_EQ(On(boxes[0], iv::MyImageAngle).Real(), c.angle);
    EXPECT_EQ(On(boxes[0], iv::Fore).Real(), Get(m, iv::Fore).Real()) << "a box is never off the middle";
    EXPECT_EQ(On(boxes[0], iv::Starboard).Real(), Get(m, iv::Starboard).Real());
    EXPECT_EQ(Get(m, iv::LootType).Real(), oLootBox);
  }
}

TEST_F(ContentsModulesTest, OrdinaryModulesGetMoneyOrAmmunitionOneTimeInEight) {
  int money = 0, ammo = 0, runs = 4000;
  Row({oThrusterModule});
  // The ship is built once, so the loot of all 4000 calls piles up in the same module and is
  // counted afterwards.
  for (int i = 0; i < runs; i += 1) OnShip(qsl_Script_AddLootToModule, {modules_[0]->id});
  for (int id : Contents(oLootMoney)) {
    money += 1;
    // Loose loot lies at most a quarter of the module's width from its middle, here between 64 and
    // 192 on both axes.
    EXPECT_LE(std::fabs(On(id, iv::Fore).Real() - 128), 64);
    EXPECT_LE(std::fabs(On(id, iv::Starboard).Real() - 128), 64);
  }
  ammo = static_cast<int>(Contents(oLootAmmo).size());
  // One in eight of 4000 is 500 finds; the tolerance of 0.02 allows 420 to 580. About two thirds
  // of the finds, some 333, should be money.
  EXPECT_NEAR((money + ammo) / static_cast<double>(runs), 0.125, 0.02);
  EXPECT_NEAR(money / static_cast<double>(money + ammo), 2.0 / 3, 0.07);
}

TEST_F(ContentsModulesTest, NoLootInTheTutorialOrInTheObjectivesRoom) {
  Row({oStandardModule});
  Set(modules_[0], iv::DecoSprite, 501);
  SetTutorialStep(host_, kTutorialAboardStep);
  OnShip(qsl_Script_AddLootToModule, {modules_[0]->id});
  EXPECT_TRUE(Contents(oLootBox).empty());
  // The step must be put back, or the tutorial rule would go on withholding loot and hide what the
  // objective rule does.
  SetTutorialStep(host_, 0);

  Set(ship_, iv::HighestSecurityModule, modules_[0]->id);
  for (const char* type : {"Steal", "Shipment", "Rescue"}) {
    Set(ship_, iv::ObjectiveType, type);
    OnShip(qsl_Script_AddLootToModule, {modules_[0]->id});
    EXPECT_TRUE(Contents(oLootBox).empty()) << type;
  }
  // An assassination lays no box as its objective, so the most secure module may hold ordinary
  // loot. The ship is the same throughout, so a count of 1 also shows that the earlier calls left
  // nothing.
  Set(ship_, iv::ObjectiveType, "Assassinate");
  OnShip(qsl_Script_AddLootToModule, {modules_[0]->id});
  EXPECT_EQ(Contents(oLootBox).size(), 1u);
}

TEST_F(ContentsModulesTest, EveryPlainUndecoratedModuleOfASectorBecomesALootRoom) {
  MakeShip(1, 4, 1);
  CInstance* seg = AddSegment();
  CInstance* plain = AddModule(oStandardModule, 0, 0, seg);
  CInstance* decorated = AddModule(oStandardModule, 0, 1, seg);
  CInstance* thruster = AddModule(oThrusterModule, 0, 2, seg);
  CInstance* plain2 = AddModule(oStandardModule, 0, 3, seg);
  Set(decorated, iv::DecoSprite, 601);
  // The arguments are first and last row, then first and last column. The sector starts as a
  // corridor so that the change of its modules to rooms can be seen.
  CInstance* sector = AddSector(0, 0, 0, 3, "Corridor");
  EXPECT_EQ(OnShip(qsl_Script_PlaceLootInSectorIfPossible, {sector->id}).Real(), 1);
  for (CInstance* m : {plain, plain2}) {
    EXPECT_EQ(Get(m, iv::DecoSprite).Real(), 501);
    EXPECT_EQ(Get(m, iv::Corridor).Real(), 0);
  }
  EXPECT_EQ(Get(decorated, iv::DecoSprite).Real(), 601);
  EXPECT_EQ(Get(thruster, iv::DecoSprite).Real(), sNull);
  // The result tells whether any module changed. The first call decorated both plain modules, so
  // the second finds none.
  EXPECT_EQ(OnShip(qsl_Script_PlaceLootInSectorIfPossible, {sector->id}).Real(), 0) << "nothing left to change";
}

TEST_F(ContentsModulesTest, ARandomModuleOfASectorIsOneOfItsOwn) {
  MakeShip(1, 3, 1);
  CInstance* seg = AddSegment();
  for (int c = 0; c < 3; c += 1) AddModule(oStandardModule, 0, c, seg);
  // Only columns 1 and 2 belong to the sector, so module 0 must never be drawn.
  CInstance* sector = AddSector(0, 0, 1, 2);
  std::set<double> seen;
  for (int i = 0; i < 100; i += 1) seen.insert(OnShip(qsl_Script_RandomModuleInSector, {sector->id}).Real());
  EXPECT_EQ(seen, (std::set<double>{static_cast<double>(modules_[1]->id), static_cast<double>(modules_[2]->id)}));
  CInstance* empty = Make(oSector);
  EXPECT_EQ(OnShip(qsl_Script_RandomModuleInSector, {empty->id}).Real(), oNoone);
}

// A unit is 32, so a card lies 32 to 64 from the middle on each axis, to either side. In the first
// module that means fore 64 to 96 or 160 to 192.
TEST_F(ContentsModulesTest, AKeycardLiesOneToTwoUnitsOffTheMiddleOfItsModule) {
  for (int i = 0; i < 50; i += 1) {
    MakeShip(1, 2, 2);
    CInstance* seg = AddSegment();
    CInstance* plain = AddModule(oStandardModule, 0, 0, seg);
    CInstance* bridge = AddModule(oBridgeModule, 0, 1, seg);
    AddSector(0, 0, 0, 1, "Corridor");
    OnShip(qsl_Script_AddKeycardToModule, {plain->id, 0});
    OnShip(qsl_Script_AddKeycardToModule, {bridge->id, 3});
    std::vector<int> cards = Contents(oKeycard);
    ASSERT_EQ(cards.size(), 2u);
    for (int k = 0; k < 2; k += 1) {
      double df = std::fabs(On(cards[k], iv::Fore).Real() - 128);
      // The second card belongs to the bridge in column 1, whose middle is at starboard 128 + 256
      // = 384.
      double ds = std::fabs(On(cards[k], iv::Starboard).Real() - (128 + 256 * k));
      EXPECT_TRUE(df >= 32 && df <= 64) << df;
      EXPECT_TRUE(ds >= 32 && ds <= 64) << ds;
      EXPECT_EQ(On(cards[k], iv::FactionIndex).Real(), 2);
      EXPECT_EQ(On(cards[k], iv::OriginalShip).Real(), ship_->id);
    }
    EXPECT_EQ(On(cards[0], iv::Security).Real(), 0) << "level 0 is taken as given";
    EXPECT_EQ(On(cards[1], iv::Security).Real(), 3);
    // The loot room's decoration follows the faction: 501 for faction 1, 502 for faction 2 here.
    EXPECT_EQ(Get(plain, iv::DecoSprite).Real(), 502) << "a plain room shows as a loot room";
    EXPECT_EQ(Get(bridge, iv::DecoSprite).Real(), sNull) << "a bridge keeps its look";
    EXPECT_EQ(Get(Get(bridge, iv::Sector), iv::InteriorType).Text(), "Room");
  }
}

// No card is made in either mode; the report appears only with DeveloperMode on.
TEST_F(ContentsModulesTest, AKeycardForAMissingModuleIsNotMade) {
  MakeShip(1, 1, 0);
  OnShip(qsl_Script_AddKeycardToModule, {oNoone, 2});
  EXPECT_TRUE(Contents(oKeycard).empty());
  EXPECT_FALSE(Reported("Trying to add keycard to nonexisting module"));
  Global(gv::DeveloperMode) = true;
  OnShip(qsl_Script_AddKeycardToModule, {oNoone, 2});
  EXPECT_TRUE(Contents(oKeycard).empty());
  EXPECT_TRUE(Reported("Trying to add keycard to nonexisting module"));
}

// A camera's corner and the wall its panel goes behind follow from its angle.
TEST_F(ContentsModulesTest, ASecurityCameraSitsInACornerWithItsPanelBehindAWall) {
  // A 3 × 3 ship, the camera in the middle module; the aft neighbour is a corridor.
  for (int i = 0; i < 60; i += 1) {
    MakeShip(3, 3, 1);
    CInstance* seg = AddSegment();
    for (int r = 0; r < 3; r += 1)
      for (int c = 0; c < 3; c += 1) AddModule(oStandardModule, r, c, seg);
    // Index 4 is row 1, column 1, with its middle at 1.5 * 256 = 384 on both axes. Index 1 is its
    // aft neighbour.
    CInstance* m = modules_[4];
    Set(modules_[1], iv::Corridor, 1);
    Set(m, iv::AftDoorway, 1);  // the aft wall is open: a camera whose first wall is aft uses its second
    CInstance* sector = AddSector(1, 1, 1, 1, "Corridor");
    OnShip(qsl_Script_AddCameraToModule, {m->id, 2});
    std::vector<int> cameras = Contents(oSecurityCamera), panels = Contents(oBypassPanel);
    ASSERT_EQ(cameras.size(), 1u);
    ASSERT_EQ(panels.size(), 1u);
    double angle = On(cameras[0], iv::MyImageAngle).Real();
    EXPECT_EQ(On(cameras[0], iv::Security).Real(), 2);
    double df = On(cameras[0], iv::Fore).Real() - 384, ds = On(cameras[0], iv::Starboard).Real() - 384;
    // The panel is 160 from the middle, which is 128 to the wall and 32 more into the neighbour.
    // The camera, at 96, is 32 inside its own walls.
    double pf = On(panels[0], iv::Fore).Real() - 384, ps = On(panels[0], iv::Starboard).Real() - 384;
    double pa = On(panels[0], iv::MyImageAngle).Real();
    // angle: camera's corner offsets, then the panel's offsets and facing. An aft first wall is
    // open here, so those cameras use their second wall.
    const std::map<double, std::vector<double>> expected = {{0, {-96, -96, 0, -160, 90}},
                                                            {180, {96, 96, 160, 0, 0}},
                                                            {90, {-96, 96, 0, 160, 270}},
                                                            {270, {96, -96, 160, 0, 0}}};
    // This has to stop the test on an unlisted angle, since at() below would throw.
    ASSERT_EQ(expected.count(angle), 1u) << angle;
    EXPECT_EQ((std::vector<double>{df, ds, pf, ps, pa}), expected.at(angle)) << angle;
    EXPECT_EQ(On(panels[0], iv::MyCamera).Real(), cameras[0]);
    EXPECT_EQ(Get(sector, iv::InteriorType).Text(), "Room");
  }
}

// The camera itself is still placed when no neighbour can take the panel.
TEST_F(ContentsModulesTest, ACameraWithNoWallToHideItsPanelBehindHasNone) {
  // A one-module ship: no neighbours at all.
  for (int i = 0; i < 20; i += 1) {
    MakeShip(1, 1, 1);
    CInstance* m = AddModule(oStandardModule, 0, 0, AddSegment());
    AddSector(0, 0, 0, 0, "Room");
    OnShip(qsl_Script_AddCameraToModule, {m->id, 1});
    EXPECT_EQ(Contents(oSecurityCamera).size(), 1u);
    EXPECT_TRUE(Contents(oBypassPanel).empty());
  }
  // A corridor neighbour puts the panel further away.
  MakeShip(2, 1, 1);
  CInstance* seg = AddSegment();
  CInstance* below = AddModule(oStandardModule, 0, 0, seg);
  CInstance* m = AddModule(oStandardModule, 1, 0, seg);
  Set(below, iv::Corridor, 1);
  int seen = 0;
  for (int i = 0; i < 40; i += 1) {
    OnShip(qsl_Script_AddCameraToModule, {m->id, 1});
    // Panels of earlier calls stay on the ship, so the last count is the total of all 40 calls.
    seen = static_cast<int>(Contents(oBypassPanel).size());
  }
  // Without this, the loop below would pass with no panels to look at.
  ASSERT_GT(seen, 0);
  // The panel is 224 from the camera module's middle instead of 160, so it lies 96 into the
  // corridor rather than 32: fore 384 - 224 = 160.
  for (int p : Contents(oBypassPanel)) EXPECT_EQ(On(p, iv::Fore).Real(), 384 - 224);
}

}  // namespace
