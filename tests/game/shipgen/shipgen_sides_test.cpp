// The sides of a module: doorways, doors, forcefields and airlocks, where they stand, which flags
// they set, and the search for windows and airlocks near a module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "shipgen_fixture.h"

using game::Value;
using namespace game;

namespace {

// Each test calls the side scripts on a small ship and reads back the slots they set on the module
// and on the door, forcefield or airlock they return. The constructor builds that ship and puts
// module_ at (2, 2), whose centre is 2.5 modules of 256 pixels from the origin, or 640 on both
// axes. Module() adds further modules where a test needs a fresh cell or a neighbour. Modules and
// things pile up on the one ship during a test, so the totals checked at the end of a test cover
// all its cases.
class ShipgenSidesTest : public ShipgenTest {
 protected:
  ShipgenSidesTest() {
    // ship_ has to be set before Module() runs below, because Module() reads the ship's id and
    // passes ship_ on as the calling instance.
    ship_ = NewShip(0);
    Run(qsl_Script_SetShipDimensions, {3, 3}, ship_);
    Run(qsl_Script_PrepareToGenerateShip, {}, ship_);
    On(Value(ship_->id), iv::FactionObject) = Global(gv::Factions)[0];
    module_ = Module(2, 2);
  }
  // The script gets the current ModuleCount as its third argument and the count goes up only
  // afterwards, so two modules made in a row are given different numbers.
  Value Module(int row, int column, int32_t object = oStandardModule) {
    Value id = ship_->id;
    Value m = Run(qsl_Script_CreateModule, {row, column, On(id, iv::ModuleCount), object}, ship_);
    On(id, iv::ModuleCount) += 1;
    return m;
  }
  CInstance* ship_;
  Value module_;
};

TEST_F(ShipgenSidesTest, ADoorwayOpensOnlyTheSideOfItsAngle) {
  struct Case {
    double angle;
    InstanceSlot flag;
  };
  // Angles turn from fore towards port: 0 is fore, 90 port, 180 aft and 270 starboard.
  const Case cases[] = {{0, iv::ForeDoorway}, {90, iv::PortDoorway}, {180, iv::AftDoorway}, {270, iv::StarboardDoorway}};
  for (const Case& c : cases) {
    Value m = Module(1, 1);
    Run(qsl_Script_GiveModuleDoorwayInDirection, {m, c.angle});
    // All four flags are read for every angle, so a doorway opened on a wrong side fails as surely
    // as one missing on the right side. A flag counts as set above 0.5.
    for (InstanceSlot s : {iv::ForeDoorway, iv::PortDoorway, iv::AftDoorway, iv::StarboardDoorway})
      EXPECT_EQ(On(m, s) > 0.5, s == c.flag) << c.angle;
    // Opening a doorway leaves all four wall flags standing, the one on its own side too. Doorway
    // and wall are separate facts about a side.
    for (InstanceSlot s : {iv::ForeWall, iv::PortWall, iv::AftWall, iv::StarboardWall}) EXPECT_TRUE(On(m, s) > 0.5);
    On(m, iv::Row) = -1;  // out of the way of the next case's cell
    // The cell is emptied because the next case makes its module at (1, 1) again.
    On(Value(ship_->id), iv::ModuleGrid)(1, 1) = oNoone;
  }
  // Only the four exact angles match. 360 is not wrapped round to 0, so it opens no fore doorway.
  for (double odd : {45.0, 360.0}) {
    Value m = Module(1, 3);
    Run(qsl_Script_GiveModuleDoorwayInDirection, {m, odd});
    for (InstanceSlot s : {iv::ForeDoorway, iv::PortDoorway, iv::AftDoorway, iv::StarboardDoorway})
      EXPECT_FALSE(On(m, s) > 0.5) << odd;
  }
  Run(qsl_Script_GiveModuleDoorwayInDirection, {oNoone, 0});  // a missing module: nothing happens
}

TEST_F(ShipgenSidesTest, DoorsStandHalfACellInsideTheEdgeOfTheirSide) {
  struct Case {
    const char* word;
    InstanceSlot doorway, slot;
    double fore, starboard, angle;
  };
  // The module's centre is (640, 640); doors stand 112 from it.
  const Case cases[] = {{"Fore", iv::ForeDoorway, iv::ForeDoor, 752, 640, 0},
                        {"Port", iv::PortDoorway, iv::PortDoor, 640, 528, 90},
                        {"Aft", iv::AftDoorway, iv::AftDoor, 528, 640, 0},
                        {"Starboard", iv::StarboardDoorway, iv::StarboardDoor, 640, 752, 90}};
  // A module reaches 128 from its centre, so a door 112 away stands 16 inside the edge: 640 + 112
  // = 752 for fore, 640 - 112 = 528 for aft. Doors have only two angles: aft shares 0 with fore
  // and starboard shares 90 with port.
  for (const Case& c : cases) {
    Value door = Run(qsl_Script_GiveModuleDoorInDirection, {module_, c.word});
    EXPECT_EQ(On(door, bv::object_index).Real(), oDoor);
    EXPECT_EQ(On(door, iv::Fore).Real(), c.fore) << c.word;
    EXPECT_EQ(On(door, iv::Starboard).Real(), c.starboard) << c.word;
    EXPECT_EQ(On(door, iv::MyImageAngle).Real(), c.angle) << c.word;
    EXPECT_EQ(On(door, iv::MyModule).Real(), module_.Real());
    EXPECT_FALSE(On(door, iv::BigRoomSealer) > 0.5);
    // Asking for a door also opens the doorway on that side, with no separate call to the doorway
    // script.
    EXPECT_TRUE(On(module_, c.doorway) > 0.5);
    EXPECT_EQ(On(module_, c.slot).Real(), door.Real());
    // Asked again, the same door comes back.
    EXPECT_EQ(Run(qsl_Script_GiveModuleDoorInDirection, {module_, c.word}).Real(), door.Real());
  }
  // Eight calls were made, two for each side, but the repeats gave back the door already in the
  // slot.
  EXPECT_EQ(LiveOf(oDoor).size(), 4u);
}

// Whichever side it is on, a door where its module has no wall seals a big room; the same door
// where the wall stands does not.
TEST_F(ShipgenSidesTest, ADoorWhereTheModuleHasNoWallSealsABigRoom) {
  struct Case {
    const char* word;
    InstanceSlot wall;
  };
  const Case cases[] = {
      {"Fore", iv::ForeWall}, {"Port", iv::PortWall}, {"Aft", iv::AftWall}, {"Starboard", iv::StarboardWall}};
  // This counts modules, not columns. The eight cases take 0 to 7, which gives the cells (0, 0) to
  // (2, 1), all different. A ninth would land on (2, 2), where module_ stands.
  int column = 0;
  for (const Case& c : cases) {
    for (bool walled : {false, true}) {
      Value m = Module(column / 3, column % 3);
      ++column;
      // The wall flag is set before the door is asked for, since the sealer mark is read from the
      // door as it comes back from that call.
      On(m, c.wall) = walled;
      Value door = Run(qsl_Script_GiveModuleDoorInDirection, {m, c.word});
      EXPECT_EQ(On(door, iv::BigRoomSealer) > 0.5, !walled) << c.word << (walled ? ", walled" : ", open");
    }
  }
}

TEST_F(ShipgenSidesTest, AnUnknownWordStillMakesADoorAtTheModulesCentre) {
  // The side words are matched with their capital letter, so "fore" picks no side: the door keeps
  // the module's centre and no doorway opens.
  Value door = Run(qsl_Script_GiveModuleDoorInDirection, {module_, "fore"});
  EXPECT_EQ(On(door, iv::Fore).Real(), 640);
  EXPECT_EQ(On(door, iv::Starboard).Real(), 640);
  EXPECT_EQ(On(door, iv::MyModule).Real(), module_.Real());
  for (InstanceSlot s : {iv::ForeDoorway, iv::PortDoorway, iv::AftDoorway, iv::StarboardDoorway})
    EXPECT_FALSE(On(module_, s) > 0.5);
  // With no module, both scripts hand back oNoone. The one door counted below is the one made for
  // "fore" above.
  EXPECT_EQ(Run(qsl_Script_GiveModuleDoorInDirection, {oNoone, "Fore"}).Real(), oNoone);
  EXPECT_EQ(Run(qsl_Script_GiveModuleAForcefieldInDirection, {oNoone, "Fore"}).Real(), oNoone);
  EXPECT_EQ(LiveOf(oDoor).size(), 1u);
}

TEST_F(ShipgenSidesTest, ForcefieldsFaceOutOfTheirSideAndJoinWhereTheyOpenIntoABigRoom) {
  struct Case {
    const char* word;
    double fore, starboard, angle;
    InstanceSlot wall, firstEnd, secondEnd;
    bool lateral;
  };
  // Unlike doors, forcefields keep four separate angles, so aft is 180 and starboard 270. firstEnd
  // is the neighbouring side whose wall is taken down, and lateral marks the port and starboard
  // rows, whose joiners are spread along fore.
  const Case cases[] = {{"Fore", 752, 640, 0, iv::ForeWall, iv::StarboardWall, iv::PortWall, false},
                        {"Port", 640, 528, 90, iv::PortWall, iv::ForeWall, iv::AftWall, true},
                        {"Aft", 528, 640, 180, iv::AftWall, iv::StarboardWall, iv::PortWall, false},
                        {"Starboard", 640, 752, 270, iv::StarboardWall, iv::ForeWall, iv::AftWall, true}};
  size_t joinersBefore = 0;
  for (const Case& c : cases) {
    // All walls go up again for each case, because the case before left two of them down.
    for (InstanceSlot s : {iv::ForeWall, iv::PortWall, iv::AftWall, iv::StarboardWall}) On(module_, s) = true;
    Value walled = Run(qsl_Script_GiveModuleAForcefieldInDirection, {module_, c.word});
    EXPECT_EQ(On(walled, iv::Fore).Real(), c.fore) << c.word;
    EXPECT_EQ(On(walled, iv::Starboard).Real(), c.starboard) << c.word;
    EXPECT_EQ(On(walled, iv::MyImageAngle).Real(), c.angle) << c.word;
    EXPECT_EQ(On(walled, iv::MyModule).Real(), module_.Real());
    // The forcefield's own wall is standing here, so it needs no joiners and the count stays where
    // the last case left it.
    EXPECT_EQ(LiveOf(oForcefieldJoiner).size(), joinersBefore) << c.word;
    // The walls come down between the two calls, so the same word on the same module is tried
    // first walled and then open.
    On(module_, c.wall) = false;
    On(module_, c.firstEnd) = false;
    Value open = Run(qsl_Script_GiveModuleAForcefieldInDirection, {module_, c.word});
    EXPECT_EQ(On(open, bv::sprite_index).Real(), sBigRoomForcefield) << c.word;
    // Only the first end opens: two joiners 112 and 144 beyond the forcefield toward it, along
    // fore for a side forcefield and along starboard for a fore or aft one.
    const std::vector<CInstance*> joiners = LiveOf(oForcefieldJoiner);
    ASSERT_EQ(joiners.size(), joinersBefore + 2) << c.word;
    // The new joiners are read from index joinersBefore on, after those of earlier cases. For
    // "Port" the forcefield is at (640, 528), so they stand at (752, 528) and (784, 528); for
    // "Fore" it is at (752, 640), so they stand at (752, 752) and (752, 784).
    for (size_t j = 0; j < 2; ++j) {
      const Value joiner = joiners[joinersBefore + j]->id;
      const double offset = j == 0 ? 112 : 144;
      EXPECT_EQ(On(joiner, iv::Fore).Real(), On(open, iv::Fore).Real() + (c.lateral ? offset : 0)) << c.word;
      EXPECT_EQ(On(joiner, iv::Starboard).Real(), On(open, iv::Starboard).Real() + (c.lateral ? 0 : offset)) << c.word;
    }
    joinersBefore = joiners.size();
  }
  // A forcefield opens no doorway, whereas a door or an airlock on a known side does.
  for (InstanceSlot s : {iv::ForeDoorway, iv::PortDoorway, iv::AftDoorway, iv::StarboardDoorway})
    EXPECT_FALSE(On(module_, s) > 0.5);
  // Four sides, each with a walled forcefield, an open one and two joiners, make 4 * 4 = 16 things
  // in the ship's contents.
  EXPECT_EQ(Get(ship_, iv::ContentsCount).Real(), 16);
}

TEST_F(ShipgenSidesTest, ARealAirlockHasAnInnerAndAnOuterDoorThatPeopleOpenByHand) {
  struct Case {
    double angle;
    InstanceSlot doorway;
    double fore, starboard, outerFore, outerStarboard;
  };
  // Module centre (640, 640), 256-pixel modules: the airlock 16 inside the edge, the outer door 48 outside.
  const Case cases[] = {{0, iv::ForeDoorway, 752, 640, 816, 640},
                        {90, iv::PortDoorway, 640, 528, 640, 464},
                        {180, iv::AftDoorway, 528, 640, 464, 640},
                        {270, iv::StarboardDoorway, 640, 752, 640, 816}};
  // The four airlocks go on the same module, one to a side. MyAirlock and LastAirlockCreated each
  // hold one airlock, so both move on to the newest one.
  for (const Case& c : cases) {
    Value airlock = Run(qsl_Script_CreateAirlock, {module_, c.angle, false}, ship_);
    EXPECT_EQ(On(airlock, iv::Fore).Real(), c.fore) << c.angle;
    EXPECT_EQ(On(airlock, iv::Starboard).Real(), c.starboard) << c.angle;
    EXPECT_EQ(On(airlock, iv::MyImageAngle).Real(), c.angle);
    EXPECT_EQ(On(airlock, iv::MyModule).Real(), module_.Real());
    EXPECT_EQ(On(module_, iv::MyAirlock).Real(), airlock.Real());
    EXPECT_EQ(Get(ship_, iv::LastAirlockCreated).Real(), airlock.Real());
    EXPECT_DOUBLE_EQ(On(airlock, iv::DockingDistance).Real(), 77.7);
    EXPECT_TRUE(On(airlock, iv::Dockable) > 0.5);
    EXPECT_TRUE(On(module_, c.doorway) > 0.5);
    Value inner = On(airlock, iv::InnerDoor), outer = On(airlock, iv::OuterDoor);
    EXPECT_EQ(On(inner, iv::MyModule).Real(), module_.Real());
    EXPECT_EQ(On(outer, iv::MyModule).Real(), module_.Real());
    // The outer door lies beyond the module's edge but still names it as its module. For fore that
    // is 640 + 128 + 48 = 816, for aft 640 - 128 - 48 = 464.
    EXPECT_EQ(On(outer, iv::Fore).Real(), c.outerFore) << c.angle;
    EXPECT_EQ(On(outer, iv::Starboard).Real(), c.outerStarboard) << c.angle;
    // Airlock doors take the airlock's full angle. The ones on the aft side have 180, where a door
    // made by the door script has 0.
    for (const Value& door : {inner, outer}) {
      EXPECT_EQ(On(door, iv::MyAirlock).Real(), airlock.Real());
      EXPECT_EQ(On(door, iv::MyImageAngle).Real(), c.angle);
      EXPECT_TRUE(On(door, iv::Manual) > 0.5);
    }
  }
  // Four airlocks with two doors each give eight handles, one to a door.
  EXPECT_EQ(LiveOf(oUseHandle).size(), 8u);
}

TEST_F(ShipgenSidesTest, AnAirlockTakesTheDoorAlreadyOnItsSideAndItsSectorsSecurity) {
  // The door has to be there before the airlock is made, so that the airlock finds it on the aft
  // side and takes it as its inner door.
  Value existing = Run(qsl_Script_GiveModuleDoorInDirection, {module_, "Aft"});
  Value sector = Make(oSegment)->id;  // any instance with a security level stands for the sector
  On(sector, iv::Security) = 2;
  // The sector is set after the door was made and before the airlock, so the 2 found on the door
  // further down came with the airlock.
  On(module_, iv::Sector) = sector;
  Value airlock = Run(qsl_Script_CreateAirlock, {module_, 180, false}, ship_);
  EXPECT_EQ(On(airlock, iv::InnerDoor).Real(), existing.Real());
  // Only the outer door is new: one existing door and one made with the airlock.
  EXPECT_EQ(LiveOf(oDoor).size(), 2u);
  EXPECT_EQ(On(airlock, iv::Security).Real(), 2);
  EXPECT_EQ(On(existing, iv::Security).Real(), 2);
  EXPECT_EQ(On(On(airlock, iv::OuterDoor), iv::Security).Real(), 2);
}

TEST_F(ShipgenSidesTest, ABreachHasNoDoorsAndOnlyAnOpeningWithoutAWallCannotBeDocked) {
  // The port wall is standing here, so this breach can be docked. It has a docking distance of 16,
  // against 77.7 for a real airlock.
  Value breach = Run(qsl_Script_CreateAirlock, {module_, 90, true}, ship_);
  EXPECT_EQ(On(breach, iv::InnerDoor).Real(), oNoone);
  EXPECT_EQ(On(breach, iv::OuterDoor).Real(), oNoone);
  EXPECT_EQ(On(breach, iv::DockingDistance).Real(), 16);
  EXPECT_EQ(On(breach, bv::sprite_index).Real(), On(Global(gv::Factions)[0], iv::FringeInteriorDestroyedDoorway).Real());
  EXPECT_TRUE(On(breach, iv::Dockable) > 0.5);
  EXPECT_TRUE(On(module_, iv::PortDoorway) > 0.5);
  EXPECT_EQ(Get(ship_, iv::LastAirlockCreated).Real(), breach.Real());
  EXPECT_TRUE(LiveOf(oDoor).empty());

  const double bigRoom = On(Global(gv::Factions)[0], iv::FringeInteriorDestroyedBigRoom).Real();
  // A missing wall decides the outcome whether or not the airlock is a breach: both get the big
  // room sprite and neither can be docked.
  for (bool isBreach : {true, false}) {
    Value m = Module(1, 1);
    // The wall is taken down before the airlock is made on that side.
    On(m, iv::ForeWall) = false;
    Value opening = Run(qsl_Script_CreateAirlock, {m, 0, isBreach}, ship_);
    EXPECT_EQ(On(opening, bv::sprite_index).Real(), bigRoom) << isBreach;
    EXPECT_FALSE(On(opening, iv::Dockable) > 0.5) << isBreach;
    On(Value(ship_->id), iv::ModuleGrid)(1, 1) = oNoone;
  }
}

TEST_F(ShipgenSidesTest, AnAirlockOnAMissingModuleIsReportedAndNothingIsMade) {
  EXPECT_EQ(Run(qsl_Script_CreateAirlock, {oNoone, 0, false}, ship_).Real(), oNoone);
  // The search is for these exact letters, so a reworded message in the script has to be changed
  // here too.
  EXPECT_NE(LastScriptLine().find("Trying to create an airlock on a module that doesnt' exist"), std::string::npos);
  EXPECT_TRUE(LiveOf(oAirlock).empty());
}

TEST_F(ShipgenSidesTest, AnOddDirectionLeavesTheAirlockAtTheModulesCentre) {
  // 45 matches none of the four sides. The airlock is still made, but it is not moved off the
  // centre and opens no doorway.
  Value breach = Run(qsl_Script_CreateAirlock, {module_, 45, true}, ship_);
  EXPECT_EQ(On(breach, iv::Fore).Real(), 640);
  EXPECT_EQ(On(breach, iv::Starboard).Real(), 640);
  for (InstanceSlot s : {iv::ForeDoorway, iv::PortDoorway, iv::AftDoorway, iv::StarboardDoorway})
    EXPECT_FALSE(On(module_, s) > 0.5);
}

TEST_F(ShipgenSidesTest, AWindowOrAnotherAirlockWithinTwoCellsCounts) {
  // module_ is at (2, 2); the grid is 5 wide and 5 long.
  EXPECT_FALSE(Run(qsl_Script_NearbyWindowOrAirlock, {module_}) > 0.5);
  Run(qsl_Script_CreateAirlock, {module_, 0, true}, ship_);
  EXPECT_FALSE(Run(qsl_Script_NearbyWindowOrAirlock, {module_}) > 0.5);  // its own airlock does not count
  // The window is two rows and two columns away, so the search covers a square that includes its
  // corners.
  Value corner = Module(4, 4, oWindowModule);
  EXPECT_TRUE(Run(qsl_Script_NearbyWindowOrAirlock, {module_}) > 0.5);
  // From (0, 0) the window at (4, 4) is four cells off and out of range, which leaves the airlock
  // on module_ as the only match.
  Value edge = Module(0, 0);
  EXPECT_TRUE(Run(qsl_Script_NearbyWindowOrAirlock, {edge}) > 0.5);  // the airlock module at (2, 2)
  Value far = Module(0, 4);
  // module_ is two rows and two columns from (0, 4) and would count through its airlock. Emptying
  // its cell hides it although the instance still exists, since the search goes by the grid. The
  // window, four rows away, is too far.
  On(Value(ship_->id), iv::ModuleGrid)(2, 2) = oNoone;
  EXPECT_FALSE(Run(qsl_Script_NearbyWindowOrAirlock, {far}) > 0.5);
  (void)corner;
}

}  // namespace
