// The once-a-step placement aboard a small hand-built ship: the ship is placed once and everything
// aboard moves and turns with it; moves stop, slide and bounce at walls; an item stuck in a wall is
// pushed free or, over a breach, falls out of the ship. The contents lists are not part of this
// build yet: the tests answer their calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "achievement_log.h"
#include "bursts_seen.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game_fixture.h"
#include "room/motion_grid.h"

using game::Value;
using namespace game;

namespace {

// The hand-built ship, in its own frame: a free floor 96 long and 64 wide from (64, 64), walls 64
// thick around it, and modules under the floor and the walls only; past them lies space (a breach,
// for anything stuck out there), and the first cell of the floor has lost its module (a hole).
// The collision grid has 32-pixel cells from the frame's origin: the floor is free, the rest wall.
constexpr double kPlacementCell = 32, kPlacementFloorAft = 64, kPlacementFloorFore = 160;
constexpr double kPlacementFloorPort = 64, kPlacementFloorStarboard = 128, kPlacementWall = 64;
int32_t g_PlacementModule = 0;

bool PlacementFree(double fore, double starboard) {
  return fore >= kPlacementFloorAft && fore < kPlacementFloorFore && starboard >= kPlacementFloorPort &&
         starboard < kPlacementFloorStarboard;
}
bool PlacementOnModule(double fore, double starboard) {
  if (PlacementFree(fore, starboard) && fore < kPlacementFloorAft + kPlacementCell) return false;
  return fore >= 0 && fore < kPlacementFloorFore + kPlacementWall && starboard >= 0 &&
         starboard < kPlacementFloorStarboard + kPlacementWall;
}

class WorldPlacementTest : public GameTest {
 protected:
  WorldPlacementTest() {
    g_PlacementModule = Make(oShipModule)->id;
    // The timers of the walls' checks count the time controller's steps.
    MakeTimeController(host_);
    Global(gv::WindowBreakMomentum) = 12000;
    Global(gv::Mission) = oNoone;
    Global(gv::Objective) = oNoone;
    ship_ = Ship(1000, 2000, 0);
  }
  BurstCreation creation_;
  BurstWatch bursts_;
  CInstance* Ship(double x, double y, double heading) {
    CInstance* ship = Make(oShip, static_cast<float>(x), static_cast<float>(y));
    Run(qsl_Script_InitialiseVelocities, {}, ship);
    On(ship->id, iv::MyImageAngle) = heading;
    On(ship->id, bv::image_angle) = heading;
    On(ship->id, iv::AverageFore) = 114;
    On(ship->id, iv::AverageStarboard) = 94;
    // Its module grid and collision grid: cells of 32 pixels from the frame's origin, every module
    // cell under the floor and the walls holding the one module, but for the hole.
    On(ship->id, iv::ModuleLength) = kPlacementCell;
    On(ship->id, iv::ModuleWidth) = kPlacementCell;
    const int rows = static_cast<int>((kPlacementFloorFore + kPlacementWall) / kPlacementCell);
    const int columns = static_cast<int>((kPlacementFloorStarboard + kPlacementWall) / kPlacementCell);
    On(ship->id, iv::ModulesLong) = rows;
    On(ship->id, iv::ModulesWide) = columns;
    const int32_t grid = MotionGrid_Create(0, 0, rows, columns, 32, 32);
    grids_.push_back(grid);
    On(ship->id, iv::CollisionGrid) = grid;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        const double fore = (r + 0.5) * kPlacementCell, starboard = (c + 0.5) * kPlacementCell;
        On(ship->id, iv::ModuleGrid)(r, c) = PlacementOnModule(fore, starboard) ? Value(g_PlacementModule) : Value(oNoone);
        MotionGrid_Get(grid)->At(r, c) = PlacementFree(fore, starboard) ? 0 : -1;
      }
    Run(qsl_Script_UpdateAnchor, {}, ship);
    return ship;
  }
  ~WorldPlacementTest() override {
    for (int32_t grid : grids_) MotionGrid_Destroy(grid);
  }
  // An item aboard, whose knocks make sparks that show the direction of the impact.
  CInstance* Item(double fore, double starboard) {
    CInstance* item = Aboard(oGrenade, fore, starboard);
    On(item->id, iv::Type) = "Grenade";
    return item;
  }
  CInstance* Aboard(int32_t object, double fore, double starboard) {
    CInstance* in = Make(object);
    Run(qsl_Script_InitialiseVelocities, {}, in);
    On(in->id, iv::MyPath) = -1;
    On(in->id, iv::Parent) = ship_->id;
    On(in->id, iv::Fore) = fore;
    On(in->id, iv::Starboard) = starboard;
    On(in->id, iv::Carried) = 0;
    On(in->id, iv::ForSale) = 0;
    return in;
  }
  // One step's placement: the begin step clears the flags, then the end steps run in order.
  void Step(std::initializer_list<CInstance*> order) {
    for (CInstance* in : order) On(in->id, iv::Updated) = 0;
    On(ship_->id, iv::Updated) = 0;
    for (CInstance* in : order) Run(qsl_Script_UpdatePosition, {}, in);
    Run(qsl_Script_UpdatePosition, {}, ship_);
  }
  void Speed(CInstance* in, double fore, double starboard) {
    On(in->id, iv::ForeSpeed) = fore;
    On(in->id, iv::StarboardSpeed) = starboard;
  }
  bool Reported(const std::string& message) const {
    for (const std::string& line : host_.ScriptLines())
      if (line == "Crash: " + message + " \n") return true;
    return false;
  }
  double Get(CInstance* in, InstanceSlot slot) { return On(in->id, slot).Real(); }
  double Get(CInstance* in, BuiltinVar var) { return On(in->id, var).Real(); }
  CInstance* ship_;
  std::vector<int32_t> grids_;
};

TEST_F(WorldPlacementTest, AnObjectAboardMovesAndTurnsWithItsShip) {
  CInstance* crate = Aboard(oLoot, 144, 94);  // 30 fore of the ship's centre
  On(crate->id, iv::MyImageAngle) = 10;
  Step({crate});
  EXPECT_NEAR(Get(crate, bv::x), 1030, 1e-3);
  EXPECT_NEAR(Get(crate, bv::y), 2000, 1e-3);

  On(ship_->id, iv::xSpeed) = 600;
  On(ship_->id, iv::Spin) = 5400;  // a quarter turn in one step
  Step({crate});
  EXPECT_NEAR(Get(ship_, bv::x), 1010, 1e-3);
  EXPECT_NEAR(Get(ship_, iv::MyImageAngle), 90, 1e-9);
  // The crate kept its place in the frame: it is now 30 above the ship's centre.
  EXPECT_EQ(Get(crate, iv::Fore), 144);
  EXPECT_NEAR(Get(crate, iv::xReal), 1010, 1e-3);
  EXPECT_NEAR(Get(crate, iv::yReal), 1970, 1e-3);
  EXPECT_NEAR(Get(crate, bv::image_angle), 100, 1e-3);
  EXPECT_EQ(Get(crate, iv::xSpeed), 600);  // the ship's speed, for when it leaves
  EXPECT_EQ(Get(crate, iv::Updated), 1);
}

// Aboard a ship moving on both axes, a thing takes both of the ship's space speeds, for when it
// leaves, and measures its own speed in the frame from both of its frame speeds.
TEST_F(WorldPlacementTest, AThingAboardTakesBothOfItsShipsSpeedsAndMeasuresItsOwn) {
  CInstance* crate = Aboard(oLoot, 114, 94);
  On(ship_->id, iv::xSpeed) = 600;
  On(ship_->id, iv::ySpeed) = -450;
  Speed(crate, 30, -40);
  Step({crate});
  EXPECT_EQ(Get(crate, iv::xSpeed), 600);
  EXPECT_EQ(Get(crate, iv::ySpeed), -450);
  EXPECT_NEAR(Get(crate, iv::MeasuredSpeed), 50, 1e-9);
  On(ship_->id, iv::xSpeed) = -20;
  On(ship_->id, iv::ySpeed) = 75;
  Step({crate});
  EXPECT_EQ(Get(crate, iv::xSpeed), -20);
  EXPECT_EQ(Get(crate, iv::ySpeed), 75);
}

TEST_F(WorldPlacementTest, TheShipIsPlacedOnceWhoeverReachesItFirst) {
  CInstance* first = Aboard(oLoot, 74, 74);
  CInstance* second = Aboard(oLoot, 154, 114);
  On(ship_->id, iv::xSpeed) = 60;
  Step({first, second});
  EXPECT_NEAR(Get(ship_, iv::xReal), 1001, 1e-9);  // once, not three times
  EXPECT_NEAR(Get(second, bv::x) - Get(first, bv::x), 80, 1e-3);
  EXPECT_NEAR(Get(first, bv::x), 1001 - 40, 1e-3);
  // Reached again in the same step, nothing moves.
  Run(qsl_Script_UpdatePosition, {}, first);
  Run(qsl_Script_UpdatePosition, {}, ship_);
  EXPECT_NEAR(Get(ship_, iv::xReal), 1001, 1e-9);
}

TEST_F(WorldPlacementTest, AtRestEverythingAboardIsStillRewritten) {
  CInstance* crate = Aboard(oLoot, 114, 94);
  On(crate->id, bv::x) = -5;
  On(crate->id, iv::yReal) = -5;
  On(crate->id, bv::image_angle) = 123;
  On(crate->id, iv::HitWallLastStep) = 1;
  Step({crate});
  EXPECT_NEAR(Get(crate, bv::x), 1000, 1e-3);
  EXPECT_NEAR(Get(crate, iv::yReal), 2000, 1e-3);
  EXPECT_NEAR(Get(crate, bv::image_angle), 0, 1e-3);
  EXPECT_EQ(Get(crate, iv::HitWallLastStep), 0);
  EXPECT_EQ(Get(crate, iv::MeasuredSpeed), 0);
}

TEST_F(WorldPlacementTest, AFreeMoveAndAPathMoveThroughAWall) {
  CInstance* walker = Aboard(oLoot, 114, 94);
  Speed(walker, 600, -300);
  Step({walker});
  EXPECT_NEAR(Get(walker, iv::Fore), 124, 1e-9);
  EXPECT_NEAR(Get(walker, iv::Starboard), 89, 1e-9);
  EXPECT_EQ(Get(walker, iv::HitWallLastStep), 0);
  EXPECT_NEAR(Get(walker, iv::MeasuredSpeed), std::sqrt(600.0 * 600 + 300 * 300), 1e-3);

  // A path is known to be clear: no wall test, even across the wall.
  On(walker->id, iv::MyPath) = path_add();
  On(walker->id, iv::Fore) = 155;
  Speed(walker, 600, 0);
  Step({walker});
  EXPECT_NEAR(Get(walker, iv::Fore), 165, 1e-9);
  EXPECT_EQ(Get(walker, iv::HitWallLastStep), 0);
}

TEST_F(WorldPlacementTest, BlockedAcrossStarboardItSlidesAlongFore) {
  const struct {
    double bounce, retention, foreAfter, starboardSpeedAfter, impact;
  } cases[] = {
      {0, 0.5, 150, 0, 270},      // no bounce: the speed along the wall is kept at the retention
      {-0.5, 0.5, 300, -60, 270}, // a bounce: the starboard speed turns round, fore is kept
  };
  for (const auto& c : cases) {
    CInstance* thing = Item(114, 126);
    On(thing->id, iv::BounceFactor) = c.bounce;
    On(thing->id, iv::WallSlideVelocityRetentionFactor) = c.retention;
    On(thing->id, iv::StarboardSpeedDesired) = 120;
    Speed(thing, 300, 120);
    bursts_.Mark();
    Step({thing});
    EXPECT_NEAR(Get(thing, iv::Fore), 119, 1e-9) << c.bounce;
    EXPECT_EQ(Get(thing, iv::Starboard), 126) << c.bounce;
    EXPECT_NEAR(Get(thing, iv::ForeSpeed), c.foreAfter, 1e-9) << c.bounce;
    EXPECT_NEAR(Get(thing, iv::StarboardSpeed), c.starboardSpeedAfter, 1e-9) << c.bounce;
    EXPECT_EQ(Get(thing, iv::StarboardSpeedDesired), 0) << c.bounce;
    EXPECT_EQ(Get(thing, iv::HitWallLastStep), 1) << c.bounce;
    ASSERT_EQ(bursts_.Made().size(), 1u);
    EXPECT_EQ(bursts_.Made()[0].angle, c.impact);
    host_.Destroy(thing);
  }
}

TEST_F(WorldPlacementTest, BlockedAlongForeItSlidesAcrossAndACornerStopsBoth) {
  CInstance* thing = Item(66, 94);
  On(thing->id, iv::BounceFactor) = -1;
  On(thing->id, iv::ForeSpeedDesired) = -300;
  Speed(thing, -300, 60);
  Step({thing});
  EXPECT_EQ(Get(thing, iv::Fore), 66);
  // The wish to move into the wall is given up.
  EXPECT_EQ(Get(thing, iv::ForeSpeedDesired), 0);
  EXPECT_NEAR(Get(thing, iv::Starboard), 95, 1e-9);
  EXPECT_NEAR(Get(thing, iv::ForeSpeed), 300, 1e-9);
  EXPECT_NEAR(Get(thing, iv::StarboardSpeed), 60, 1e-9);
  EXPECT_EQ(bursts_.Made().back().angle, 180);

  CInstance* cornered = Item(158, 126);
  On(cornered->id, iv::BounceFactor) = -0.5;
  On(cornered->id, iv::ForeSpeedDesired) = 300;
  On(cornered->id, iv::StarboardSpeedDesired) = 300;
  Speed(cornered, 300, 300);
  Step({cornered});
  EXPECT_EQ(Get(cornered, iv::Fore), 158);
  EXPECT_EQ(Get(cornered, iv::Starboard), 126);
  EXPECT_NEAR(Get(cornered, iv::ForeSpeed), -150, 1e-9);
  EXPECT_NEAR(Get(cornered, iv::StarboardSpeed), -150, 1e-9);
  EXPECT_EQ(Get(cornered, iv::ForeSpeedDesired), 0);
  EXPECT_EQ(Get(cornered, iv::StarboardSpeedDesired), 0);
  EXPECT_NEAR(bursts_.Made().back().angle, 315, 1e-3);  // taken before the bounce
}

TEST_F(WorldPlacementTest, ALeftoverSpeedBelowOneStops) {
  CInstance* thing = Aboard(oLoot, 114, 126);
  On(thing->id, iv::BounceFactor) = 0.5;
  Speed(thing, 0.5, 180);
  Step({thing});
  EXPECT_EQ(Get(thing, iv::ForeSpeed), 0);
  EXPECT_NEAR(Get(thing, iv::StarboardSpeed), 90, 1e-9);
}

TEST_F(WorldPlacementTest, WhatAnImpactDoes) {
  CInstance* bullet = Aboard(oBullet, 159, 94);
  Speed(bullet, 600, 0);
  CInstance* grenade = Aboard(oGrenade, 65, 94);
  On(grenade->id, iv::Type) = "Grenade";
  On(grenade->id, iv::TrailLength) = 40;
  Speed(grenade, -600, 0);
  bursts_.Mark();
  Step({bullet, grenade});
  EXPECT_EQ(Get(bullet, iv::Destroy), 1);
  EXPECT_EQ(Get(grenade, iv::ImpactSignal), 1);
  EXPECT_EQ(Get(grenade, iv::TrailLength), 0);
  ASSERT_EQ(bursts_.Made().size(), 1u);  // a bullet makes no particles
  EXPECT_EQ(bursts_.Made()[0].effect, 6);  // an item makes sparks
  EXPECT_EQ(bursts_.Made()[0].parent, ship_->id);
  // Both gave up their routes.
  EXPECT_EQ(Get(bullet, iv::MyPath), -4);
  EXPECT_EQ(Get(grenade, iv::MyPath), -4);
}

TEST_F(WorldPlacementTest, AHardImpactBreaksWindowGlassAndACapturedGuardUnlocksAnAchievement) {
  AchievementLog achievements(host_);
  CInstance* glass = Aboard(oWindowGlass, 163, 94);  // spans fore 161 to 165 across the whole floor
  On(glass->id, iv::CollisionLength) = 4;
  On(glass->id, iv::CollisionWidth) = 60;
  CInstance* guard = Aboard(oEnemy, 159, 94);
  On(guard->id, iv::Weight) = 70;
  Speed(guard, 300, 0);
  Step({guard});
  EXPECT_EQ(Get(guard, iv::ImpactMomentumSignal), 21000);
  // The glass holds a concussive hit until its own step reads and clears it.
  EXPECT_EQ(Get(glass, iv::DamageSignal), 1);
  EXPECT_EQ(Run(qsl_Script_GetDamageFlag, {Get(glass, iv::DamageMask), 1}).Real(), 1);
  Run(qsl_Script_ResetDamageSignal, {}, glass);
  EXPECT_TRUE(achievements.Raised().empty());  // no capture mission

  CInstance* mission = Make(oMission);
  On(mission->id, iv::Type) = "Capture";
  Global(gv::Mission) = mission->id;
  Global(gv::Objective) = guard->id;
  Speed(guard, 300, 0);
  Step({guard});
  EXPECT_EQ(Get(glass, iv::DamageSignal), 1);
  EXPECT_EQ(achievements.Raised(), std::vector<std::string>{"ACH_THEYLL_LIVE"});
  Run(qsl_Script_ResetDamageSignal, {}, glass);

  On(mission->id, iv::Type) = "Steal";
  Speed(guard, 100, 0);  // 7000: too soft to break glass
  Step({guard});
  EXPECT_EQ(Get(glass, iv::DamageSignal), 0);
}

TEST_F(WorldPlacementTest, AnItemInAWallIsPushedToTheNearestFreeSpot) {
  CInstance* item = Aboard(oGrenade, 163, 94);  // 3 into the fore wall: the free side is aft
  Step({item});
  EXPECT_EQ(Get(item, iv::Fore), 159);
  EXPECT_EQ(Get(item, iv::Starboard), 94);
  EXPECT_EQ(Get(item, iv::FramesFailedToRemoveFromWall), 0);
  EXPECT_NEAR(Get(item, bv::x), 1045, 1e-3);
}

TEST_F(WorldPlacementTest, AnItemStuckOverABreachFallsOutOfTheShip) {
  CInstance* item = Aboard(oGrenade, 254, 94);  // past the hull: no module, no free spot near
  On(ship_->id, iv::xSpeed) = 120;
  for (int step = 1; step <= 3; ++step) {
    Step({item});
    EXPECT_EQ(Get(item, iv::FramesFailedToRemoveFromWall), step);
  }
  EXPECT_EQ(Get(item, iv::Parent), item->id);
  EXPECT_NEAR(Get(item, iv::xSpeed), 120, 10);
  EXPECT_NEAR(Get(item, iv::ySpeed), 0, 10);
  double x = Get(item, iv::xReal);
  On(item->id, iv::Updated) = 0;
  Run(qsl_Script_UpdatePosition, {}, item);
  EXPECT_NEAR(Get(item, iv::xReal), x + Get(item, iv::xSpeed) / 60, 1e-9);  // on its own in space
}

TEST_F(WorldPlacementTest, AStuckItemOverModulesStaysAboard) {
  CInstance* item = Aboard(oGrenade, 199, 167);  // deep in the wall corner, modules below
  for (int step = 0; step < 4; ++step) Step({item});
  EXPECT_EQ(Get(item, iv::FramesFailedToRemoveFromWall), 4);
  EXPECT_EQ(Get(item, iv::Parent), ship_->id);
}

TEST_F(WorldPlacementTest, AVanishedParentIsReportedAndNothingOfItIsRead) {
  CInstance* crate = Aboard(oLoot, 74, 74);
  Step({crate});
  double x = Get(crate, bv::x);
  int32_t shipId = ship_->id;
  host_.Destroy(ship_);
  On(crate->id, iv::Updated) = 0;
  Speed(crate, 600, 0);
  Run(qsl_Script_UpdatePosition, {}, crate);
  EXPECT_TRUE(Reported("No parent, I am a oLoot My parent was a oShip its id is now " + std::to_string(shipId) +
                       " oNoone is 48"));
  EXPECT_EQ(Get(crate, bv::x), x);
  EXPECT_EQ(Get(crate, iv::Fore), 74);
  EXPECT_TRUE(host_.Errors().Messages().empty());

  Run(qsl_Script_ShipwiseEndBit, {}, crate);
  EXPECT_TRUE(Reported("oLoot has no parent and is doing shipewise update"));
  EXPECT_EQ(Get(crate, bv::x), x);
}

TEST_F(WorldPlacementTest, ThePushTriesTheAxesBeforeTheDiagonalsAndNearRingsFirst) {
  const struct {
    double fore, starboard, foreAfter, starboardAfter;
  } cases[] = {{163, 94, 159, 94}, {166, 94, 158, 94}, {163, 129, 159, 125}, {63, 94, 67, 94}};
  for (const auto& c : cases) {
    CInstance* item = Aboard(oGrenade, c.fore, c.starboard);
    EXPECT_EQ(Run(qsl_Script_MoveObjectOutOfWalls, {item->id, 4, 8, 0}).Real(), 1);
    EXPECT_EQ(Get(item, iv::Fore), c.foreAfter) << c.fore << "," << c.starboard;
    EXPECT_EQ(Get(item, iv::Starboard), c.starboardAfter) << c.fore << "," << c.starboard;
    host_.Destroy(item);
  }
}

TEST_F(WorldPlacementTest, OnlyOntoModulesWhenAsked) {
  CInstance* item = Aboard(oGrenade, 62, 94);  // the floor beyond lacks its module until fore 96
  EXPECT_EQ(Run(qsl_Script_MoveObjectOutOfWalls, {item->id, 4, 9, 1}).Real(), 1);
  EXPECT_EQ(Get(item, iv::Fore), 98);
  On(item->id, iv::Fore) = 62;
  EXPECT_EQ(Run(qsl_Script_MoveObjectOutOfWalls, {item->id, 4, 8, 1}).Real(), 0);
  EXPECT_EQ(Get(item, iv::Fore), 62);
  EXPECT_EQ(Run(qsl_Script_MoveObjectOutOfWalls, {item->id, 4, 2, 0}).Real(), 1);
  EXPECT_EQ(Get(item, iv::Fore), 66);
}

// The push's spots in their stated order: ring by ring at 4, 8, ... 32 units, each ring fore, aft,
// starboard, port, then fore-starboard, aft-starboard, fore-port, aft-port. With every cell round
// the item blocked, the cells the spots fall in are freed one at a time, from the one the order
// reaches last to the one it reaches first: each time the item must land on the first spot of the
// order that lies in the cell just freed, the cells freed before lying later in the order.
TEST_F(WorldPlacementTest, ThePushsLaterSpotsAreTakenInTheirStatedOrder) {
  CGrid* grid = MotionGrid_Get(static_cast<int32_t>(On(ship_->id, iv::CollisionGrid).Int()));
  const size_t count = static_cast<size_t>(grid->hcells) * grid->vcells;
  const std::vector<int32_t> kept(grid->cells, grid->cells + count);
  // The middle of a cell: the spots of each ring from 20 units out fall in eight cells of their own.
  const double fore = 112, starboard = 80;
  const double ring[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  std::vector<std::pair<double, double>> spots;
  for (int c = 4; c <= 32; c += 4)
    for (const auto& r : ring) spots.emplace_back(fore + c * r[0], starboard + c * r[1]);
  const auto cellOf = [](const std::pair<double, double>& p) {
    return std::make_pair(static_cast<int>(p.first) / 32, static_cast<int>(p.second) / 32);
  };
  // The cells in the order the spots first reach them, and the spot that reaches each first.
  std::vector<std::pair<int, int>> cells;
  std::vector<size_t> firstSpot;
  for (size_t i = 0; i < spots.size(); ++i)
    if (std::find(cells.begin(), cells.end(), cellOf(spots[i])) == cells.end())
      cells.push_back(cellOf(spots[i])), firstSpot.push_back(i);
  ASSERT_GE(cells.size(), 9u);
  std::fill(grid->cells, grid->cells + count, -1);
  CInstance* item = Aboard(oGrenade, fore, starboard);
  EXPECT_EQ(Run(qsl_Script_MoveObjectOutOfWalls, {item->id, 4, 8, 0}).Real(), 0);
  for (size_t n = cells.size(); n-- > 0;) {
    grid->At(cells[n].first, cells[n].second) = 0;
    On(item->id, iv::Fore) = fore;
    On(item->id, iv::Starboard) = starboard;
    EXPECT_EQ(Run(qsl_Script_MoveObjectOutOfWalls, {item->id, 4, 8, 0}).Real(), 1);
    EXPECT_EQ(Get(item, iv::Fore), spots[firstSpot[n]].first) << "spot " << firstSpot[n];
    EXPECT_EQ(Get(item, iv::Starboard), spots[firstSpot[n]].second) << "spot " << firstSpot[n];
  }
  std::copy(kept.begin(), kept.end(), grid->cells);
}

TEST_F(WorldPlacementTest, ThePushOfAnObjectIndexStopsAtTheFirstItFrees) {
  CInstance* first = Aboard(oGrenade, 163, 94);
  CInstance* last = Aboard(oGrenade, 163, 84);  // the instance listed last is visited first
  EXPECT_EQ(Run(qsl_Script_MoveObjectOutOfWalls, {oGrenade, 4, 8, 0}).Real(), 1);
  EXPECT_EQ(Get(last, iv::Fore), 159);
  EXPECT_EQ(Get(first, iv::Fore), 163);
}

TEST_F(WorldPlacementTest, CarriedForSaleAndLooseItemsAreNeverPushed) {
  const struct {
    InstanceSlot slot;
    double value;
  } cases[] = {{iv::Carried, 1}, {iv::ForSale, 1}, {iv::Parent, 0}};
  for (const auto& c : cases) {
    CInstance* item = Aboard(oGrenade, 163, 94);
    On(item->id, c.slot) = c.slot == iv::Parent ? Value(item->id) : Value(c.value);
    On(item->id, iv::FramesFailedToRemoveFromWall) = 2;
    Speed(item, 50, 0);
    Run(qsl_Script_MoveItemOutOfWalls, {}, item);
    EXPECT_EQ(Get(item, iv::Fore), 163);
    EXPECT_EQ(Get(item, iv::ForeSpeed), 50);
    EXPECT_EQ(Get(item, iv::FramesFailedToRemoveFromWall), 0);
    host_.Destroy(item);
  }
}

TEST_F(WorldPlacementTest, AnItemInAWallLosesItsSpeedWhetherOrNotItIsFreed) {
  CInstance* item = Aboard(oGrenade, 254, 94);
  Speed(item, 50, 20);
  Run(qsl_Script_MoveItemOutOfWalls, {}, item);
  EXPECT_EQ(Get(item, iv::ForeSpeed), 0);
  EXPECT_EQ(Get(item, iv::StarboardSpeed), 0);
  EXPECT_EQ(Get(item, iv::FramesFailedToRemoveFromWall), 1);
}

// The debug log's lines on the given channels, as the log file would get them.
class WorldWallLogTest : public WorldPlacementTest {
 protected:
  WorldWallLogTest() {
    Run(qsl_Script_DebugLogInitialise, {}, Make(oDebug));
    Global(gv::LogToDisk) = true;
    for (const char* channel : {"WallBug", "BounceVolume"}) Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), channel});
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (int i = 0; i < Value(Global(gv::LogLineCount)).Int(); ++i) {
      std::string line = Value(Global(gv::LogLines)[i]).Text();
      lines.push_back(line.substr(line.find(' ') + 1));  // without the time stamp
    }
    return lines;
  }
};

// Each check of the forcefields logs "Passed speed check" first, whatever it then finds.
TEST_F(WorldWallLogTest, ForcefieldsAreCheckedEveryStepWhileMovingAndSixTimesASecondAtRest) {
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "ForcefieldCollision"});
  auto checks = [this] {
    int n = 0;
    for (const std::string& line : Lines()) n += line == "[ForcefieldCollision] Passed speed check ";
    return n;
  };
  CInstance* time = MakeTimeController(host_);
  CInstance* guard = Aboard(oEnemy, 114, 94);
  for (int step = 0; step < 60; ++step) {
    On(time->id, iv::Step) = step;
    Run(qsl_Script_CheckForForcefieldsIfMoving, {}, guard);
  }
  EXPECT_EQ(checks(), 10);
  Speed(guard, 0, 1);
  for (int step = 0; step < 60; ++step) {
    On(time->id, iv::Step) = step;
    Run(qsl_Script_CheckForForcefieldsIfMoving, {}, guard);
  }
  EXPECT_EQ(checks(), 70);
}

TEST_F(WorldWallLogTest, EachRingTriedLogsOneLine) {
  CInstance* item = Aboard(oGrenade, 163, 94);
  On(item->id, iv::Name) = "Crowbar";
  Run(qsl_Script_MoveItemOutOfWalls, {}, item);
  EXPECT_EQ(Lines(), std::vector<std::string>{"[WallBug] Trying to remove  Crowbar  from wall with step:  4 "});
  On(item->id, iv::Fore) = 254;
  Run(qsl_Script_MoveItemOutOfWalls, {}, item);
  EXPECT_EQ(Lines().size(), 9u);
}

TEST_F(WorldWallLogTest, TheBounceIsLouderTheFasterItWas) {
  CInstance* item = Aboard(oGrenade, 114, 94);
  Run(qsl_Script_PlayBounceSound, {oNoone}, item);
  EXPECT_TRUE(Lines().empty());
  const struct {
    double fore, starboard;
    const char* line;
  } cases[] = {{150, 0, "[BounceVolume] 0.50 "}, {0, -600, "[BounceVolume] 1 "}, {30, 40, "[BounceVolume] 0.17 "}};
  for (const auto& c : cases) {
    Speed(item, c.fore, c.starboard);
    Run(qsl_Script_PlayBounceSound, {aLightMetalBounce}, item);
    EXPECT_EQ(Lines().back(), c.line);
  }
}

}  // namespace
