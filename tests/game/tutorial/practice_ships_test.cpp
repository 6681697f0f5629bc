// The practice ships over many seeds: each pair of the ship's practice flags gives its layout (the
// standard ship's 3 by 3 block with a one-module room fore of its middle column, the tutorial's
// two modules one behind the other, or, with the tutorial flag alone, the faction's own shape);
// the pod's airlock on the aft face of the aft-most module and the practice terminal in the fore
// room, where no guard ever stands; and the mission of a standard run: no target, no pay,
// difficulty 1 whatever the level, against a faction other than the player's, its ship set up
// for the level.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/tutorial_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "object/instance.h"
#include "../shipgen/contents_generated.h"
#include "support/soak.h"
#include "value/random.h"

using namespace game;

namespace practice_ships_test {
namespace {

using Cell = std::pair<int, int>;  // (row, column) from the ship's first row and column

struct Layout {
  const char* what;
  bool practice, tutorial;
  std::set<Cell> cells;  // empty: the faction's own shape
  Cell airlock, terminal;
};

const Layout kLayouts[] = {
    {"standard", true, false, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {3, 1}}, {0, 1}, {3, 1}},
    {"tutorial", true, true, {{0, 0}, {1, 0}}, {0, 0}, {1, 0}},
    {"tutorial flag alone", false, true, {}, {0, 0}, {0, 0}},
};

class PracticeShipsTest : public ContentsGeneratedTest {
 protected:
  // A ship as a practice mission's is made, with the flags given, generated at once from the seed.
  CInstance* PracticeShip(int faction, double level, int32_t seed, bool practice, bool tutorial) {
    Random_SetSeed(seed);
    CInstance* ship = NewShip(faction);
    Run(qsl_Script_ShipGenerationDefaults, {}, ship);
    const Value id = ship->id;
    On(id, iv::FactionIndex) = faction;
    On(id, iv::ObjectiveType) = "Practice";
    On(id, iv::Pay) = 0;
    On(id, iv::Practice) = practice;
    On(id, iv::PracticeTutorialShip) = tutorial;
    Run(qsl_Script_SetVariablesForDifficulty, {level}, ship);
    GenerateAtOnce(ship);
    Run(qsl_Script_ActivateMyContents, {}, ship);  // awake, as when it is boarded
    return ship;
  }
  // The cells that hold a module, counted from the ship's first row and column.
  std::set<Cell> Cells(CInstance* ship) const {
    const Value id = ship->id;
    const int rows = static_cast<int>(Get(ship, iv::ModulesLong).Int()), columns = static_cast<int>(Get(ship, iv::ModulesWide).Int());
    const int firstRow = static_cast<int>(Get(ship, iv::FirstRow).Int()), firstColumn = static_cast<int>(Get(ship, iv::FirstColumn).Int());
    std::set<Cell> cells;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        if (!(On(id, iv::ModuleGrid)(r, c) == oNoone)) cells.insert({r - firstRow, c - firstColumn});
    return cells;
  }
  Value ModuleAtCell(CInstance* ship, Cell cell) const {
    return On(Value(ship->id), iv::ModuleGrid)(Get(ship, iv::FirstRow) + cell.first, Get(ship, iv::FirstColumn) + cell.second);
  }
  int TerminalModules(CInstance* ship) const {
    int n = 0;
    for (Value i = 0; i < Get(ship, iv::ModuleCount); i += 1)
      if (On(Value(On(Value(ship->id), iv::ModuleList)[i]), bv::object_index) == oPracticeTerminalModule) ++n;
    return n;
  }
  // The guards aboard the ship and the module each stands in.
  std::vector<Value> GuardModules(CInstance* ship) {
    std::vector<Value> modules;
    for (CInstance* guard : LiveOf(oEnemy))
      if (Get(guard, iv::Parent) == Value(ship->id))
        modules.push_back(Run(qsl_Script_ModuleAt, {Get(guard, iv::Fore), Get(guard, iv::Starboard), ship->id}));
    return modules;
  }
};

// Eight seeds in the test run (each faction at both levels of the terminal's choices), hundreds in the soak.
TEST_F(PracticeShipsTest, EachFlagPairGivesItsLayoutAndTheTerminalsRoomHasNoGuard) {
  const int seeds = SweepCount(400, 8);
  int guards = 0;
  for (int seed = 0; seed < seeds; ++seed) {
    for (const Layout& layout : kLayouts) {
      const double level = (seed / 4) % 2 ? 9 : 8;  // each faction at both levels every eight seeds
      const std::string at = std::string(layout.what) + ", seed " + std::to_string(seed) + ", level " + std::to_string(static_cast<int>(level));
      CInstance* ship = PracticeShip(seed % 4, level, seed, layout.practice, layout.tutorial);
      EXPECT_EQ(UnexpectedRunError(), "") << at;
      ASSERT_TRUE(Get(ship, iv::Generated) > 0.5) << at;
      if (layout.cells.empty()) {
        // The faction's shape: no practice terminal room anywhere.
        EXPECT_EQ(TerminalModules(ship), 0) << at << "\n" << Picture(ship);
        DiscardShip(ship);
        continue;
      }
      EXPECT_EQ(Cells(ship), layout.cells) << at << "\n" << Picture(ship);
      const Value airlock = Get(ship, iv::FirstAirlock);
      ASSERT_TRUE(Exists(airlock) > 0.5) << at;
      EXPECT_EQ(On(airlock, iv::MyModule), ModuleAtCell(ship, layout.airlock)) << at;
      EXPECT_EQ(On(airlock, iv::MyImageAngle).Real(), 180) << at;
      EXPECT_EQ(On(airlock, iv::Breach).Real(), 0) << at;
      const Value terminalModule = ModuleAtCell(ship, layout.terminal);
      EXPECT_EQ(On(terminalModule, bv::object_index).Real(), oPracticeTerminalModule) << at;
      EXPECT_EQ(TerminalModules(ship), 1) << at;
      for (const Value& module : GuardModules(ship)) {
        EXPECT_FALSE(module == terminalModule) << at << ": a guard stands in the terminal's room";
        ++guards;
      }
      DiscardShip(ship);
    }
  }
  // The rule is tested only where the levels post guards at all.
  EXPECT_GT(guards, 0);
}

TEST_F(PracticeShipsTest, ThePracticeMissionPaysNothingNamesNoTargetAndIsAlwaysTheEasiest) {
  CInstance* galaxy = Spawn(oGalaxy, 1200, 3400);
  CInstance* station = Spawn(oStation, 0, 0);
  const int seeds = SweepCount(500, 8);
  std::set<double> factions;
  for (int seed = 0; seed < seeds; ++seed) {
    for (double level : {8.0, 9.0}) {
      const std::string at = "seed " + std::to_string(seed) + ", level " + std::to_string(static_cast<int>(level));
      Random_SetSeed(seed);
      const Value mission = Run(qsl_Script_SetUpPracticeMission, {station->id, level});
      const Value ship = On(mission, iv::Ship);
      EXPECT_EQ(On(mission, iv::Practice).Real(), 1) << at;
      EXPECT_EQ(On(mission, iv::IsPersonalMission).Real(), 0) << at;
      EXPECT_EQ(On(mission, iv::IsLiberation).Real(), 0) << at;
      EXPECT_EQ(On(mission, iv::Difficulty).Real(), 1) << at;
      EXPECT_EQ(On(mission, iv::Pay).Real(), 0) << at;
      EXPECT_EQ(On(mission, iv::Target).Text(), "") << at;
      EXPECT_EQ(On(mission, iv::Type).Text(), "Practice") << at;
      EXPECT_EQ(On(mission, iv::Description).Text(), "Practice") << at;
      EXPECT_EQ(On(mission, iv::Station).Real(), station->id) << at;
      EXPECT_EQ(On(ship, iv::Practice).Real(), 1) << at;
      EXPECT_EQ(On(ship, iv::ObjectiveType).Text(), "Practice") << at;
      EXPECT_EQ(On(ship, bv::x).Real(), 1200) << at;
      EXPECT_EQ(On(ship, bv::y).Real(), 3400) << at;
      EXPECT_NE(On(ship, iv::FactionIndex).Real(), Value(Global(gv::PlayerFactionIndex)).Real()) << at;
      EXPECT_EQ(On(mission, iv::EnemyFactionIndex), On(ship, iv::FactionIndex)) << at;
      EXPECT_EQ(On(mission, iv::EnemyFactionObject), On(ship, iv::FactionObject)) << at;
      // The level's own settings, those it gives without a draw: the level reached the ship.
      EXPECT_EQ(On(ship, iv::Difficulty).Real(), level) << at;
      EXPECT_EQ(On(ship, iv::DesiredSegmentCount).Real(), 1) << at;
      EXPECT_EQ(On(ship, iv::GuardBKitPoints).Real(), level == 8 ? 0 : 8) << at;
      EXPECT_EQ(On(ship, iv::SentriesPerSegment).Real(), level == 8 ? 0 : 0.3) << at;
      factions.insert(On(ship, iv::FactionIndex).Real());
    }
  }
  // Every faction but the player's is drawn somewhere in the sweep.
  EXPECT_EQ(factions.size(), static_cast<size_t>(Value(Global(gv::PlayerFactionIndex)).Int())) << "factions drawn";
  (void)galaxy;
}

}  // namespace
}  // namespace practice_ships_test
