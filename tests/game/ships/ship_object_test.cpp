// The oShip object: its first values, the step before and after generation, culling, sleep and
// waking of a whole ship, and the rule of which ships must stay.
#include <gtest/gtest.h>

#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/ships/ships_fixture.h"

using namespace game;

namespace ships_object_local {

// Ships stand by default at 500000 on both axes, far past the 100000 along x where
// ImportanceByEachRule finds the camera's tracking range to end. Such a ship is therefore
// unimportant until a test gives it a reason to stay.
class ShipsObjectTest : public ShipsTest {
 protected:
  // A far ship of `modules` plain modules in one row, nobody aboard, no pod, no player.
  CInstance* FarShip(int modules, double x = 500000, double y = 500000) {
    CInstance* ship = NewShip(1, modules, 64, x, y);
    for (int c = 0; c < modules; ++c) AddModule(ship, oStandardModule, 0, c);
    return ship;
  }
  // The script takes the ship as self, and one call is one check, so the culling tests count
  // calls. A call may remove the ship, so they ask Alive before reading its fields again.
  void Cull(CInstance* ship) { Run(qsl_Script_ShipCulling, {}, ship); }
  CInstance* Pod(double x, double y) {
    CInstance* pod = Make(oPlayerShip, static_cast<float>(x), static_cast<float>(y));
    // A pod that is its own Parent is aboard nothing. A ship's id here would mean docked, which
    // alone makes that ship important.
    On(pod->id, iv::Parent) = pod->id;
    // The culling tests stand the pod 600 or more away, beyond these 500, so a ship that survives
    // there is kept by being in range and not by the sensor rule of importance.
    On(pod->id, iv::SensorRange) = 500;
    Global(gv::PlayerShip) = pod->id;
    return pod;
  }
};

TEST_F(ShipsObjectTest, ANewShipIsAnEmptyShellWaitingForGeneration) {
  CInstance* ship = Create(oShip, 100, 100);
  EXPECT_EQ(On(ship->id, iv::Type).Text(), "Ship");
  EXPECT_EQ(Real(ship, iv::Generated), 0);
  EXPECT_EQ(Real(ship, iv::ShipGenerationStep), 4);
  EXPECT_EQ(Real(ship, iv::Icon), -4);
  EXPECT_EQ(Real(ship, iv::OriginalID), ship->id);
  EXPECT_EQ(Real(ship, iv::ContentsGrid), -1);
  EXPECT_EQ(Real(ship, iv::CollisionGrid), -1);
  EXPECT_EQ(On(ship->id, iv::SurfaceMode).Text(), "Exterior");
  EXPECT_EQ(Real(ship, iv::ExteriorAlphaFadeOutTime), 0.6);
  EXPECT_EQ(On(ship->id, iv::ShipSurfaces)[0].Real(), oNoone);
  EXPECT_EQ(Real(ship, iv::CullCounter), 0);
  EXPECT_EQ(Real(ship, iv::DoorCount), 0);  // generation appends the doors it joins to an empty list
  EXPECT_EQ(Real(ship, bv::depth), Value(Global(gv::ShipHullDepth)).Real());
  // Either role passes, so the test does not depend on which of the two the create event picks.
  const double role = Real(ship, iv::KeycardGuardRole);
  EXPECT_TRUE(role == 0 || role == 2);
  // The rest of what the create sets to a figure, each a number (a field left unset is none).
  const std::pair<InstanceSlot, double> figures[] = {
      {iv::Station, 0}, {iv::Practice, 0}, {iv::PracticeTutorialShip, 0}, {iv::Tutorial, 0}, {iv::Siege, 0},
      {iv::TerminalCount, 0}, {iv::SpecialMissionType, 0}, {iv::Objective, oNoone}, {iv::ModuleCount, 0},
      {iv::ModulesLong, 0}, {iv::ModulesWide, 0}, {iv::SegmentCount, 0}, {iv::ThrusterCount, 0},
      {iv::TurretCount, 0}, {iv::Bridge, oNoone}, {iv::FirstAirlock, oNoone}, {iv::MyAirlock, oNoone},
      {iv::PathfindingGrid, -1}, {iv::ContentsCount, 0}, {iv::TargetModuleSet, -1}, {iv::AngleOffset, 0},
      {iv::SentriesPerSegment, 0}, {iv::HasHeatSensors, 0}, {iv::Warzone, 0},
      {iv::AlarmTime, -1}, {iv::TimeLimit, -1}, {iv::TargetRole, 2}, {iv::HasIntel, 0},
      {iv::EssentialObject, oNoone}, {iv::HighestSecurityModule, oNoone}, {iv::ObjectiveModule, oNoone},
      {iv::DestroyModuleCount, 0}, {iv::MyPilot, oNoone}, {iv::HeadingToStation, 0}, {iv::SourceStation, oNoone},
      {iv::FleeStation, oNoone}, {iv::TradeRouteDestination, oNoone}, {iv::TimeRemaining, -1}, {iv::SpeedToUse, 1},
      {iv::MoveFreely, 1}, {iv::xSpeedDesired, 0}, {iv::ySpeedDesired, 0}, {iv::TotalThrustNeeded, 0},
      {iv::ThrustDirection, 0}, {iv::ThrustPerThruster, 0}, {iv::AnchorX, 0}, {iv::AnchorY, 0},
      {iv::Target, oNoone}, {iv::TargetedByOtherShip, 0}, {iv::TargetedByOtherShipLastStep, 0},
      {iv::MissileClose, 0}, {iv::MissileCloseLastStep, 0}, {iv::Alarm, 0}, {iv::AlarmSecondsLeft, -1},
      {iv::FleeSignal, 0}, {iv::Dead, 0}, {iv::Secured, 1}, {iv::ShipHadEnemiesButIsNowSecure, 0},
      {iv::GuardCount, 0}, {iv::BodyCount, 0}, {iv::GuardCheckSignal, 0}, {iv::ContentsActive, 0},
      {iv::ContentsMustStayActive, 1}, {iv::InteriorRevealed, 0}, {iv::SecondsToSuck, 0},
      {iv::FramesUntilBreachCheck, -1}, {iv::NeedModulesToDrawLastStep, 1},
      {iv::PlayerShipCollisionPossibleLastStep, 0}, {iv::Distance, 0}, {iv::InSurfaceRange, 0}, {iv::Alpha, 1},
      {iv::ExteriorAlpha, 1}, {iv::ExteriorAlphaDesired, 1}, {iv::ExteriorAlphaFadeInTime, 1}, {iv::UseSurfaces, 1},
      {iv::ShipSurfaceCount, 0}, {iv::ModulesOnSurface, 0}, {iv::SurfaceScale, 1}, {iv::IconScale, 1},
      {iv::CurrentIconScale, 1}, {iv::ModuleIconSize, 32}, {iv::IconSize, 48}, {iv::IconAlpha, 0},
      {iv::IconDistanceAlpha, 0}, {iv::IconPulseTimer, 0}, {iv::IconPulseTime, 2}, {iv::IconPulseDuration, 0.4},
      {iv::Step, 0}, {iv::EngineSound, oNoone}, {iv::ThrustSound, oNoone}, {iv::ThrustVolume, 0},
      {iv::DetectionFraction, 0}, {iv::DoorLogCount, 0}, {iv::SectorCount, 0},
      {iv::ModuleFromPreviousSector, oNoone}, {iv::Snaking, 1}, {iv::SectorSet, 0}, {iv::CurrentRevealTime, 0},
      {iv::Security, 0}, {iv::CheckItemsOnPlayerExit, 0},
  };
  // EXPECT lets the loop go on after a wrong field, so one run reports them all, and the slot
  // number in the message tells which pair failed.
  for (const auto& [slot, figure] : figures) {
    EXPECT_TRUE(Value(On(ship->id, slot)).IsNumber()) << static_cast<int>(slot);
    EXPECT_EQ(Real(ship, slot), figure) << static_cast<int>(slot);
  }
  // These must be empty strings and not 0, so the type is checked before the text.
  for (InstanceSlot slot : {iv::Name, iv::ObjectiveType, iv::Intent}) {
    EXPECT_TRUE(Value(On(ship->id, slot)).IsString()) << static_cast<int>(slot);
    EXPECT_EQ(On(ship->id, slot).Text(), "") << static_cast<int>(slot);
  }
  // Destroyed before generation: nothing to free, nothing reported.
  Run(qsl_Script_DestroyInstance, {}, ship);
  EXPECT_FALSE(AnyReport());
}

// Event 3 with number 0 is the plain step. Nothing here starts generation, so three steps must
// leave ShipGenerationStep at the 4 the create event gave it.
TEST_F(ShipsObjectTest, AShipNeverStartedStaysUngenerated) {
  CInstance* ship = Create(oShip, 100, 100);
  for (int i = 0; i < 3; ++i) RunEvent(ship, 3, 0);
  EXPECT_EQ(Real(ship, iv::Generated), 0);
  EXPECT_EQ(Real(ship, iv::ShipGenerationStep), 4);
}

TEST_F(ShipsObjectTest, TheStepRebuildsTheContentsGridOnlyWhileTheContentsAreAwake) {
  CInstance* ship = FarShip(3);
  // The contents are marked awake by hand, because FarShip puts nobody aboard and wakes nothing.
  On(ship->id, iv::ContentsActive) = 1;
  Run(qsl_Script_InitialiseContentsGrid, {}, ship);
  Put(ship, oEnemy, 96, 32);
  // Set to 1 just before the step, so the 0 read afterwards can only be the step's own doing.
  On(ship->id, iv::ContentsMustStayActive) = 1;
  RunEvent(ship, 3, 0);
  EXPECT_GE(Real(ship, iv::ContentsGrid), 0);  // cell 0 has its list now
  EXPECT_EQ(Real(ship, iv::ContentsMustStayActive), 0);
  // Creation sets -1 for no time limit, and a step must not count down from it.
  EXPECT_EQ(Real(ship, iv::TimeRemaining), -1);
}

TEST_F(ShipsObjectTest, HoldingShiftStopsTheRevealClockWhichDropsWhenTheHullShows) {
  CInstance* ship = FarShip(3);
  // With the hull fully faded out the interior shows: the step runs the reveal clock and puts the
  // ship at the floor's depth.
  On(ship->id, iv::ExteriorAlpha) = 0;
  RunEvent(ship, 3, 0);
  const double once = Real(ship, iv::CurrentRevealTime);
  EXPECT_GT(once, 0);
  EXPECT_EQ(Real(ship, bv::depth), Value(Global(gv::ShipFloorDepth)).Real());
  // Key 16 is shift. While it is held the clock must stand at exactly the value the first step
  // left, neither growing nor dropping to 0.
  host_.HoldKey(16, true);
  RunEvent(ship, 3, 0);
  EXPECT_EQ(Real(ship, iv::CurrentRevealTime), once);
  host_.HoldKey(16, false);
  // Shift is let go first, so the drop to 0 comes from the hull alone. Half an alpha is already
  // enough for that, and it also moves the ship to the hull features' depth.
  On(ship->id, iv::ExteriorAlpha) = 0.5;
  RunEvent(ship, 3, 0);
  EXPECT_EQ(Real(ship, iv::CurrentRevealTime), 0);
  EXPECT_EQ(Real(ship, bv::depth), Value(Global(gv::ShipHullFeaturesDepth)).Real());
}

// Three checks in a row out of range and unimportant remove the ship; a check in range starts the
// count again.
TEST_F(ShipsObjectTest, CullingOnTheThirdCheckOutOfRange) {
  // Twelve modules are above the ten a ship needs to be in range at all, so here the distance
  // alone decides.
  CInstance* ship = FarShip(12);
  Cull(ship);
  Cull(ship);
  EXPECT_EQ(Real(ship, iv::CullCounter), 2);
  // The pod arrives when the count is 2, where one more failed check would remove the ship. The
  // check in range puts the count back to 0 instead.
  CInstance* pod = Pod(500000 + 17000, 500000);  // exactly at 1.7 times the sensor range: in range
  Cull(ship);
  EXPECT_EQ(Real(ship, iv::CullCounter), 0);
  EXPECT_EQ(Real(ship, iv::DoorCount), 0);  // generation appends the doors it joins to an empty list
  // One pixel further is out of range, so the limit itself counts as inside. Two more checks must
  // leave the ship alive and the third remove it; had the count gone on from 2, the first of them
  // would have removed it.
  On(pod->id, bv::x) = 500000 + 17001;
  Cull(ship);
  Cull(ship);
  EXPECT_TRUE(Alive(ship));
  Cull(ship);
  EXPECT_FALSE(Alive(ship));
}

TEST_F(ShipsObjectTest, ASmallShipIsNeverInRangeAndGoesUnlessImportant) {
  // Nine modules are one short of being in range. The same 600 pixels to the pod keep a ship of
  // ten in TenModulesAreInRangeOfThePodOrTheCharacter.
  CInstance* ship = FarShip(9);
  Pod(500000 + 600, 500000);  // next to it, just beyond its sensor range
  for (int i = 0; i < 2; ++i) Cull(ship);
  EXPECT_TRUE(Alive(ship));
  Cull(ship);
  EXPECT_FALSE(Alive(ship));
  CInstance* guarded = FarShip(9, 600000, 600000);
  // The intent makes this ship important although it is as small as the first. Five checks are two
  // more than removal takes, and the count must stay at 0 rather than merely stop short of 3.
  On(guarded->id, iv::Intent) = "Liberate";
  for (int i = 0; i < 5; ++i) Cull(guarded);
  EXPECT_TRUE(Alive(guarded));
  EXPECT_EQ(Real(guarded, iv::CullCounter), 0);
}

// Ten modules are enough to be in range; the pod or, without one, the character nearby keeps it.
TEST_F(ShipsObjectTest, TenModulesAreInRangeOfThePodOrTheCharacter) {
  for (bool byPod : {true, false}) {
    SCOPED_TRACE(byPod);
    // The first pass leaves its ship alive, so the second builds its own 200000 pixels away.
    CInstance* ship = FarShip(10, byPod ? 500000 : 700000, 500000);
    CInstance* near = nullptr;
    if (byPod) {
      near = Pod(On(ship->id, bv::x).Real() + 600, 500000);
    } else {
      // The character counts only when there is no pod, so the pod's global must be empty on this
      // pass.
      Global(gv::PlayerShip) = oNoone;
      near = Make(oPlayer, static_cast<float>(On(ship->id, bv::x).Real() + 600), 500000);
      Global(gv::Player) = near->id;
    }
    // Four checks are one more than it takes to remove a ship out of range.
    for (int i = 0; i < 4; ++i) Cull(ship);
    EXPECT_TRUE(Alive(ship));
    EXPECT_EQ(Real(ship, iv::CullCounter), 0);
    // Both globals are emptied so that the next pass, or what follows, does not find this pass's
    // pod or character.
    Global(gv::Player) = oNoone;
    Global(gv::PlayerShip) = oNoone;
  }
}

TEST_F(ShipsObjectTest, ImportanceByEachRule) {
  struct Case {
    const char* what;
    // Each case gets a new ship and a new second instance, which it makes the pod, the objective
    // or the paused mission by storing its id in that global.
    void (*set)(CInstance* ship, CInstance* other);
    double important;
  } cases[] = {
      {"far, generated, plain intent", [](CInstance*, CInstance*) {}, 0},
      {"still being generated", [](CInstance* s, CInstance*) { On(s->id, iv::Generated) = 0; }, 1},
      {"founding a route", [](CInstance* s, CInstance*) { On(s->id, iv::Intent) = "Create Trade Route"; }, 1},
      {"the pod within its sensor range", [](CInstance* s, CInstance* o) {
         On(o->id, iv::SensorRange) = 500;
         // 499 is one pixel inside the sensor range of 500 set above, with y equal so that x is
         // the whole distance.
         On(o->id, bv::x) = On(s->id, bv::x) + 499;
         On(o->id, bv::y) = On(s->id, bv::y);
         Global(gv::PlayerShip) = o->id;
       }, 1},
      {"the pod docked", [](CInstance* s, CInstance* o) {
         On(o->id, iv::Parent) = s->id;
         Global(gv::PlayerShip) = o->id;
       }, 1},
      {"the objective aboard", [](CInstance* s, CInstance* o) {
         On(o->id, iv::Parent) = s->id;
         Global(gv::Objective) = o->id;
       }, 1},
      {"the paused mission's ship", [](CInstance* s, CInstance* o) {
         On(o->id, iv::Ship) = s->id;
         Global(gv::PausedMission) = o->id;
       }, 1},
      {"at the camera's tracking range along x", [](CInstance* s, CInstance*) {
         // The range's end is outside it: 100000 along x gives 0, while 99999 in the next case
         // gives 1.
         On(s->id, bv::x) = 100000;
         On(s->id, bv::y) = 0;
       }, 0},
      {"just inside it", [](CInstance* s, CInstance*) {
         On(s->id, bv::x) = 99999;
         On(s->id, bv::y) = 0;
       }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An earlier case leaves its instance in one of these globals, so they are emptied before the
    // next ship is made; otherwise two rules could be at work in one case.
    Global(gv::PlayerShip) = oNoone;
    Global(gv::Objective) = oNoone;
    Global(gv::PausedMission) = oNoone;
    CInstance* ship = FarShip(3);
    CInstance* other = Make(oPlayerShip);
    // Its own parent to begin with, so it is aboard the ship only in the cases that say so.
    On(other->id, iv::Parent) = other->id;
    c.set(ship, other);
    EXPECT_EQ(Run(qsl_Script_IsImportant, {ship->id}).Real(), c.important);
  }
}

TEST_F(ShipsObjectTest, SleepThenWakeLeavesPlainModulesAsleepAndMachinesAwake) {
  CInstance* ship = NewShip(2, 3);
  std::vector<CInstance*> plain = {AddModule(ship, oStandardModule, 0, 0), AddModule(ship, oStandardModule, 0, 1)};
  // These four kinds have to work without anyone looking at the interior, so waking the ship wakes
  // them too, while plain modules wait for ActivateMyModules.
  std::vector<CInstance*> machines = {AddModule(ship, oBridgeModule, 0, 2), AddModule(ship, oThrusterModule, 1, 0),
                                      AddModule(ship, oTurretModule, 1, 1), AddModule(ship, oWindowModule, 1, 2)};
  CInstance* guard = Put(ship, oEnemy, 10, 10);
  // Set by hand so that both changes can be seen: sleep takes it to 0 and waking brings it back to
  // 1.
  On(ship->id, iv::ContentsActive) = 1;
  Run(qsl_Script_DeactivateShip, {ship->id});
  EXPECT_TRUE(Asleep(ship));
  EXPECT_TRUE(Asleep(guard));
  for (CInstance* m : plain) EXPECT_TRUE(Asleep(m));
  for (CInstance* m : machines) EXPECT_TRUE(Asleep(m));
  EXPECT_EQ(Real(ship, iv::ContentsActive), 0);
  Run(qsl_Script_ReactivateShip, {ship->id});
  EXPECT_FALSE(Asleep(ship));
  EXPECT_FALSE(Asleep(guard));
  for (CInstance* m : plain) EXPECT_TRUE(Asleep(m));
  for (CInstance* m : machines) EXPECT_FALSE(Asleep(m));
  EXPECT_EQ(Real(ship, iv::ContentsActive), 1);
  // Run with the ship as self, this wakes the plain modules that ReactivateShip left asleep.
  Run(qsl_Script_ActivateMyModules, {}, ship);
  for (CInstance* m : plain) EXPECT_FALSE(Asleep(m));
}

TEST_F(ShipsObjectTest, TheNearestGeneratedShipSkipsStationsAndTheUnfinished) {
  // The two ships that count stand 1000 and 1001 from the origin on opposite sides, so one pixel
  // decides. The station at 10 and the unfinished ship at 20 are nearer than both and would win if
  // they were not skipped.
  CInstance* first = FarShip(1, 1000, 0);
  CInstance* second = FarShip(1, -1001, 0);
  CInstance* station = FarShip(1, 10, 0);
  On(station->id, iv::Station) = 1;
  CInstance* unfinished = FarShip(1, 20, 0);
  On(unfinished->id, iv::Generated) = 0;
  EXPECT_EQ(Run(qsl_Script_NearestGeneratedShip, {0, 0}).Real(), first->id);
  Run(qsl_Script_Deactivate, {first->id});
  EXPECT_EQ(Run(qsl_Script_NearestGeneratedShip, {0, 0}).Real(), second->id);  // a sleeping ship is never met
}

// Pod stores the id in the global and the test never empties it, yet the answer is 0 while the pod
// sleeps: the script asks for a pod that is awake, not just for a stored id.
TEST_F(ShipsObjectTest, ThePodExistsOnlyWhileAwake) {
  EXPECT_EQ(Run(qsl_Script_PlayerShipExists).Real(), 0);
  CInstance* pod = Pod(0, 0);
  EXPECT_EQ(Run(qsl_Script_PlayerShipExists).Real(), 1);
  Run(qsl_Script_Deactivate, {pod->id});
  EXPECT_EQ(Run(qsl_Script_PlayerShipExists).Real(), 0);
  Run(qsl_Script_Reactivate, {pod->id});
  EXPECT_EQ(Run(qsl_Script_PlayerShipExists).Real(), 1);
}

}  // namespace ships_object_local
