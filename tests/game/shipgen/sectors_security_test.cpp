// Security levels of a generated ship: spreading through the joined segments, modules, sectors
// and doors taking them, the most secure module and each segment's entrance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "sectors_fixture.h"
#include "value/random.h"

using namespace game;

namespace sectors_security_test_local {

class SecurityLevelsTest : public SectorsTest {
 protected:
  void Airlock(int row, int column) {
    On(ship_->id, iv::AirlockRow) = row;
    On(ship_->id, iv::AirlockColumn) = column;
  }
  // Joins segments i and j both ways, as the generator records a door between them.
  void Joined(int i, int j) {
    On(Segment(i), iv::SegmentsJoined)[j] = 1;
    On(Segment(j), iv::SegmentsJoined)[i] = 1;
  }
  // A door between two modules, listed on the ship as the generator lists it.
  Value Door(const Value& a, const Value& b) {
    Value door = OnShip(qsl_Script_JoinModules, {a, b, 1});
    On(ship_->id, iv::Doors)[On(ship_->id, iv::DoorCount)] = door;
    On(ship_->id, iv::DoorCount) += 1;
    return door;
  }
  double Level(const Value& of) { return On(of, iv::Security).Real(); }
  void Assign() { OnShip(qsl_Script_AssignShipSecurityLevels); }
  bool Reported(const std::string& text) {
    for (const std::string& line : host_.ScriptLines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // Each module's level as a digit ('-' for -1), in the picture's layout.
  static char LevelDigit(const Value& m) {
    const int64_t level = On(m, iv::Security).Int();
    return level < 0 ? '-' : static_cast<char>('0' + level);
  }
};

TEST_F(SecurityLevelsTest, AShipOfOneSegmentIsLevelZeroThroughout) {
  BuildShip({"aa", "aa"});
  Random_SetSeed(2);
  GrowAllSegments();
  Airlock(1, 1);
  Assign();
  EXPECT_EQ(Level(Segment(0)), 0);
  EXPECT_EQ(Level(ship_->id), 0);
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 2; ++c) {
      EXPECT_EQ(Level(Module(r, c)), 0);
      EXPECT_EQ(Level(On(Module(r, c), iv::Sector)), 0);
    }
  EXPECT_EQ(On(Segment(0), iv::EntranceModule).Real(), Module(1, 1).Real());
}

TEST_F(SecurityLevelsTest, EachSegmentWithSecurityRaisesTheLevelByOne) {
  struct Case {
    bool middleHasSecurity;
    double levels[3];
  } cases[] = {{true, {0, 1, 2}}, {false, {0, 0, 1}}};
  for (const Case& c : cases) {
    BuildShip({"c", "b", "a"});
    Joined(0, 1);
    Joined(1, 2);
    On(Segment(1), iv::HasSecurity) = c.middleHasSecurity;
    GrowAllSegments();
    Airlock(1, 1);
    Assign();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Level(Segment(i)), c.levels[i]) << i;
    EXPECT_EQ(Level(Module(3, 1)), c.levels[2]);
    EXPECT_EQ(Level(ship_->id), c.levels[2]);
    EXPECT_EQ(On(ship_->id, iv::HighestSecurityModule).Real(), Module(3, 1).Real());
    // Every module the ship lists hands its level to its sector, which its airlocks take theirs from.
    const int64_t modules = On(ship_->id, iv::ModuleCount).Int();
    ASSERT_EQ(modules, 3);
    for (int64_t n = 0; n < modules; ++n) {
      const Value module = On(ship_->id, iv::ModuleList)[static_cast<double>(n)];
      const Value sector = On(module, iv::Sector);
      ASSERT_GT(Exists(sector).Real(), 0.5) << n;
      EXPECT_EQ(Level(sector), Level(module)) << n;
    }
  }
}

TEST_F(SecurityLevelsTest, ARingTakesTheFirstAssignedNeighbourOfTheSweep) {
  // Segments 0 - 3 - 2 - 1 - 0 in a ring; the entrance is segment 1. The first pass reaches 0
  // and 2 from 1, then 3 from 0 (index order): 3 gets 2 through 0, not through 2.
  BuildShip({"ab", "dc"});
  Joined(0, 3);
  Joined(3, 2);
  Joined(2, 1);
  Joined(1, 0);
  Airlock(2, 2);
  Assign();
  EXPECT_EQ(Level(Segment(1)), 0);
  EXPECT_EQ(Level(Segment(0)), 1);
  EXPECT_EQ(Level(Segment(2)), 1);
  EXPECT_EQ(Level(Segment(3)), 2);
}

TEST_F(SecurityLevelsTest, LevelsReachedInALaterPassAreNotLowered) {
  // The entrance is segment 2; segment 0 is joined only to 1 and 1 only to 2: 1 is assigned in
  // the first pass after 0 was visited, so 0 waits for the second pass.
  BuildShip({"abc"});
  Joined(0, 1);
  Joined(1, 2);
  Airlock(1, 3);
  Assign();
  EXPECT_EQ(Level(Segment(2)), 0);
  EXPECT_EQ(Level(Segment(1)), 1);
  EXPECT_EQ(Level(Segment(0)), 2);
}

TEST_F(SecurityLevelsTest, AnUnjoinedSegmentKeepsMinusOne) {
  BuildShip({"ab"});
  Airlock(1, 1);
  Assign();
  EXPECT_EQ(Level(Segment(1)), -1);
  EXPECT_EQ(Level(Module(1, 2)), -1);
}

TEST_F(SecurityLevelsTest, OfTwoEquallySecureModulesTheOneWithFewerExitsIsChosen) {
  BuildShip({"aaa"});
  Airlock(1, 1);
  // The middle module has two exits, the ends one each: the first end wins the tie.
  OnShip(qsl_Script_JoinModules, {Module(1, 1), Module(1, 2)});
  OnShip(qsl_Script_JoinModules, {Module(1, 2), Module(1, 3)});
  Assign();
  EXPECT_EQ(On(ship_->id, iv::HighestSecurityModule).Real(), Module(1, 1).Real());

  BuildShip({"aaa"});
  Airlock(1, 1);
  OnShip(qsl_Script_JoinModules, {Module(1, 1), Module(1, 2)});
  OnShip(qsl_Script_JoinModules, {Module(1, 2), Module(1, 3)});
  // The last module's side toward the middle closes again: it has no exit, the first still one.
  On(Module(1, 3), iv::PortDoorway) = 0;
  Assign();
  EXPECT_EQ(On(ship_->id, iv::HighestSecurityModule).Real(), Module(1, 3).Real());
}

TEST_F(SecurityLevelsTest, OnlyPlainModulesAndPracticeTerminalsAreCandidates) {
  BuildShip({"a", "a"});
  Airlock(1, 1);
  OnShip(qsl_Script_ManuallyPlaceSector, {oSector1x1Thruster, 1, 1});
  OnShip(qsl_Script_ManuallyPlaceSector, {oSector1x1PracticeTerminal, 2, 1});
  Assign();
  EXPECT_EQ(On(ship_->id, iv::HighestSecurityModule).Real(), oNoone);
  EXPECT_EQ(Level(ship_->id), 0);

  On(ship_->id, iv::Practice) = 1;
  Assign();
  EXPECT_EQ(On(ship_->id, iv::HighestSecurityModule).Real(), Module(2, 1).Real());
  EXPECT_EQ(On(Module(2, 1), bv::object_index).Real(), oPracticeTerminalModule);
}

TEST_F(SecurityLevelsTest, DoorsTakeTheHigherLevelAndNameTheEntrances) {
  BuildShip({"b", "a"});
  Joined(0, 1);
  Airlock(1, 1);
  Value door = Door(Module(1, 1), Module(2, 1));
  EXPECT_EQ(Level(door), 0);
  Assign();
  EXPECT_EQ(Level(door), 1);
  EXPECT_EQ(On(Segment(1), iv::EntranceModule).Real(), Module(2, 1).Real());
  EXPECT_EQ(On(Segment(0), iv::EntranceModule).Real(), Module(1, 1).Real());

  // Between modules of one level the door keeps that level and names module B the entrance,
  // even of the entrance segment.
  On(Segment(1), iv::HasSecurity) = 0;
  On(Segment(1), iv::Security) = -1;
  Value back = Door(Module(2, 1), Module(1, 1));
  Assign();
  EXPECT_EQ(Level(back), 0);
  EXPECT_EQ(On(Segment(0), iv::EntranceModule).Real(), Module(1, 1).Real());
  EXPECT_EQ(On(Segment(1), iv::EntranceModule).Real(), Module(2, 1).Real());
}

// One door, neither side the entrance: with both modules on one level only module B's segment
// learns its entrance, and the door keeps that level rather than 0.
TEST_F(SecurityLevelsTest, ADoorBetweenEqualLevelsNamesOnlyModuleB) {
  BuildShip({"c", "b", "a"});
  Joined(0, 1);
  Joined(1, 2);
  On(Segment(2), iv::HasSecurity) = 0;
  Airlock(1, 1);
  Value door = Door(Module(2, 1), Module(3, 1));
  Assign();
  ASSERT_EQ(Level(Module(2, 1)), 1);
  ASSERT_EQ(Level(Module(3, 1)), 1);
  EXPECT_EQ(Level(door), 1);
  EXPECT_EQ(On(Segment(2), iv::EntranceModule).Real(), Module(3, 1).Real());
  EXPECT_EQ(On(Segment(1), iv::EntranceModule).Real(), oNoone);
}

TEST_F(SecurityLevelsTest, AMissingEntranceModuleIsReportedAndNothingIsLevelled) {
  BuildShip({"a."});
  Airlock(1, 2);
  Assign();
  EXPECT_TRUE(Reported("Airlcok module doesn't exist, it's 48 oNoone is  48 coords: 1 2"));
  EXPECT_EQ(Level(Segment(0)), -1);
  EXPECT_TRUE(host_.Errors().Messages().empty());
}

TEST_F(SecurityLevelsTest, AnEntranceOutsideEverySegmentIsReportedAndNothingIsLevelled) {
  BuildShip({"aa"});
  On(Module(1, 1), iv::Segment) = oNoone;
  Airlock(1, 1);
  Assign();
  EXPECT_TRUE(Reported("Airlcok module SEGMENT doesn't exist, it's 48 oNoone is 48"));
  EXPECT_EQ(Level(Segment(0)), -1);
  EXPECT_EQ(On(Segment(0), iv::EntranceModule).Real(), oNoone);
  EXPECT_EQ(On(ship_->id, iv::HighestSecurityModule).Real(), oNoone);
  EXPECT_TRUE(host_.Errors().Messages().empty());
}

// An entry of the module list that holds no module is reported and passed over; the modules
// around it are levelled as ever.
TEST_F(SecurityLevelsTest, AnEmptyOrDeadEntryOfTheModuleListIsReportedAndSkipped) {
  struct Case {
    double entry;
    const char* report;
  } cases[] = {{oNoone, "Module 1 is oNoone"}, {987654, "Module 1 doesn't exist"}};
  for (const Case& c : cases) {
    BuildShip({"aaa"});
    Value kept = Module(1, 3);
    ASSERT_EQ(On(ship_->id, iv::ModuleList)[1].Real(), Module(1, 2).Real());
    On(ship_->id, iv::ModuleList)[1] = c.entry;
    Airlock(1, 1);
    Assign();
    EXPECT_TRUE(Reported(c.report)) << c.report;
    EXPECT_EQ(Level(Module(1, 1)), 0) << c.report;
    EXPECT_EQ(Level(kept), 0) << c.report;
    EXPECT_TRUE(Exists(On(ship_->id, iv::HighestSecurityModule))) << c.report;
    EXPECT_TRUE(host_.Errors().Messages().empty()) << c.report;
  }
}

TEST_F(SecurityLevelsTest, ASeededShipsLevelsAsAPicture) {
  BuildShip({".aab.", "aaabb", "aaabb", "cccbb", ".cc.."});
  Random_SetSeed(7);
  GrowAllSegments();
  // The doors between segments, as the generator puts them: c to a and a to b.
  Joined(2, 0);
  Joined(0, 1);
  Door(Module(2, 1), Module(3, 1));
  Door(Module(3, 3), Module(3, 4));
  Airlock(1, 2);
  Assign();
  EXPECT_EQ(Picture(LevelDigit),
            ". 1 1|2 .\n"
            "    -\n"
            "1 1 1|2 2\n"
            "        -\n"
            "1 1 1 2 2\n"
            "  - - -\n"
            "0 0 0|2 2\n"
            "  -\n"
            ". 0 0 . .\n");
  EXPECT_EQ(Level(ship_->id), 2);
}

}  // namespace sectors_security_test_local
