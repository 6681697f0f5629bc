// Ships split where their modules no longer touch: each case draws the ship, destroys modules and
// draws which ship owns each cell afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/ships/damage_fixture.h"
#include "support/builtin_harness.h"
#include "value/ref_array.h"

using namespace game;

namespace {

class DamageSplitTest : public DamageTest {
 protected:
  DamageSplitTest() { Global(gv::TimeScale) = 1; }
  void Destroy(int row, int column, const char* cause = "missile") {
    CInstance* m = Cell(row, column);
    ASSERT_NE(m, nullptr);
    Run(qsl_Script_DestroyModule, {m->id, cause});
  }
  // Grows `piece` from the first cell of the two-by-three `ship`, every module not yet checked.
  void GrowPieceFromFirstCell(CInstance* ship, const Value& piece) {
    for (int r = 0; r < 2; ++r)
      for (int k = 0; k < 3; ++k)
        if (CInstance* m = Cell(r, k)) On(m->id, iv::BreakChecked) = false;
    On(ship->id, iv::TotalModulesChecked) = 0;
    Run(qsl_Script_MakeModulesConnectedToABelongToParentB, {Cell(0, 0)->id, piece}, ship);
  }
};

// A piece's grid, whatever it held before, ends with the ship's length and width at least: every
// cell below them the module of the piece there or no module, everything beyond them as it was.
// The ship is two rows by three columns; the piece grows from the first cell and takes the three
// modules that touch it, not the one in the far corner (row 1, column 2).
TEST_F(DamageSplitTest, APiecesGridHoldsItsModulesWhateverItHeldBefore) {
  const struct {
    const char* name;
    int rows, columns;  // the grid held before, every cell -7; no rows: none held
    bool number;        // a number held instead of a grid
  } cases[] = {
      {"a new piece", 0, 0, false},
      {"a grid larger than the ship", 4, 5, false},
      {"a grid smaller than the ship", 1, 1, false},
      {"a number", 0, 0, true},
  };
  for (const auto& c : cases) {
    CInstance* ship = ShipFromText({"M.M", "MM."});  // drawn fore (the last row) first
    const Value piece = CallBuiltin("instance_create", {0, 0, static_cast<double>(oShip)}).v.real;
    if (c.number) On(piece, iv::ModuleGrid) = 3;
    for (int r = 0; r < c.rows; ++r)
      for (int k = 0; k < c.columns; ++k) On(piece, iv::ModuleGrid)(r, k) = -7;
    GrowPieceFromFirstCell(ship, piece);
    const Value grid = On(piece, iv::ModuleGrid);
    ASSERT_EQ(grid.Raw()->Kind(), KIND_ARRAY) << c.name;
    const RefArray* a = grid.Raw()->arr;
    ASSERT_EQ(a->rowCount, std::max(2, c.rows)) << c.name;
    for (int r = 0; r < a->rowCount; ++r) {
      const int held = r < c.rows ? c.columns : 0;
      ASSERT_EQ(a->rows[r].length, r < 2 ? std::max(3, held) : held) << c.name << ", row " << r;
      for (int k = 0; k < a->rows[r].length; ++k) {
        double want = -7;
        if (r < 2 && k < 3) {
          CInstance* m = Cell(r, k);
          want = m && !(r == 1 && k == 2) ? m->id : oNoone;
        }
        EXPECT_EQ(a->rows[r].items[k].real, want) << c.name << ", cell " << r << "," << k;
      }
    }
    EXPECT_EQ(On(piece, iv::ModuleCount).Real(), 3) << c.name;
  }
}

// A ship with a count that is not a whole number still empties its piece's grid across every cell
// below its length and width, and none beyond: with one count whole and the other not, the whole
// one is the last row or column written, and the other rounds up.
TEST_F(DamageSplitTest, APiecesGridIsTheShipsSizeWhenACountIsNotWhole) {
  const struct {
    double length, width;
  } cases[] = {{1.5, 3}, {2, 2.5}};
  for (const auto& c : cases) {
    CInstance* ship = ShipFromText({"M.M", "MM."});
    On(ship->id, iv::ModulesLong) = c.length;
    On(ship->id, iv::ModulesWide) = c.width;
    const Value piece = CallBuiltin("instance_create", {0, 0, static_cast<double>(oShip)}).v.real;
    GrowPieceFromFirstCell(ship, piece);
    const Value grid = On(piece, iv::ModuleGrid);
    ASSERT_EQ(grid.Raw()->Kind(), KIND_ARRAY) << c.length << " by " << c.width;
    const RefArray* a = grid.Raw()->arr;
    ASSERT_EQ(a->rowCount, 2) << c.length << " by " << c.width;
    for (int r = 0; r < a->rowCount; ++r) EXPECT_EQ(a->rows[r].length, 3) << c.length << " by " << c.width << ", row " << r;
  }
}

TEST_F(DamageSplitTest, PiecesAreKeptByBridgeThenSizeThenOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> ship;
    int row, column;
    const char* after;
  };
  const Case cases[] = {
      // The bridge piece keeps the ship, even as the smaller one.
      {"corridor", {"BMM"}, 0, 1, "S.a\n"},
      {"bridge smaller", {"BMMMM"}, 0, 1, "S.aaa\n"},
      // Without a bridge the larger piece stays; equal pieces leave it with the first made.
      {"larger right", {"MM.MMM"}, 0, 1, "a..SSS\n"},
      {"equal halves", {"MMMMM"}, 0, 2, "SS.aa\n"},
      // A loss that breaks nothing leaves one piece, the ship itself.
      {"no break", {"MMM", "MMM"}, 1, 1, "S.S\nSSS\n"},
      // Four pieces around a hole, the bridge among them.
      {"cross", {".M.", "MMB", ".M."}, 1, 1, ".a.\nb.S\n.c.\n"},
  };
  for (const Case& c : cases) {
    CInstance* ship = ShipFromText(c.ship);
    Destroy(c.row, c.column);
    EXPECT_EQ(Ownership(), c.after) << c.name;
    ASSERT_TRUE(Alive(ship)) << c.name;
    for (CInstance* s : LiveShips()) EXPECT_EQ(Faults(s->id), "") << c.name;
    // The ship's grid is still the ship's size: rows by its length, columns by its width.
    const Value grid = On(ship->id, iv::ModuleGrid);
    ASSERT_EQ(grid.Raw()->Kind(), KIND_ARRAY) << c.name;
    const RefArray* a = grid.Raw()->arr;
    EXPECT_EQ(a->rowCount, Real(ship, iv::ModulesLong)) << c.name;
    for (int r = 0; r < a->rowCount; ++r) EXPECT_EQ(a->rows[r].length, Real(ship, iv::ModulesWide)) << c.name << ", row " << r;
    // Every piece carries the ship's original id.
    for (CInstance* s : LiveShips()) {
      if (s != ship) {
        EXPECT_EQ(Real(s, iv::OriginalID), Real(ship, iv::OriginalID)) << c.name;
      }
    }
    for (CInstance* s : LiveShips()) Run(qsl_Script_DestroyShip, {s->id});
  }
  EXPECT_EQ(Reports(), 0);
}

TEST_F(DamageSplitTest, TheBridgePieceKeepsTheShipAndTheOtherDriftsDead) {
  CInstance* ship = ShipFromText({"BMM"});
  const double original = Real(ship, iv::OriginalID);
  On(ship->id, iv::xSpeedDesired) = 70;
  CInstance* m = Cell(0, 2);
  const double x = Run(qsl_Script_GetX, {On(m->id, iv::Fore), On(m->id, iv::Starboard), ship->id}).Real();
  const double y = Run(qsl_Script_GetY, {On(m->id, iv::Fore), On(m->id, iv::Starboard), ship->id}).Real();
  Destroy(0, 1);
  ASSERT_EQ(Ownership(), "S.a\n");
  CInstance* wreck = LiveShips()[1];
  EXPECT_EQ(Real(ship, iv::OriginalID), original);
  EXPECT_EQ(Real(wreck, iv::OriginalID), original);
  EXPECT_FALSE(Real(ship, iv::Dead) > 0.5);
  EXPECT_EQ(Real(ship, iv::xSpeedDesired), 70);
  EXPECT_TRUE(Real(wreck, iv::Dead) > 0.5);
  EXPECT_EQ(Real(wreck, iv::SpeedLimit), 0);
  EXPECT_EQ(Real(wreck, iv::xSpeedDesired), Real(wreck, iv::xSpeed));
  EXPECT_EQ(Real(wreck, iv::ySpeedDesired), Real(wreck, iv::ySpeed));
  EXPECT_TRUE(Real(wreck, iv::Generated) > 0.5);
  // Pushed from the blast toward each piece's first module at 300 to 600 a second: the bridge to
  // port (world -y), the wreck to starboard (+y).
  EXPECT_EQ(Real(ship, iv::xSpeed), 0);
  EXPECT_GE(-Real(ship, iv::ySpeed), 300);
  EXPECT_LE(-Real(ship, iv::ySpeed), 600);
  EXPECT_GE(Real(wreck, iv::ySpeed), 300);
  EXPECT_LE(Real(wreck, iv::ySpeed), 600);
  // The wreck's frame stays where the ship's was: its module did not move in space.
  EXPECT_NEAR(Run(qsl_Script_GetX, {On(m->id, iv::Fore), On(m->id, iv::Starboard), wreck->id}).Real(), x, 1e-6);
  EXPECT_NEAR(Run(qsl_Script_GetY, {On(m->id, iv::Fore), On(m->id, iv::Starboard), wreck->id}).Real(), y, 1e-6);
  // Its space position is its own centre, its one module.
  EXPECT_NEAR(Real(wreck, bv::x), x, 1e-6);
  EXPECT_NEAR(Real(wreck, bv::y), y, 1e-6);
  EXPECT_EQ(Faults(ship->id), "");
  EXPECT_EQ(Faults(wreck->id), "");
  EXPECT_EQ(Reports(), 0);
}

TEST_F(DamageSplitTest, TheLastModuleGoneDestroysTheShip) {
  CInstance* ship = ShipFromText({"B"});
  Destroy(0, 0);
  EXPECT_FALSE(Alive(ship));
  EXPECT_TRUE(LiveShips().empty());
  EXPECT_EQ(Reports(), 0);
}

TEST_F(DamageSplitTest, ContentsTheDockedPodAndAnAirlocksDoorFollowTheirPiece) {
  // The empty column beyond the far module is where the pod lies docked.
  CInstance* ship = ShipFromText({"BMM."});
  Value id = ship->id;
  // A guard in the bridge, an item in the far module, a body where the hole will be.
  CInstance* guard = Put(ship, oEnemy, 128, 128);
  On(guard->id, iv::Name) = "Vance";
  On(guard->id, iv::MyPath) = -4;
  CInstance* item = Put(ship, oInventoryItems, 128, 640);
  CInstance* doomed = Put(ship, oEnemy, 128, 384);
  On(doomed->id, iv::Name) = "Reyes";
  On(doomed->id, iv::Dead) = 0;
  On(doomed->id, iv::Conscious) = 1;
  On(doomed->id, iv::UseHandle) = oNoone;
  On(doomed->id, iv::MyPath) = -4;
  // An airlock on the far module's starboard side, its outer door outside every module.
  CInstance* airlock = Put(ship, oAirlock, 128, 752);
  On(airlock->id, iv::MyModule) = Cell(0, 2)->id;
  On(airlock->id, iv::Breach) = 0;
  CInstance* door = Put(ship, oDoor, 128, 800);
  On(door->id, iv::MyAirlock) = airlock->id;
  On(door->id, iv::Open) = 1;
  // The pod docked at that airlock.
  CInstance* pod = Put(ship, oPlayerShip, 128, 820);
  On(pod->id, iv::MyAirlock) = airlock->id;
  On(pod->id, iv::State) = 1;
  On(pod->id, iv::Leaving) = 0;
  // Its footprint, opened in the grids of the ship it is docked to, and someone standing in it.
  On(pod->id, iv::AftMost) = 64;
  On(pod->id, iv::ForeMost) = 192;
  On(pod->id, iv::PortMost) = 784;
  On(pod->id, iv::StarboardMost) = 880;
  CInstance* inPod = Put(ship, oEnemy, 128, 832);
  On(inPod->id, iv::MyPath) = -4;
  Global(gv::PlayerShip) = pod->id;
  Global(gv::Objective) = item->id;
  CInstance* mission = Make(oMission);
  RunEvent(mission, 0, 0);  // its tallies start at nothing, as its creation starts them
  Global(gv::Mission) = mission->id;
  On(mission->id, iv::ObjectiveShip) = id;
  CInstance* box = Make(oBlackBox);
  On(box->id, iv::BlackBoxCount) = 0;
  Destroy(0, 1, "Collision");
  ASSERT_EQ(Ownership(), "S.a.\n");
  CInstance* wreck = LiveShips()[1];
  EXPECT_EQ(Real(guard, iv::Parent), id.Real());
  for (CInstance* follower : {item, airlock, door, pod, inPod}) EXPECT_EQ(Real(follower, iv::Parent), wreck->id);
  EXPECT_EQ(Real(mission, iv::ObjectiveShip), wreck->id);
  // The guard where the hole is dies there and stays in the room, unseen.
  EXPECT_TRUE(Alive(doomed));
  EXPECT_EQ(Real(doomed, iv::Parent), doomed->id);
  EXPECT_EQ(Real(doomed, bv::visible), 0);
  EXPECT_EQ(Real(doomed, iv::Dead), 1);
  EXPECT_EQ(Real(doomed, iv::Conscious), 0);
  EXPECT_EQ(On(doomed->id, iv::Name).Text(), "Reyes");
  ASSERT_EQ(Real(box, iv::BlackBoxCount), 1);
  const std::string line = On(box->id, iv::BlackBoxText)[0].Text();
  EXPECT_EQ(line.substr(line.find(' ') + 1), "Reyes was killed in a Collision explosion.");
  EXPECT_EQ(Faults(id), "");
  EXPECT_EQ(Faults(wreck->id), "");
  EXPECT_EQ(Reports(), 0);
}

TEST_F(DamageSplitTest, ThePlayerWhereNoModuleRemainsIsFlungFromTheBlast) {
  CInstance* ship = ShipFromText({"BMM"});
  CInstance* player = Put(ship, oPlayer, 128, 384);
  On(player->id, bv::x) = 1200;
  On(player->id, bv::y) = 1000;
  Global(gv::Player) = player->id;
  Destroy(0, 1);
  EXPECT_EQ(Real(player, iv::Parent), player->id);
  EXPECT_TRUE(Real(player, iv::Bleeding) > 0.5);
  const double speed = std::hypot(Real(player, iv::xSpeed), Real(player, iv::ySpeed));
  EXPECT_GE(speed, 6000 - 1e-6);
  EXPECT_LE(speed, 6010 * std::sqrt(2.0));
  EXPECT_TRUE(Alive(player));
}

// The pass limit of the split: a ship whose list holds 502 joined modules before one alone finds
// no unchecked module within its 500-entry scans, so that module would be left naming the ship
// but listed nowhere. It is reported and destroyed.
TEST_F(DamageSplitTest, AModuleThePassLimitLeavesBehindIsReportedAndDestroyed) {
  CInstance* ship = ShipFromText({std::string(502, 'M') + ".M"});
  CInstance* alone = Cell(0, 503);
  Run(qsl_Script_SplitShip, {1000, 1000, "Debug"}, ship);
  EXPECT_FALSE(Alive(alone));
  EXPECT_EQ(Real(ship, iv::ModuleCount), 502);
  EXPECT_EQ(Faults(ship->id), "");
  EXPECT_TRUE(Reported("Split left modules that no piece took; destroying them"));
  EXPECT_TRUE(Reported("Too many unchecked module loops"));
}

// A guard whose route ends in a part that broke away loses its route; one whose route end can
// still be reached is routed there again on its ship.
TEST_F(DamageSplitTest, RoutesIntoABrokenOffPartEndAndOthersArePlannedAgain) {
  CInstance* ship = ShipFromText({"BMM"});
  auto guardGoingTo = [&](double fore, double starboard) {
    CInstance* guard = Put(ship, oEnemy, 128, 96);
    Run(qsl_Script_InitialiseHumanMovement, {}, guard);
    On(guard->id, iv::MyPath) = -4;
    EXPECT_TRUE(Run(qsl_Script_SetPathToShipwisePoint, {fore, starboard}, guard).Real() > 0.5);
    return guard;
  };
  CInstance* cutOff = guardGoingTo(128, 640);
  CInstance* stays = guardGoingTo(160, 160);
  const double oldPath = Real(stays, iv::MyPath);
  Destroy(0, 1);
  ASSERT_EQ(Ownership(), "S.a\n");
  EXPECT_EQ(Real(cutOff, iv::MyPath), -4);
  const Value path = On(stays->id, iv::MyPath);
  ASSERT_TRUE(path_exists(path) > 0.5);
  EXPECT_NE(path.Real(), oldPath);
  const Value n = path_get_number(path);
  EXPECT_EQ(Value(path_get_point_x(path, n - 1)).Real(), 160);
  EXPECT_EQ(Value(path_get_point_y(path, n - 1)).Real(), 160);
}

// Every guard aboard every piece, whichever place it holds in its piece's contents, is routed again
// to where its route ended: one or two guards in the piece that keeps the ship and in the one that
// drifts away. A piece the lost module had a doorway into is sealed by a breach airlock, which
// comes first in its contents; one it was walled off from has none, and a guard comes first there.
TEST_F(DamageSplitTest, EveryGuardOfEveryPieceIsRoutedAgain) {
  const struct {
    bool portDoorway, starboardDoorway;
  } walls[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  for (const auto& w : walls) {
    for (int each = 1; each <= 2; ++each) {
      SCOPED_TRACE(std::to_string(each) + " a piece, doorways port " + std::to_string(w.portDoorway) +
                   " starboard " + std::to_string(w.starboardDoorway));
      CInstance* ship = ShipFromText({"BMM"});
      // As a wall between the modules would leave it: no doorway to seal on that side.
      On(Cell(0, 1)->id, iv::PortDoorway) = w.portDoorway ? 1 : 0;
      On(Cell(0, 1)->id, iv::StarboardDoorway) = w.starboardDoorway ? 1 : 0;
      struct Routed {
        CInstance* guard;
        double endStarboard, oldPath;
      };
      std::vector<Routed> routed;
      for (int n = 0; n < each; ++n) {
        for (const auto& [starboard, endStarboard] :
             {std::pair{96.0 + 20 * n, 160.0 + 10 * n}, std::pair{600.0 + 20 * n, 700.0 - 10 * n}}) {
          CInstance* guard = Put(ship, oEnemy, 128, starboard);
          Run(qsl_Script_InitialiseHumanMovement, {}, guard);
          On(guard->id, iv::MyPath) = -4;
          ASSERT_TRUE(Run(qsl_Script_SetPathToShipwisePoint, {160, endStarboard}, guard).Real() > 0.5);
          routed.push_back({guard, endStarboard, Real(guard, iv::MyPath)});
        }
      }
      Destroy(0, 1);
      ASSERT_EQ(Ownership(), "S.a\n");
      EXPECT_EQ(LiveOf(oAirlock).size(), size_t{w.portDoorway} + size_t{w.starboardDoorway});
      for (size_t n = 0; n < routed.size(); ++n) {
        const Routed& r = routed[n];
        const Value path = On(r.guard->id, iv::MyPath);
        ASSERT_TRUE(path_exists(path) > 0.5) << "guard " << n;
        EXPECT_NE(path.Real(), r.oldPath) << "guard " << n;
        const Value points = path_get_number(path);
        EXPECT_EQ(Value(path_get_point_x(path, points - 1)).Real(), 160) << "guard " << n;
        EXPECT_EQ(Value(path_get_point_y(path, points - 1)).Real(), r.endStarboard) << "guard " << n;
      }
      for (CInstance* s : LiveShips()) Run(qsl_Script_DestroyShip, {s->id});
    }
  }
}

}  // namespace
