// Putting things aboard beside other things, the segment under an instance, noise rings, window
// glass in the collision grids, blast radii, and ejection through an airlock's forcefield.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"
#include "modules_fixture.h"
#include "object/instance_id_map.h"
#include "room/motion_grid.h"

using namespace game;

namespace {

// Gives each test a ship at room point 1000, 1000 with two grids of its own, which the scripts
// reach through the ship's variables and the tests read back through Grid and Blocked. With the
// ship unturned, a room point is the place aboard plus 1000 on each axis, so fore 100, starboard
// 200 is room 1100, 1200. The noise ring and ejection fixtures below build on this same ship.
class ModulesAboardTest : public ModulesTest {
 protected:
  ModulesAboardTest() {
    Global(gv::TimeScale) = 1;
    ship_ = Ship(1000, 1000);
    // Both grids free over 32 by 32 cells of 32 pixels.
    for (InstanceSlot grid : {iv::CollisionGrid, iv::PathfindingGrid}) {
      grids_.push_back(MotionGrid_Create(0, 0, 32, 32, 32, 32));
      On(ship_->id, grid) = grids_.back();
    }
  }
  // By the ids kept here: a test may have destroyed the ship, and its variables with it.
  ~ModulesAboardTest() override {
    for (int32_t grid : grids_) MotionGrid_Destroy(grid);
  }
  std::vector<int32_t> grids_;
  // Goes through the ship's variable, so the ship must still exist. The pointer is to the live
  // grid: cells written through it are what the scripts then meet.
  CGrid* Grid(InstanceSlot which) { return MotionGrid_Get(static_cast<int32_t>(On(ship_->id, which).Int())); }
  // The blocked cells of a grid as (column, row) pairs.
  std::vector<std::pair<int, int>> Blocked(InstanceSlot which) {
    // Cells come out column by column, each from its lowest row up. Tests compare whole vectors,
    // so an expected list has to be built in the same order.
    std::vector<std::pair<int, int>> cells;
    CGrid* g = Grid(which);
    for (int h = 0; h < g->hcells; ++h)
      for (int v = 0; v < g->vcells; ++v)
        if (g->At(h, v) != 0) cells.push_back({h, v});
    return cells;
  }
  CInstance* ship_;
};

TEST_F(ModulesAboardTest, CopyingThePlaceOfSomethingAboardNothingCutsLooseButKeepsTheRoomPoint) {
  CInstance* loose = Make(oLoot, 70, 80);
  // An instance that is its own parent is aboard nothing.
  On(loose->id, iv::Parent) = loose->id;
  CInstance* a = Aboard(ship_, oLoot, 5, 6);
  Run(qsl_Script_CopyTheLattersParentAndPosition, {a->id, loose->id});
  // The copier becomes its own parent too, not a child of the loose one. Its fore stays 5 although
  // its room point has moved to 70, 80.
  EXPECT_EQ(Real(a, iv::Parent), a->id);
  EXPECT_EQ(Real(a, iv::Fore), 5);
  EXPECT_EQ(Real(a, bv::x), 70);
  EXPECT_EQ(Real(a, bv::y), 80);
}

TEST_F(ModulesAboardTest, MadeOnTopOfAGuardItTakesTheGuardsPlaceAndJoinsTheList) {
  CInstance* guard = Aboard(ship_, oEnemy, 40, 50);
  // The room point is set by hand to agree with the place aboard: 1000 + 40 and 1000 + 50.
  On(guard->id, bv::x) = 1040;
  On(guard->id, bv::y) = 1050;
  // Both scripts must give the same result. The second round starts with the first one's loot
  // already listed, so the new one has to be at the end of the list, not merely in it.
  for (auto script : {qsl_Script_CreateContentsOnTopOf, qsl_Script_CreateObjectAtLattersOnboardPosition}) {
    const double made = Run(script, {oLoot, guard->id}).Real();
    CInstance* it = InstanceTable_Lookup(static_cast<int32_t>(made));
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->object_index, oLoot);
    EXPECT_EQ(Real(it, iv::Parent), ship_->id);
    EXPECT_EQ(Real(it, iv::Fore), 40);
    EXPECT_EQ(Real(it, iv::Starboard), 50);
    EXPECT_EQ(Real(it, bv::x), 1040);
    EXPECT_EQ(ContentsOf(ship_).back(), made);
  }
}

TEST_F(ModulesAboardTest, MadeOnTopOfSomethingInSpaceItStaysOutOfEveryList) {
  CInstance* loose = Make(oLoot, 70, 80);
  On(loose->id, iv::Parent) = loose->id;
  // The new loot takes over a parent that is no ship, so joining a list is refused with a report
  // and the ship's list stays empty.
  Run(qsl_Script_CreateContentsOnTopOf, {oLoot, loose->id});
  EXPECT_TRUE(Reported("Add to parents contents, but I don't have a parent. I'm a  oLoot"));
  EXPECT_TRUE(ContentsOf(ship_).empty());
}

TEST_F(ModulesAboardTest, PlaceAndRotationTakeTheShipsAngleOffset) {
  On(ship_->id, iv::AngleOffset) = 315;
  CInstance* control = Aboard(ship_, oTerminal, 10, 20);
  On(control->id, iv::MyImageAngle) = 30;
  CInstance* person = Make(oPlayer);
  On(person->id, iv::Parent) = person->id;
  Run(qsl_Script_CopyTheLattersPositionAndRotation, {person->id, control->id});
  // The control's 30 plus the ship's offset of 315. Only place and rotation are taken over: the
  // person stays its own parent though the control is aboard the ship.
  EXPECT_EQ(Real(person, iv::MyImageAngle), 345);
  EXPECT_EQ(Real(person, iv::Fore), 10);
  EXPECT_EQ(Real(person, iv::Parent), person->id);
}


TEST_F(ModulesAboardTest, CreatingAtARoomPointNeedsAShipAndFreeFloor) {
  // A wall from fore 512 on: the room point x 1600 lies in it.
  CGrid* walls = Grid(iv::CollisionGrid);
  // Column 16 begins at 16 * 32 = 512, and any value other than 0 blocks a cell.
  for (int h = 16; h < walls->hcells; ++h)
    for (int v = 0; v < walls->vcells; ++v) walls->At(h, v) = -1;
  const double made = Run(qsl_Script_CreateOnShipAtXY, {1100, 1200, ship_->id, oLoot}).Real();
  CInstance* it = InstanceTable_Lookup(static_cast<int32_t>(made));
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(Real(it, iv::Parent), ship_->id);
  // The place aboard is worked back from the room point, 1100 - 1000 and 1200 - 1000, hence the
  // small tolerance.
  EXPECT_NEAR(Real(it, iv::Fore), 100, 1e-3);
  EXPECT_NEAR(Real(it, iv::Starboard), 200, 1e-3);
  EXPECT_EQ(ContentsOf(ship_).back(), made);
  // Room x 1600 is fore 600, column 600 / 32 = 18, inside the wall. The first point was in column
  // 3, on free floor.
  EXPECT_EQ(Run(qsl_Script_CreateOnShipAtXY, {1600, 1200, ship_->id, oLoot}).Real(), oNoone);
  Doom(ship_);
  // The same point that worked above, so the doomed ship alone is the reason for the refusal.
  EXPECT_EQ(Run(qsl_Script_CreateOnShipAtXY, {1100, 1200, ship_->id, oLoot}).Real(), oNoone);
}

TEST_F(ModulesAboardTest, TheSegmentOfTheModuleUnderAnInstance) {
  CInstance* module = Module(ship_, oStandardModule, 1, 1);
  CInstance* segment = Create(oSegment);
  On(module->id, iv::Segment) = segment->id;
  CInstance* guard = Aboard(ship_, oEnemy, 300, 300);
  EXPECT_EQ(Run(qsl_Script_GetSegmentObjectIsIn, {guard->id}).Real(), segment->id);
  // Fore 900 is beyond the ship's one module, so there is no segment to answer with.
  On(guard->id, iv::Fore) = 900;
  EXPECT_EQ(Run(qsl_Script_GetSegmentObjectIsIn, {guard->id}).Real(), oNoone);
}

// Starts with one ring of radius 50 at the ship's origin and a guard on the same spot, who is the
// instance the noise scripts run as.
class ModulesSoundRingTest : public ModulesAboardTest {
 protected:
  ModulesSoundRingTest() {
    guard_ = Aboard(ship_, oEnemy, 0, 0);
    ring_ = Aboard(ship_, oSound, 0, 0);
    On(ring_->id, iv::Radius) = 50;
  }
  // Counts by the ship's list and looks up each id without a check, so whatever is listed must
  // still be in the instance table.
  int Rings() {
    int n = 0;
    for (double id : ContentsOf(ship_)) n += InstanceTable_Lookup(static_cast<int32_t>(id))->object_index == oSound;
    return n;
  }
  CInstance *guard_, *ring_;
};

TEST_F(ModulesSoundRingTest, AnUnimportantNoiseNearARingIsNotShown) {
  // Rings counts the first ring too, so 1 means none was added. An unimportant noise of radius 100
  // is swallowed 70 away from the ring and shown 80 away; an important one is shown even right on
  // top of it.
  const struct {
    double fore;
    bool important;
    int rings;
  } cases[] = {{70, false, 1}, {80, false, 2}, {0, true, 2}};
  for (const auto& c : cases) {
    Run(qsl_Script_VisualiseSoundInsideShip, {c.fore, 0, 100, ship_->id, c.important}, guard_);
    EXPECT_EQ(Rings(), c.rings) << "noise at " << c.fore;
    if (Rings() > 1) {
      // Take the new ring away again so each case meets the one ring.
      CInstance* made = InstanceTable_Lookup(static_cast<int32_t>(ContentsOf(ship_).back()));
      // The ring leaves the list before it is doomed, because the next case counts by that list.
      Run(qsl_Script_RemoveFromParentsContents, {made->id});
      Doom(made);
    }
  }
}

TEST_F(ModulesSoundRingTest, ANewRingIsTheLastMemberWithItsPlaceAndReach) {
  ring_->deactivated = 1;  // a sleeping ring is not in the way
  // The guard stands elsewhere than the noise at 5, 6, so the checks can tell which of the two
  // places each variable came from.
  On(guard_->id, iv::Fore) = 10;
  On(guard_->id, iv::Starboard) = 20;
  // The noise is unimportant and less than 8 pixels from the first ring, so it would be swallowed
  // if that ring were awake.
  Run(qsl_Script_VisualiseSoundInsideShip, {5, 6, 100, ship_->id, false}, guard_);
  CInstance* made = InstanceTable_Lookup(static_cast<int32_t>(ContentsOf(ship_).back()));
  ASSERT_EQ(made->object_index, oSound);
  EXPECT_EQ(Real(made, iv::Fore), 5);
  EXPECT_EQ(Real(made, iv::Starboard), 6);
  EXPECT_EQ(Real(made, iv::Radius), 100);
  EXPECT_EQ(Real(made, iv::Parent), ship_->id);
  EXPECT_EQ(Real(made, bv::x), 1010);  // made at the noise maker's own place
  EXPECT_EQ(Real(made, bv::y), 1020);
  // The end of the step, before anything draws, puts the ring at the noise's point.
  RunEvent(made, 3, 2);
  EXPECT_NEAR(Real(made, bv::x), Run(qsl_Script_GetX, {5, 6, ship_->id}).Real(), 1e-3);
  EXPECT_NEAR(Real(made, bv::y), Run(qsl_Script_GetY, {5, 6, ship_->id}).Real(), 1e-3);

  // This script takes a room point: 1300, 1400 is fore 300, starboard 400, well away from the ring
  // just made at 5, 6.
  Run(qsl_Script_VisualiseSound, {1300, 1400, 80, ship_->id}, guard_);
  made = InstanceTable_Lookup(static_cast<int32_t>(ContentsOf(ship_).back()));
  EXPECT_NEAR(Real(made, iv::Fore), 300, 1e-3);
  EXPECT_NEAR(Real(made, iv::Starboard), 400, 1e-3);
  EXPECT_EQ(Real(made, iv::Radius), 80);
}

TEST_F(ModulesAboardTest, WindowGlassCoversItsRectangleInBothGrids) {
  CInstance* faction = Make(oFactions);
  On(faction->id, iv::WindowWidth) = 192;
  On(ship_->id, iv::FactionIndex) = 0;
  // The faction table the window's faction is looked up in.
  Global(gv::Factions)[0] = faction->id;
  Global(gv::FactionCount) = 1;
  CInstance* glass = Aboard(ship_, oWindowGlass, 100, 50);
  On(glass->id, iv::HalfThickness) = 16;
  // The glass is centred on 100, 50 with half sizes 16 and 96. At 0 the thickness runs along fore,
  // 100 - 16 = 84 to 116, and the width along starboard, 50 - 96 = -46 to 146; at 90 the two swap.
  // 360 and -180 give the swapped rectangle as well, so the angle is taken as it stands and not
  // wrapped first.
  const struct {
    double angle;
    double aft, port, fore, starboard;
  } cases[] = {{0, 84, -46, 116, 146}, {180, 84, -46, 116, 146}, {90, 4, 34, 196, 66},
               {270, 4, 34, 196, 66},  {360, 4, 34, 196, 66},   {-180, 4, 34, 196, 66}};
  for (const auto& c : cases) {
    // Cells left from the previous angle would otherwise show up among this one's.
    for (InstanceSlot grid : {iv::CollisionGrid, iv::PathfindingGrid}) MotionGrid_ClearAll(Grid(grid));
    On(glass->id, iv::MyImageAngle) = c.angle;
    Run(qsl_Script_WindowChangesCollisionGrid, {glass->id, true});
    // The rectangle's right and bottom edges stop a pixel short; the part off the grid is dropped.
    std::vector<std::pair<int, int>> expected;
    // At angle 0 the columns run from 84 / 32 = 2 to 115 / 32 = 3, and the rows from -2, raised to
    // 0, up to 145 / 32 = 4: ten cells, listed in the order Blocked uses.
    for (int h = static_cast<int>(std::floor(c.aft / 32)); h <= static_cast<int>(std::floor((c.fore - 1) / 32)); ++h)
      for (int v = std::max(0, static_cast<int>(std::floor(c.port / 32)));
           v <= static_cast<int>(std::floor((c.starboard - 1) / 32)); ++v)
        expected.push_back({h, v});
    EXPECT_EQ(Blocked(iv::CollisionGrid), expected) << c.angle;
    EXPECT_EQ(Blocked(iv::PathfindingGrid), expected) << c.angle;
    // The script works this out itself, as half of the faction's window width of 192.
    EXPECT_EQ(Real(glass, iv::HalfWidth), 96);
  }
  // Breaking clears what building blocked.
  for (InstanceSlot grid : {iv::CollisionGrid, iv::PathfindingGrid}) MotionGrid_ClearAll(Grid(grid));
  On(glass->id, iv::MyImageAngle) = 0;
  Run(qsl_Script_WindowChangesCollisionGrid, {glass->id, true});
  EXPECT_FALSE(Blocked(iv::CollisionGrid).empty());
  Run(qsl_Script_WindowChangesCollisionGrid, {glass->id, false});
  EXPECT_TRUE(Blocked(iv::CollisionGrid).empty());
  EXPECT_TRUE(Blocked(iv::PathfindingGrid).empty());
}

TEST_F(ModulesAboardTest, BlastRadiiAndTheRetiredHighlight) {
  CInstance* barrel = Aboard(ship_, oLoot, 0, 0);
  Run(qsl_Script_SetBlastRadius, {200}, barrel);
  EXPECT_EQ(Real(barrel, iv::BlastRadius), 200);
  // The radius divided by the square root of 2: 200 / 1.41421 = 141.42.
  EXPECT_NEAR(Real(barrel, iv::DiagonalBlastRadius), 141.42, 0.005);
  Run(qsl_Script_DetpackHighlightModuleAt);
  EXPECT_TRUE(Reported("DetpackHighlightModuleAt is deprecated"));
}

// Lines up what an ejection needs: an airlock, a forcefield tied to it, and a player and a
// tutorial for the special cases. The airlock's 90 and the ship's 30 add up to a way out at 120
// degrees.
class ModulesEjectionTest : public ModulesAboardTest {
 protected:
  ModulesEjectionTest() {
    airlock_ = Aboard(ship_, oAirlock, 100, 0, true);
    On(airlock_->id, iv::MyImageAngle) = 90;
    On(ship_->id, iv::MyImageAngle) = 30;
    On(ship_->id, iv::xSpeed) = 0;
    On(ship_->id, iv::ySpeed) = 0;
    field_ = Aboard(ship_, oForcefield, 100, 0);
    On(field_->id, iv::MyAirlock) = airlock_->id;
    // Stands in for the collision lookup: this is the field the script finds under an instance,
    // wherever that instance is.
    forcefieldUnderPoint = field_->id;
    player_ = Aboard(ship_, oPlayer, 100, 0);
    Global(gv::Player) = player_->id;
    tutorial_ = Make(oTutorial);
  }
  // Looks only at ids 100001 to 100199, so a test that makes many more instances would need a
  // wider range. Shakes already marked for destruction are left out.
  int Shakes() {
    int n = 0;
    for (int32_t id = 100001; id < 100200; ++id)
      if (CInstance* in = InstanceTable_Lookup(id); in && !in->marked && in->object_index == oScreenshake) ++n;
    return n;
  }
  // Whether touching the field throws the instance out: it leaves the ship with a spin. An
  // instance thrown out before is put back aboard first.
  bool Ejects(CInstance* in) {
    // The parent is set before the list is joined, since joining goes by the parent.
    if (Real(in, iv::Parent) != ship_->id) {
      On(in->id, iv::Parent) = ship_->id;
      Run(qsl_Script_AddToParentsContents, {in->id});
    }
    // Zeroed so that a spin found afterwards can only come from this call.
    On(in->id, iv::Spin) = 0;
    Run(qsl_Script_EjectIfTouchingForcefield, {}, in);
    return Real(in, iv::Parent) == in->id && Real(in, iv::Spin) != 0;
  }
  CInstance *airlock_, *field_, *player_, *tutorial_;
};

TEST_F(ModulesEjectionTest, WhatTouchesTheFieldIsThrownOutAlongTheAirlock) {
  CInstance* crate = Aboard(ship_, oLoot, 100, 0);
  ASSERT_TRUE(Ejects(crate));
  // At 6000 (and up to 10 more on each axis) along the airlock's way out turned by the ship, 120
  // degrees, give or take the 3 degrees of scatter.
  const double vx = Real(crate, iv::xSpeed), vy = Real(crate, iv::ySpeed);
  EXPECT_GE(std::hypot(vx, vy), 6000);
  // A loose upper bound: the length if both axes carried the full 6010.
  EXPECT_LE(std::hypot(vx, vy), 6010 * std::sqrt(2.0));
  // Room y grows downward while angles turn counter-clockwise, hence -vy. The remainder folds the
  // difference into -180 to 180. The 0.2 beyond the scatter covers the extra speed per axis, which
  // can turn the direction by little more than 0.1 degree.
  EXPECT_LE(std::abs(std::remainder(std::atan2(-vy, vx) * 180 / M_PI - 120, 360)), 3.2);
  EXPECT_EQ(Shakes(), 0);  // only the player's own ejection shakes the screen
  ASSERT_TRUE(Ejects(player_));
  EXPECT_EQ(Shakes(), 1);
  EXPECT_EQ(Real(player_, iv::AirlockWeWereEjectedFrom), airlock_->id);
}

TEST_F(ModulesEjectionTest, NothingUnderTheInstanceOrAFieldWithoutItsAirlockEjectsNothing) {
  CInstance* crate = Aboard(ship_, oLoot, 100, 0);
  // No field is found under the crate.
  forcefieldUnderPoint = -4;
  EXPECT_FALSE(Ejects(crate));
  forcefieldUnderPoint = field_->id;
  // The field is under the crate again, but the airlock it names is gone.
  Doom(airlock_);
  EXPECT_FALSE(Ejects(crate));
}

TEST_F(ModulesEjectionTest, OnlyThePodDockedToThisVeryAirlockBlocksIt) {
  CInstance* crate = Aboard(ship_, oLoot, 100, 0);
  CInstance* pod = Make(oPlayerShip);
  Global(gv::PlayerShip) = pod->id;
  // Blocking takes both the same airlock and state 1; the other rows each break one of the two.
  // Ejects puts the crate back aboard between rows.
  const struct {
    bool thisAirlock;
    double state;
    bool ejects;
  } cases[] = {{true, 1, false}, {false, 1, true}, {true, 0, true}, {true, 2, true}};
  CInstance* other = Aboard(ship_, oAirlock, 300, 0, true);
  for (const auto& c : cases) {
    On(pod->id, iv::MyAirlock) = c.thisAirlock ? airlock_->id : other->id;
    On(pod->id, iv::State) = c.state;
    EXPECT_EQ(Ejects(crate), c.ejects) << c.thisAirlock << " " << c.state;
  }
}

TEST_F(ModulesEjectionTest, TheTutorialHoldsThePlayerBackWhileBoarding) {
  CInstance* crate = Aboard(ship_, oLoot, 100, 0);
  SetTutorialStep(host_, kTutorialAboardStep);
  // The player is held from step 4 to step 24, and the rows test both sides of each end. The crate
  // goes out at each of these steps, so the hold is the player's alone.
  const struct {
    double step;
    bool ejects;
  } cases[] = {{3, true}, {4, false}, {24, false}, {25, true}};
  for (const auto& c : cases) {
    On(tutorial_->id, iv::State) = c.step;
    EXPECT_EQ(Ejects(player_), c.ejects) << c.step;
    EXPECT_TRUE(Ejects(crate)) << c.step;
  }
}

TEST_F(ModulesEjectionTest, TheHeldBackPlayerIsToldWhy) {
  SetTutorialStep(host_, kTutorialAboardStep);
  // Any step from 4 to 24 would do; the player is held back throughout.
  On(tutorial_->id, iv::State) = 10;
  CInstance* menu = Make(oMenu);
  // Emptied first, so the text checked below must come from the refused ejection.
  On(menu->id, iv::UpdateText) = "";
  EXPECT_FALSE(Ejects(player_));
  EXPECT_EQ(On(menu->id, iv::UpdateText).Text(),
            "I do like throwing myself out of spaceships, but I was thinking I'd hijack this one first.");
  EXPECT_EQ(On(menu->id, iv::SecondsToShowUpdateFor).Real(), 5);
}

}  // namespace
