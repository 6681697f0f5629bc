// The airlock: it cycles its doors for a cleared player walking up to a closed door, cycles on
// request, throws loose things by the outer door out into space when that door opens with no pod
// docked, keeps its doors on one level, and draws its markers.
#include <gtest/gtest.h>

#include <cstdio>

#include <cmath>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "code/builtin_table.h"
#include "every_channel_log.h"
#include "modules_fixture.h"
#include "room/motion_grid.h"

using namespace game;

namespace {

class ModulesAirlockTest : public ModulesTest {
 protected:
  // An airlock facing fore (0) at fore 132: the inner door at fore 100, the outer at fore 164.
  ModulesAirlockTest() {
    RunStartTables();
    Global(gv::TimeScale) = 1;
    ship_ = Ship(1000, 1000);
    On(ship_->id, iv::xSpeed) = 0;
    On(ship_->id, iv::ySpeed) = 0;
    // The ship's collision grid, which generation makes and a door marks when it shuts: all open
    // here, over fore 0 to 512 and starboard 0 to 256.
    On(ship_->id, iv::CollisionGrid) = MotionGrid_Create(0, 0, 16, 8, 32, 32);
    faction_ = Make(oFactions);
    On(faction_->id, iv::Airlock) = sAirlockEntranceMarker;
    On(faction_->id, iv::AirlockRoof) = sBreachEntranceMarker;
    airlock_ = Aboard(ship_, oAirlock, 132, 50, true);
    On(airlock_->id, iv::MyImageAngle) = 0;
    On(airlock_->id, iv::FactionObject) = faction_->id;
    inner_ = Door(100, false);
    outer_ = Door(164, false);
    On(airlock_->id, iv::InnerDoor) = inner_->id;
    On(airlock_->id, iv::OuterDoor) = outer_->id;
    player_ = Aboard(ship_, oPlayer, 0, 50);
    On(player_->id, iv::SeenAsThreat) = 1;
    Global(gv::Player) = player_->id;
  }
  ~ModulesAirlockTest() override { MotionGrid_FreeAll(); }
  CInstance* Door(double fore, bool open) {
    CInstance* door = Aboard(ship_, oDoor, fore, 50);
    On(door->id, iv::Open) = open ? 1 : 0;
    On(door->id, iv::Security) = 1;
    On(door->id, iv::OriginalShip) = ship_->id;
    On(door->id, iv::Suckable) = 0;
    return door;
  }
  void Step() { RunEvent(airlock_, 3, 0); }
  // The airlock turned to `facing` at (132, 50), its doors on its axis (fore for 0 and 180,
  // starboard for 90 and 270) at `inner` and `outer` along it.
  void Face(double facing, bool alongFore, double inner, double outer) {
    On(airlock_->id, iv::MyImageAngle) = facing;
    const InstanceSlot along = alongFore ? iv::Fore : iv::Starboard;
    const InstanceSlot across = alongFore ? iv::Starboard : iv::Fore;
    On(airlock_->id, along) = 132;
    On(airlock_->id, across) = 50;
    for (CInstance* door : {inner_, outer_}) On(door->id, across) = 50;
    On(inner_->id, along) = inner;
    On(outer_->id, along) = outer;
  }
  bool Open(CInstance* door) { return Real(door, iv::Open) > 0.5; }
  void PlayerAt(double fore, double starboard) {
    On(player_->id, iv::Fore) = fore;
    On(player_->id, iv::Starboard) = starboard;
  }
  CInstance* Loose(double fore, double starboard) {
    CInstance* thing = Aboard(ship_, oLoot, fore, starboard);
    On(thing->id, iv::Suckable) = 1;
    On(thing->id, iv::Spin) = 0;
    loose_.push_back(thing);
    return thing;
  }
  // The loose things thrown out: they left the ship (their parent is themselves) with a spin.
  std::vector<double> Ejected() {
    std::vector<double> ids;
    for (CInstance* thing : loose_)
      if (Real(thing, iv::Parent) == thing->id && Real(thing, iv::Spin) != 0) ids.push_back(thing->id);
    return ids;
  }
  std::vector<CInstance*> loose_;
  CInstance *ship_, *faction_, *airlock_, *inner_, *outer_, *player_;
};

TEST_F(ModulesAirlockTest, ANewAirlockHasItsDefaults) {
  EXPECT_EQ(On(airlock_->id, iv::Type).Text(), "Airlock");
  EXPECT_EQ(Real(airlock_, iv::Dockable), 1);
  EXPECT_EQ(Real(airlock_, iv::DockingDistance), 16);
  EXPECT_EQ(Real(airlock_, iv::NewAirlockDockingDistance), 77.7);
  EXPECT_EQ(Real(airlock_, iv::DistanceFromCenterOfModule), 112);
  EXPECT_EQ(Real(airlock_, iv::Suckable), 0);
  EXPECT_EQ(Real(airlock_, bv::image_xscale), 1);
  // Its doors, lane and signals at rest, each a number (a field left unset is none).
  const std::pair<InstanceSlot, double> figures[] = {
      {iv::Security, 0}, {iv::Activate, 0},
      {iv::SecondsUntilAutoOpenAgain, 0}, {iv::DockedSignal, 0}, {iv::DockedState, 0},
      {iv::ClearedCollisionGrid, 0}, {iv::ForeLeft, 0}, {iv::StarTop, 0}, {iv::ForeRight, 0}, {iv::StarBottom, 0},
  };
  for (const auto& [slot, figure] : figures) {
    EXPECT_TRUE(Value(On(airlock_->id, slot)).IsNumber()) << static_cast<int>(slot);
    EXPECT_EQ(Real(airlock_, slot), figure) << static_cast<int>(slot);
  }
}

TEST_F(ModulesAirlockTest, OnlyAPlayerClearedForTheInnerDoorMakesItCycle) {
  PlayerAt(75, 50);
  GivePlayerKeycard(ship_->id, 0);
  Step();
  EXPECT_FALSE(Open(inner_));
  GivePlayerKeycard(ship_->id, 1);
  On(airlock_->id, iv::SecondsUntilAutoOpenAgain) = 1;  // the player just used a door by hand
  Step();
  EXPECT_FALSE(Open(inner_));
  On(airlock_->id, iv::SecondsUntilAutoOpenAgain) = 0;
  Step();
  EXPECT_TRUE(Open(inner_));
  EXPECT_FALSE(Open(outer_));
  EXPECT_TRUE(Ejected().empty());
}

TEST_F(ModulesAirlockTest, TheZonesAlongTheLane) {
  GivePlayerKeycard(ship_->id, 1);
  struct Case {
    double fore, starboard;
    bool innerOpen, outerOpen;  // doors before the step
    bool cycles;
  };
  const Case cases[] = {
      {75, 50, false, false, true},    // inner zone (70 to 132), inner door closed
      {70, 50, false, false, true},    // its end is included
      {69, 50, false, false, false},   // short of it
      {75, 50, true, false, false},    // inner door already open
      {140, 50, true, false, true},    // outer zone (132 to 194), outer door closed
      {194, 50, true, false, true},
      {195, 50, true, false, false},
      {140, 50, false, true, false},   // outer door already open
      {75, 82, false, false, true},    // 32 to the side: still in the lane
      {75, 83, false, false, false},   // 33 to the side: never
      {75, 17, false, false, false},
  };
  for (const Case& c : cases) {
    PlayerAt(c.fore, c.starboard);
    On(inner_->id, iv::Open) = c.innerOpen;
    On(outer_->id, iv::Open) = c.outerOpen;
    recorded.clear();
    Step();
    // A cycle opens one door and shuts the other.
    const bool cycled = Real(inner_, iv::Open) != c.innerOpen || Real(outer_, iv::Open) != c.outerOpen;
    EXPECT_EQ(cycled, c.cycles) << "player at " << c.fore << ", " << c.starboard;
  }
}

// Each facing puts the doors on its own axis, the inner one on its own side: the inner zone starts
// 30 beyond the inner door, inside the ship, and a step further is outside every zone.
TEST_F(ModulesAirlockTest, TheZonesTurnWithTheAirlock) {
  GivePlayerKeycard(ship_->id, 1);
  struct Case {
    double facing;
    bool alongFore;
    double inner, outer;  // the doors' places along the axis
    double zoneEnd;       // the inner zone's far end
    double beyond;        // one step past it
  };
  const Case cases[] = {
      {0, true, 100, 164, 70, 69},
      {180, true, 164, 100, 194, 195},
      {270, false, 100, 164, 70, 69},
      {90, false, 164, 100, 194, 195},
  };
  for (const Case& c : cases) {
    Face(c.facing, c.alongFore, c.inner, c.outer);
    for (double at : {c.zoneEnd, c.beyond}) {
      On(inner_->id, iv::Open) = 0;
      On(outer_->id, iv::Open) = 0;
      if (c.alongFore) PlayerAt(at, 50);
      else PlayerAt(50, at);
      Step();
      EXPECT_EQ(Open(inner_), at == c.zoneEnd) << "facing " << c.facing << ", player at " << at;
    }
  }
}

// The lane is 32 either side of the airlock across its axis, at every facing: a player 32 to
// either side in the inner zone makes it cycle, 33 to either side does not.
TEST_F(ModulesAirlockTest, TheLaneKeepsItsWidthAtEveryFacing) {
  GivePlayerKeycard(ship_->id, 1);
  const struct {
    double facing;
    bool alongFore;
    double inner, outer, inZone;
  } kFacings[] = {{0, true, 100, 164, 75}, {180, true, 164, 100, 189}, {270, false, 100, 164, 75}, {90, false, 164, 100, 189}};
  for (const auto& f : kFacings) {
    Face(f.facing, f.alongFore, f.inner, f.outer);
    for (const double side : {32.0, 33.0, -32.0, -33.0}) {
      On(inner_->id, iv::Open) = 0;
      On(outer_->id, iv::Open) = 0;
      if (f.alongFore) PlayerAt(f.inZone, 50 + side);
      else PlayerAt(50 + side, f.inZone);
      Step();
      EXPECT_EQ(Open(inner_), std::abs(side) <= 32) << "facing " << f.facing << ", " << side << " to the side";
    }
  }
}

// At every facing what is loose within 48 of the outer door on each axis goes out along the
// airlock's own angle, and what is 49 away stays.
TEST_F(ModulesAirlockTest, TheOuterDoorThrowsOutAlongItsFacingAtEveryFacing) {
  const struct {
    double facing;
    double outerFore, outerStarboard;  // the outer door
    double outFore, outStarboard;      // one unit outwards from it
  } kFacings[] = {{0, 164, 50, 1, 0}, {180, 100, 50, -1, 0}, {90, 132, 18, 0, -1}, {270, 132, 82, 0, 1}};
  for (const auto& f : kFacings) {
    SCOPED_TRACE("facing " + std::to_string(static_cast<int>(f.facing)));
    On(airlock_->id, iv::MyImageAngle) = f.facing;
    On(airlock_->id, bv::image_angle) = f.facing;
    On(outer_->id, iv::Fore) = f.outerFore;
    On(outer_->id, iv::Starboard) = f.outerStarboard;
    On(outer_->id, iv::Open) = 0;
    On(inner_->id, iv::Open) = 1;
    loose_.clear();
    CInstance* in = Loose(f.outerFore + 48 * f.outFore + 48 * f.outStarboard, f.outerStarboard + 48 * f.outStarboard - 48 * f.outFore);
    CInstance* out = Loose(f.outerFore + 49 * f.outFore, f.outerStarboard + 49 * f.outStarboard);
    On(airlock_->id, iv::Activate) = 1;
    Step();
    ASSERT_TRUE(Open(outer_));
    EXPECT_EQ(Ejected(), std::vector<double>{static_cast<double>(in->id)});
    EXPECT_EQ(Real(out, iv::Parent), ship_->id);
    const double vx = On(in->id, iv::xSpeed).Real(), vy = On(in->id, iv::ySpeed).Real();
    EXPECT_LE(std::abs(std::remainder(std::atan2(-vy, vx) * 180 / M_PI - f.facing, 360)), 3.2) << vx << ", " << vy;
  }
}

TEST_F(ModulesAirlockTest, OpeningTheOuterDoorThrowsOutWhatIsLooseByIt) {
  CInstance* near1 = Loose(164 + 48, 50 - 48);
  CInstance* near2 = Loose(164 + 40, 50 + 10);
  CInstance* far = Loose(164 + 49, 50);
  CInstance* fitting = Aboard(ship_, oTerminal, 164, 50);
  On(fitting->id, iv::Suckable) = 0;
  On(inner_->id, iv::Open) = 1;
  On(airlock_->id, iv::Activate) = 1;
  Step();
  EXPECT_FALSE(Open(inner_));
  EXPECT_TRUE(Open(outer_));
  std::vector<double> out = Ejected();
  std::sort(out.begin(), out.end());
  std::vector<double> expected{static_cast<double>(near1->id), static_cast<double>(near2->id)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(out, expected);
  // Each at 5000 (and up to 10 more on each axis) along the airlock, give or take 3 degrees.
  for (double id : out) {
    const double vx = On(id, iv::xSpeed).Real(), vy = On(id, iv::ySpeed).Real();
    EXPECT_GE(std::hypot(vx, vy), 5000);
    EXPECT_LE(std::hypot(vx, vy), 5010 * std::sqrt(2.0));
    EXPECT_LE(std::abs(std::remainder(std::atan2(-vy, vx) * 180 / M_PI - Real(airlock_, bv::image_angle), 360)), 3.2);
  }
  EXPECT_EQ(Real(far, iv::Parent), ship_->id);
  EXPECT_EQ(Real(near1, iv::Parent), near1->id);
  EXPECT_EQ(Real(airlock_, iv::Activate), 0);
}

// A fitting whose flag was never set is not loose: it stays, right by the outer door.
TEST_F(ModulesAirlockTest, AFittingNeverMarkedLooseStaysByTheOpenedDoor) {
  CInstance* loose = Loose(164, 50);
  CInstance* fitting = Make(oDoor);
  On(fitting->id, iv::Parent) = ship_->id;
  On(fitting->id, iv::Fore) = 164;
  On(fitting->id, iv::Starboard) = 60;
  Run(qsl_Script_AddToParentsContents, {fitting->id});
  ASSERT_FALSE(Value(On(fitting->id, iv::Suckable)).IsNumber());
  On(inner_->id, iv::Open) = 1;
  On(airlock_->id, iv::Activate) = 1;
  Step();
  EXPECT_EQ(Ejected(), std::vector<double>{static_cast<double>(loose->id)});
  EXPECT_EQ(Real(fitting, iv::Parent), ship_->id);
}

TEST_F(ModulesAirlockTest, ADockedPodLatchedInThePreviousStepStopsTheEjection) {
  Loose(164 + 10, 50);
  On(inner_->id, iv::Open) = 1;
  PlayerAt(0, 0);
  On(airlock_->id, iv::DockedSignal) = 1;
  Step();
  EXPECT_EQ(Real(airlock_, iv::DockedState), 1);
  EXPECT_EQ(Real(airlock_, iv::DockedSignal), 0);
  On(airlock_->id, iv::Activate) = 1;
  On(airlock_->id, iv::DockedSignal) = 1;  // signalled in this step: counts only from the next
  Step();
  EXPECT_TRUE(Open(outer_));
  EXPECT_TRUE(Ejected().empty());
}

TEST_F(ModulesAirlockTest, CyclingInwardsEjectsNothing) {
  Loose(164 + 10, 50);
  On(outer_->id, iv::Open) = 1;
  On(airlock_->id, iv::Activate) = 1;
  Step();
  EXPECT_TRUE(Open(inner_));
  EXPECT_FALSE(Open(outer_));
  EXPECT_TRUE(Ejected().empty());
}

TEST_F(ModulesAirlockTest, DoorsOfDifferentLevelsTakeTheLowerOne) {
  On(inner_->id, iv::Security) = 3;
  On(outer_->id, iv::Security) = 1;
  Step();
  EXPECT_EQ(Real(inner_, iv::Security), 1);
  EXPECT_EQ(Real(outer_, iv::Security), 1);
  EXPECT_EQ(Real(airlock_, iv::Security), 1);
}

TEST_F(ModulesAirlockTest, BothDoorsOpenAfterCreationCloseTheInnerSilently) {
  On(inner_->id, iv::Open) = 1;
  On(outer_->id, iv::Open) = 1;
  PlayerAt(0, 0);
  Step();
  EXPECT_FALSE(Open(inner_));
  EXPECT_TRUE(Open(outer_));
  EXPECT_EQ(Real(inner_, iv::JustCreated), 1);
}

TEST_F(ModulesAirlockTest, TheLookFollowsTheHull) {
  Step();
  EXPECT_EQ(Real(airlock_, bv::depth), -18);
  EXPECT_EQ(Real(airlock_, bv::sprite_index), sAirlockEntranceMarker);
  EXPECT_NEAR(Real(airlock_, bv::image_speed), 2.0 / 60, 1e-6);
  On(ship_->id, iv::ExteriorAlpha) = 1;
  Step();
  // The start's depth scale puts the airlock's outside at -42, above the hull's -39.
  EXPECT_EQ(Real(airlock_, bv::depth), -42);
  EXPECT_EQ(Real(airlock_, bv::sprite_index), sBreachEntranceMarker);
}

TEST_F(ModulesAirlockTest, ABreachNeverCyclesAndShowsItselfAgain) {
  On(airlock_->id, iv::Breach) = 1;
  On(airlock_->id, iv::InnerDoor) = oNoone;
  On(airlock_->id, iv::OuterDoor) = oNoone;
  On(airlock_->id, bv::sprite_index) = sWhiteCross;
  On(airlock_->id, bv::visible) = 0;
  GivePlayerKeycard(ship_->id, 5);
  PlayerAt(75, 50);
  Step();
  EXPECT_EQ(Real(airlock_, bv::visible), 1);
  EXPECT_EQ(Real(airlock_, bv::image_speed), 0);
  EXPECT_EQ(Real(airlock_, bv::sprite_index), sWhiteCross);
  On(airlock_->id, iv::Activate) = 1;
  Step();
  // No door anywhere aboard was toggled: the ship's door log is still empty.
  EXPECT_FALSE(On(ship_->id, iv::DoorLogCount).Real() > 0);
  EXPECT_TRUE(Ejected().empty());
}

TEST_F(ModulesAirlockTest, ABreachFlickersAboutOnceAGameSecond) {
  On(airlock_->id, iv::Breach) = 1;
  On(airlock_->id, iv::InnerDoor) = oNoone;
  On(airlock_->id, iv::OuterDoor) = oNoone;
  int flickers = 0;
  for (int step = 0; step < 60 * 100; ++step) {
    Step();
    flickers += Real(airlock_, bv::image_index) == 1;
  }
  EXPECT_GT(flickers, 60);
  EXPECT_LT(flickers, 140);
}

TEST_F(ModulesAirlockTest, DestroyedItLeavesTheContents) {
  EXPECT_EQ(ContentsOf(ship_).front(), airlock_->id);
  RunEvent(airlock_, 1, 0);
  for (double id : ContentsOf(ship_)) EXPECT_NE(id, airlock_->id);
}

// Each step tells on its jam channel which zone the player stands in and what it does about it.
TEST_F(ModulesAirlockTest, EachStepTellsWhereThePlayerStandsAndWhatTheAirlockDoes) {
  GivePlayerKeycard(ship_->id, 1);
  const std::vector<std::string> phrases = {
      "Player doesn't exist",          "Player not seen as threat",        "Player not between sides",
      "Player in innerlimit",          "and innerdoor closed, activating", "but innerdoor open, so it's fine",
      "Player in outerlimit",          "and outerdoor closed, activating", "but outerdoor open, so it's fine",
      "Activated"};
  const struct {
    const char* what;
    double fore, starboard;
    bool innerOpen, outerOpen, threat, player;
    std::vector<std::string> told;
  } cases[] = {
      {"inner zone, shut", 75, 50, false, false, true, true,
       {"Player in innerlimit", "and innerdoor closed, activating", "Activated"}},
      {"inner zone, open", 75, 50, true, false, true, true,
       {"Player in innerlimit", "but innerdoor open, so it's fine"}},
      {"outer zone, shut", 140, 50, true, false, true, true,
       {"Player in outerlimit", "and outerdoor closed, activating", "Activated"}},
      {"outer zone, open", 140, 50, false, true, true, true,
       {"Player in outerlimit", "but outerdoor open, so it's fine"}},
      {"off the lane", 75, 83, false, false, true, true, {"Player not between sides"}},
      {"short of the zones", 69, 50, false, false, true, true, {}},
      {"no threat", 75, 50, false, false, false, true, {"Player not seen as threat"}},
      {"nobody", 75, 50, false, false, true, false, {"Player doesn't exist"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerAt(c.fore, c.starboard);
    On(player_->id, iv::SeenAsThreat) = c.threat ? 1 : 0;
    Global(gv::Player) = c.player ? Value(player_->id) : Value(oNoone);
    On(inner_->id, iv::Open) = c.innerOpen;
    On(outer_->id, iv::Open) = c.outerOpen;
    On(airlock_->id, iv::SecondsUntilAutoOpenAgain) = 0;
    every_channel_log::Start(host_.SaveArea());
    Step();
    std::vector<std::string> told;
    for (const std::string& l : every_channel_log::Lines(airlock_->id, host_.SaveArea())) {
      if (l.find("AirlockJam") == std::string::npos) continue;
      for (const std::string& p : phrases)
        if (l.find(p + " ") != std::string::npos) told.push_back(p);
    }
    EXPECT_EQ(told, c.told);
  }
  Global(gv::Player) = player_->id;
}

class ModulesAirlockDrawingTest : public ModulesAirlockTest {
 protected:
  ModulesAirlockDrawingTest() {
    On(camera_->id, iv::CurrentZoom) = 1;
    PlayerAt(0, 0);
  }
  std::vector<CameraCall> Draw() {
    DeviceCalls().clear();
    recorded.clear();
    RunEvent(airlock_, 8, 0);
    return DeviceCalls("draw_sprite_ext");
  }
};

TEST_F(ModulesAirlockDrawingTest, AClearedPlayerSeesTheGreenMarkerAndNoLock) {
  GivePlayerKeycard(ship_->id, 1);
  std::vector<CameraCall> drawn = Draw();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].args[0], std::to_string(sAirlockEntranceMarker));
  EXPECT_EQ(drawn[0].args[4], "1");  // scale: 0.25 is below the airlock's own scale
}

TEST_F(ModulesAirlockDrawingTest, ALockedOutPlayerSeesTheLockWithTheLevel) {
  GivePlayerKeycard(ship_->id, 0);
  On(airlock_->id, iv::Security) = 2;
  std::vector<CameraCall> drawn = Draw();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].args[0], std::to_string(sLockLevel));
  EXPECT_EQ(drawn[0].args[1], "1");
  // A station's airlock shows no lock.
  On(ship_->id, iv::Station) = 1;
  EXPECT_TRUE(Draw().empty());
}

TEST_F(ModulesAirlockDrawingTest, TheMarkerGrowsWithTheZoomUpToSeven) {
  GivePlayerKeycard(ship_->id, 1);
  On(camera_->id, iv::CurrentZoom) = 0.01;
  std::vector<CameraCall> drawn = Draw();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].args[4], "7");
}

TEST_F(ModulesAirlockDrawingTest, NoMarkerWhileThePodIsDockedOrForANonDockableAirlock) {
  GivePlayerKeycard(ship_->id, 1);
  On(airlock_->id, iv::DockedState) = 1;
  EXPECT_TRUE(Draw().empty());
  On(airlock_->id, iv::DockedState) = 0;
  On(airlock_->id, iv::Dockable) = 0;
  EXPECT_TRUE(Draw().empty());
}

TEST_F(ModulesAirlockDrawingTest, TheDebugOverlayWaitsForTheClearedCollisionGrid) {
  GivePlayerKeycard(ship_->id, 1);
  Global(gv::Debug) = 1;
  Draw();
  EXPECT_TRUE(DeviceCalls("draw_line").empty());
  On(airlock_->id, iv::ClearedCollisionGrid) = 1;
  On(airlock_->id, iv::ForeLeft) = 100;
  On(airlock_->id, iv::ForeRight) = 164;
  On(airlock_->id, iv::StarTop) = 20;
  On(airlock_->id, iv::StarBottom) = 80;
  On(airlock_->id, iv::MyModule) = oNoone;
  Draw();
  auto lines = DeviceCalls("draw_line");
  ASSERT_EQ(lines.size(), 4u);
  // The rectangle's corners in the room, closing back on the first.
  EXPECT_EQ(lines[0].args[0], "1100");
  EXPECT_EQ(lines[0].args[1], "1020");
  EXPECT_EQ(lines[3].args[2], "1100");
  EXPECT_EQ(lines[3].args[3], "1020");
  EXPECT_EQ(Answered("draw_sprite").size(), 1u);
}

// The colour each debug line is drawn in, kept in order among the drawing calls: the host's device
// records no colour of its own.
std::vector<CameraCall>* g_AirlockCalls = nullptr;
void AirlockSetColour(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
  CameraCall call{"draw_set_colour", {}};
  for (int i = 0; i < argc; ++i) call.args.push_back(ScriptValue_ToStdString(&args[i]));
  g_AirlockCalls->push_back(call);
}

TEST_F(ModulesAirlockDrawingTest, TheDebugLineToTheModuleIsMagentaAndTheColourIsPutBack) {
  const int32_t slot = BuiltinTable_Find("draw_set_colour");
  ASSERT_GE(slot, 0);
  struct Hook {
    BuiltinFunction saved;
    ~Hook() { BuiltinTable_ReplaceBody("draw_set_colour", saved); }
  } hook{BuiltinTable_Entry(slot)->body};
  g_AirlockCalls = &DeviceCalls();
  BuiltinTable_ReplaceBody("draw_set_colour", AirlockSetColour);
  GivePlayerKeycard(ship_->id, 1);
  Global(gv::Debug) = 1;
  On(airlock_->id, iv::ClearedCollisionGrid) = 1;
  On(airlock_->id, iv::ForeLeft) = 100;
  On(airlock_->id, iv::ForeRight) = 164;
  On(airlock_->id, iv::StarTop) = 20;
  On(airlock_->id, iv::StarBottom) = 80;
  CInstance* module = Make(oMarker, 1200, 1300);
  On(airlock_->id, iv::MyModule) = module->id;
  Draw();
  std::vector<std::string> order;
  for (const CameraCall& c : DeviceCalls())
    if (c.name == "draw_set_colour" || c.name == "draw_line") order.push_back(c.name + (c.args.empty() ? "" : " " + c.args[0]));
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order[0], "draw_set_colour 16711935");  // 255, 0, 255
  EXPECT_EQ(order[1].rfind("draw_line", 0), 0u);
  EXPECT_EQ(order[2], "draw_set_colour 16777215");
  const std::vector<CameraCall> lines = DeviceCalls("draw_line");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].args[2], "1200");
  EXPECT_EQ(lines[0].args[3], "1300");
}

// The marker a cleared player sees is added to the floor, 88 of its scale out along the airlock's
// facing, turned with it, in the appealing green at the airlock's alpha; a breach's marker is its
// own look, added too; the lock a locked-out player sees lies 140 out, twice its size, across the
// facing, white and opaque, in the normal blend. The blend goes back to normal after each marker.
TEST_F(ModulesAirlockDrawingTest, EachMarkerLiesOutAlongTheFacingInItsBlendAndColour) {
  On(airlock_->id, bv::image_angle) = 90;
  On(airlock_->id, bv::image_xscale) = 1;
  On(airlock_->id, bv::image_index) = 2;
  const double x = Real(airlock_, bv::x), y = Real(airlock_, bv::y);
  const auto rows = [&] {
    std::vector<std::string> out;
    for (const CameraCall& c : DeviceCalls()) {
      if (c.name != "draw_sprite_ext" && c.name != "draw_set_blend_mode") continue;
      std::string row = c.name;
      for (const std::string& a : c.args) row += " " + a;
      out.push_back(row);
    }
    return out;
  };
  const auto at = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return std::string(text);
  };
  GivePlayerKeycard(ship_->id, 1);
  Draw();
  // 95, 189, 62 as a colour: blue in the high byte.
  EXPECT_EQ(rows(), (std::vector<std::string>{"draw_set_blend_mode 1",
                                              "draw_sprite_ext " + std::to_string(sAirlockEntranceMarker) + " 2 " + at(x) +
                                                  " " + at(y - 88) + " 1 1 90 4111711 1",
                                              "draw_set_blend_mode 0"}));
  GivePlayerKeycard(ship_->id, 0);
  On(airlock_->id, iv::Security) = 3;
  Draw();
  EXPECT_EQ(rows(), (std::vector<std::string>{"draw_set_blend_mode 1", "draw_set_blend_mode 0",
                                              "draw_sprite_ext " + std::to_string(sLockLevel) + " 2 " + at(x) + " " +
                                                  at(y - 140) + " 2 2 180 16777215 1"}));
  // At another facing both lie out along it.
  const double pi = std::acos(-1.0);
  for (const double facing : {30.0, 200.0}) {
    SCOPED_TRACE(facing);
    On(airlock_->id, bv::image_angle) = facing;
    for (const double level : {0.0, 1.0}) {
      GivePlayerKeycard(ship_->id, level);
      const double reach = level > 0 ? 88 : 140;
      const int sprite = level > 0 ? sAirlockEntranceMarker : sLockLevel;
      Draw();
      bool seen = false;
      for (const CameraCall& c : DeviceCalls("draw_sprite_ext")) {
        if (std::stod(c.args[0]) != sprite) continue;
        seen = true;
        EXPECT_NEAR(std::stod(c.args[2]), x + reach * std::cos(facing * pi / 180), 0.006) << sprite;
        EXPECT_NEAR(std::stod(c.args[3]), y - reach * std::sin(facing * pi / 180), 0.006) << sprite;
      }
      EXPECT_TRUE(seen) << sprite;
    }
  }
  On(airlock_->id, bv::image_angle) = 90;
  On(airlock_->id, iv::Breach) = 1;
  On(airlock_->id, iv::InnerDoor) = oNoone;
  On(airlock_->id, bv::image_blend) = 255;
  Draw();
  EXPECT_EQ(rows(), (std::vector<std::string>{"draw_set_blend_mode 1",
                                              "draw_sprite_ext " + std::to_string(sBreachEntranceMarker) + " 2 " + at(x) +
                                                  " " + at(y) + " 1 1 90 255 0.65",
                                              "draw_set_blend_mode 0"}));
}

TEST_F(ModulesAirlockDrawingTest, ABreachShowsItsMarkerFaintUnlessThePodIsOnIt) {
  On(airlock_->id, iv::Breach) = 1;
  On(airlock_->id, iv::InnerDoor) = oNoone;
  Draw();
  EXPECT_NEAR(Real(airlock_, bv::image_alpha), 0.65, 1e-6);
  CInstance* pod = Make(oPlayerShip);
  Global(gv::PlayerShip) = pod->id;
  On(pod->id, iv::MyAirlock) = airlock_->id;
  Draw();
  EXPECT_EQ(Real(airlock_, bv::image_alpha), 1);
}

}  // namespace
