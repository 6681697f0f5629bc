// The module objects of a ship (standard room, bridge, window, heat sensor, turret, thruster,
// control modules, computer, terminal, practice terminal, freight hold), the segment record, the
// sector templates and the grid cell index.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "bursts_seen.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/modules/modules.h"
#include "modules_fixture.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

// Each test builds a ship, puts modules in its grid cells, runs one event of one module at a time
// (0 create, 1 destroy, 3 step, 8 draw) and reads back the variables that event left on the
// module, its ship and its helper instances. The fixtures derived from this one add a bridge,
// window, sensor, thruster or set of pooled surfaces. Ship, module and pod share state through
// instance ids and globals, so a test sets those links before it runs the event that follows them.
// Steps advance time by a sixtieth of a second at time scale 1, which is where the expected times
// and thrusts come from. Successive events in a test build on what the earlier ones left.
class ModulesObjectsTest : public ModulesTest {
 protected:
  ModulesObjectsTest() {
    RunStartTables();  // the depths and tuning numbers the modules' effects and drives read
    // The time scale multiplies what a step does: at 0 a thruster gives nothing and a burst window
    // waits, so the tests need it at 1 unless they stop time on purpose.
    Global(gv::TimeScale) = 1;
    ship_ = Ship(1000, 1000);
  }
  // Follows the id in UseHandle through the instance table. The result is a plain pointer, which
  // tests keep when they put the handle to sleep or destroy its owner, so that later checks do not
  // depend on what UseHandle holds by then.
  CInstance* HandleOf(CInstance* owner) {
    return InstanceTable_Lookup(static_cast<int32_t>(On(owner->id, iv::UseHandle).Int()));
  }
  CInstance* ship_;
};

TEST_F(ModulesObjectsTest, AStandardModuleStartsWithEveryVariable) {
  CInstance* m = Create(oStandardModule);
  EXPECT_EQ(Real(m, bv::depth), -39);
  EXPECT_EQ(Real(m, iv::Radius), 128);
  EXPECT_EQ(On(m->id, iv::Type).Text(), "Module");
  // Links to other instances start as oNoone and sprites as sNull, both real numbers that later
  // code can compare with. Doorways start at 0 and walls at 1, so a new room is closed on its four
  // sides until something opens it.
  for (InstanceSlot none : {iv::Sector, iv::Terminal, iv::Segment, iv::ForeDoor, iv::StarboardDoor, iv::AftDoor,
                            iv::PortDoor, iv::MyAirlock, iv::CurrentShipSurface})
    EXPECT_EQ(Real(m, none), oNoone);
  for (InstanceSlot sprite : {iv::ModuleSprite, iv::RoomSprite, iv::RoomSpriteTint, iv::DecoSprite, iv::CollisionSprite})
    EXPECT_EQ(Real(m, sprite), sNull);
  for (InstanceSlot wall : {iv::ForeWall, iv::StarboardWall, iv::AftWall, iv::PortWall}) EXPECT_EQ(Real(m, wall), 1);
  for (InstanceSlot doorway : {iv::ForeDoorway, iv::StarboardDoorway, iv::AftDoorway, iv::PortDoorway})
    EXPECT_EQ(Real(m, doorway), 0);
  for (InstanceSlot place : {iv::IndexInSegment, iv::SegmentRow, iv::SegmentColumn}) EXPECT_EQ(Real(m, place), -1);
  EXPECT_EQ(Real(m, iv::DecoType), 206);
  EXPECT_EQ(Real(m, iv::DecoCollisionMask), -4);
  EXPECT_EQ(Real(m, iv::RevealTime), 0);
  EXPECT_EQ(Real(m, bv::sprite_index), sModuleBackground);
  EXPECT_EQ(Real(m, iv::Deactivatable), 1);
  EXPECT_EQ(Real(m, iv::Manned), 0);
  EXPECT_EQ(Real(m, bv::image_xscale), 1);
  EXPECT_EQ(On(m->id, iv::ExitDirection).Text(), "");
  EXPECT_EQ(Real(m, iv::Fringes), 1);  // its fringes are set up, none fixed yet
  // Reading cell (0, 0) shows that the fringe table exists after the create event, and that its
  // first entry holds the no-sprite value.
  EXPECT_EQ(On(m->id, iv::FringeFixed)(0, 0).Real(), sNull);
  // The rest of what the create sets to a figure; these and the zeros above each a number (a field
  // left unset is none).
  const std::pair<InstanceSlot, double> figures[] = {
      {iv::Warning, 0}, {iv::Station, 0}, {iv::AlreadyDrawnToSurface, 0}, {iv::BigRoom, 0}, {iv::Corridor, 0},
      {iv::Corner, 0}, {iv::Security, 0}, {iv::ModuleCollisionMask, sNull}, {iv::DecoAngle, 0}, {iv::DrawAngle, 0},
      {iv::DrawToSurface, 0}, {iv::VacuumChecked, 0},
  };
  for (const auto& [slot, figure] : figures) {
    EXPECT_TRUE(Value(On(m->id, slot)).IsNumber()) << static_cast<int>(slot);
    EXPECT_EQ(Real(m, slot), figure) << static_cast<int>(slot);
  }
  for (InstanceSlot zero : {iv::ForeDoorway, iv::StarboardDoorway, iv::AftDoorway, iv::PortDoorway, iv::RevealTime,
                            iv::Manned})
    EXPECT_TRUE(Value(On(m->id, zero)).IsNumber()) << static_cast<int>(zero);
}

// With surfaces off, the desired exterior alpha alone picks the depth: 1 gives -39 for the hull
// and 0 gives -17 for the floor. Lower depths are drawn in front, so the hull covers what lies
// between the two, while the floor lets it show.
TEST_F(ModulesObjectsTest, TheStepPicksHullOrFloorDepth) {
  CInstance* m = Module(ship_, oStandardModule, 1, 1);
  // Drawn straight into the room of a ship without surfaces: the look the ship is heading for.
  Global(gv::Surfaces) = 0;
  On(ship_->id, iv::ExteriorAlphaDesired) = 1;
  RunEvent(m, 3, 0);
  EXPECT_EQ(Real(m, bv::depth), -39);
  On(ship_->id, iv::ExteriorAlphaDesired) = 0;
  RunEvent(m, 3, 0);
  EXPECT_EQ(Real(m, bv::depth), -17);
}

// Gives the ship three surface slots with three different outcomes: one that exists but lies
// elsewhere, one that holds the module, and one that is asleep and so counts as gone. A single
// draw event walks through them, and the tests tell the outcomes apart by the reports and recorded
// device calls.
class ModulesStandardDrawTest : public ModulesObjectsTest {
 protected:
  // A pooled surface of the ship showing the region from (fore, starboard), 2048 square.
  Value Surface(double fore, double starboard) {
    CInstance* s = Create(oShipSurface);
    On(s->id, iv::MySurface) = 3;
    On(s->id, iv::Fore) = fore;
    On(s->id, iv::Starboard) = starboard;
    On(s->id, iv::Height) = 2048;
    On(s->id, iv::Width) = 2048;
    On(s->id, iv::ModuleLength) = 256;
    On(s->id, iv::ModuleWidth) = 256;
    return s->id;
  }
  ModulesStandardDrawTest() {
    Global(gv::Surfaces) = 1;
    module_ = Module(ship_, oStandardModule, 1, 1);
    On(module_->id, iv::ModuleSprite) = 601;
    On(module_->id, iv::RoomSprite) = 602;
    // The index is compared with the ship's ModulesOnSurface to decide whose turn it is: with
    // index 3 the module waits at 2 and is drawn to the surfaces at 3.
    On(module_->id, iv::Index) = 3;
    On(ship_->id, iv::InSurfaceRange) = 1;
    On(ship_->id, iv::UseSurfaces) = 1;
    On(ship_->id, iv::SurfaceMode) = "Exterior";
    On(ship_->id, iv::SurfaceScale) = 1;
    On(ship_->id, iv::ShipSurfaceCount) = 3;
    // The region starts at 4096 along the ship, while a module one 256-unit cell in from the
    // corner lies well short of that, so this slot has to be passed over without a draw.
    On(ship_->id, iv::ShipSurfaces)[0] = Surface(4096, 0);  // exists, does not reach the module
    overlapping_ = Surface(0, 0);                            // exists and holds it
    On(ship_->id, iv::ShipSurfaces)[1] = overlapping_;
    Value gone = Surface(0, 2048);
    // A deactivated instance no longer counts as existing, although its id is still in the ship's
    // list. That stale id is what produces the report checked in the first draw test.
    InstanceTable_Lookup(static_cast<int32_t>(gone.Int()))->deactivated = 1;  // given back to the pool
    On(ship_->id, iv::ShipSurfaces)[2] = gone;
    On(ship_->id, iv::ModuleCount) = 10;
    // Current and desired exterior alpha start equal, which means a settled hull. Only then can a
    // ship whose surfaces are complete skip the direct drawing, so a test starts a fade by
    // changing the desired value alone.
    On(ship_->id, iv::ExteriorAlpha) = 1;
    On(ship_->id, iv::ExteriorAlphaDesired) = 1;
    On(ship_->id, iv::IconAlpha) = 1;
    On(ship_->id, bv::visible) = 1;
  }
  // How many times the module drew itself: its roof or its floor, one sprite each time.
  size_t Drawn() const { return DeviceCalls("draw_sprite_ext").size(); }
  CInstance* module_;
  Value overlapping_;
};

// Follows one module through the filling of the surfaces, with ten modules in the ship. At 2 it is
// only drawn directly, at 3 it goes to the surface and is also drawn directly because seven
// modules are still to come, and at 10 the surfaces stand in for it.
TEST_F(ModulesStandardDrawTest, AModuleGoesOnTheSurfacesOnceItsTurnComes) {
  On(ship_->id, iv::ModulesOnSurface) = 2;
  RunEvent(module_, 8, 0);
  EXPECT_EQ(Real(module_, iv::AlreadyDrawnToSurface), 0);
  EXPECT_EQ(Drawn(), 1u);  // surfaces incomplete: drawn directly
  EXPECT_EQ(Real(module_, bv::image_alpha), 0);  // faded into the map icon
  EXPECT_EQ(Real(module_, iv::DrawToSurface), 0);

  // The recorder adds up calls until it is cleared, so each count would otherwise include the
  // sprites of the earlier draw events.
  DeviceCalls().clear();
  On(ship_->id, iv::ModulesOnSurface) = 3;
  RunEvent(module_, 8, 0);
  EXPECT_EQ(Real(module_, iv::AlreadyDrawnToSurface), 1);
  EXPECT_TRUE(Reported("Tried to draw module to non-existant surface"));
  // The slot that is gone comes after the overlapping one in the list. The link still naming the
  // overlapping surface shows that the bad slot is reported without replacing the surface already
  // found.
  EXPECT_EQ(Real(module_, iv::CurrentShipSurface), overlapping_.Real());
  EXPECT_EQ(DeviceCalls("surface_set_target").size(), 1u);
  EXPECT_EQ(Drawn(), 2u);  // into the one overlapping surface, then directly

  DeviceCalls().clear();
  On(ship_->id, iv::ModulesOnSurface) = 10;
  RunEvent(module_, 8, 0);
  EXPECT_EQ(Drawn(), 0u);  // on the surfaces already, and the hull has settled
  // No clearing is needed here: the count just read was 0, so the single sprite counted next
  // belongs to the fading hull.
  On(ship_->id, iv::ExteriorAlphaDesired) = 0;
  RunEvent(module_, 8, 0);
  EXPECT_EQ(Drawn(), 1u);  // the hull fades: drawn directly
}

TEST_F(ModulesStandardDrawTest, OutOfSurfaceRangeAModuleDrawsNothing) {
  On(ship_->id, iv::InSurfaceRange) = 0;
  // The module's turn has come at 3, just as in the test above, so being out of range is the one
  // thing that can hold the drawing back.
  On(ship_->id, iv::ModulesOnSurface) = 3;
  RunEvent(module_, 8, 0);
  EXPECT_EQ(Drawn(), 0u);
  EXPECT_EQ(Real(module_, iv::AlreadyDrawnToSurface), 0);
}

TEST_F(ModulesObjectsTest, ANewSegmentHasItsDefaults) {
  CInstance* s = Create(oSegment);
  EXPECT_EQ(Real(s, iv::HasSecurity), 1);
  EXPECT_EQ(Real(s, iv::HasGuards), 1);
  EXPECT_EQ(Real(s, iv::EntranceModule), oNoone);
  EXPECT_EQ(Real(s, iv::TargetCandidate), oNoone);
  EXPECT_EQ(Real(s, iv::TerminalCount), 0);
  EXPECT_EQ(Real(s, iv::WindowCount), 0);
}

TEST_F(ModulesObjectsTest, ANewBridgeIsMannedWithItsControls) {
  Global(gv::SpeedLimit) = 1000;
  // The judgement error is drawn at random when a bridge is made, so the test can only check its
  // limits. Twenty bridges give a value outside -10 to 10 more chances to show up than one would.
  for (int i = 0; i < 20; ++i) {
    CInstance* b = Create(oBridgeModule);
    EXPECT_GE(Real(b, iv::JudgementErrorX), -10);
    EXPECT_LE(Real(b, iv::JudgementErrorX), 10);
    EXPECT_GE(Real(b, iv::JudgementErrorY), -10);
    EXPECT_LE(Real(b, iv::JudgementErrorY), 10);
  }
  CInstance* b = Create(oBridgeModule);
  EXPECT_EQ(Real(b, iv::Manned), 1);
  EXPECT_EQ(Real(b, iv::Deactivatable), 0);
  EXPECT_EQ(Real(b, iv::Target), oNoone);
  EXPECT_EQ(Real(b, iv::ModuleTarget), oNoone);
  EXPECT_EQ(Real(b, iv::SensorRange), 15000);
  EXPECT_EQ(Real(b, iv::LoseRange), 80000);
  EXPECT_EQ(Real(b, iv::LoseRangeStandard), 80000);
  EXPECT_EQ(Real(b, iv::RadiusSprite), sHeatCircleWarning);
  EXPECT_EQ(Real(b, iv::RadiusSpriteWidth), 512 - 15);
  EXPECT_EQ(Real(b, iv::ReactionTime), 0.3);
  // The countdown starts at the full reaction time, so a new bridge waits 0.3 seconds, about 18
  // steps, before it acts on a target.
  EXPECT_EQ(Real(b, iv::SecondsUntilReact), 0.3);
  EXPECT_EQ(On(b->id, iv::ObjectiveText).Text(), "");
  EXPECT_EQ(Real(b, bv::sprite_index), sModuleBackground);  // the standard room's Create ran first
  CInstance* handle = HandleOf(b);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(On(handle->id, iv::InteriorTip).Text(), "Ship Controls");
  EXPECT_EQ(On(handle->id, iv::UseTip).Text(), "Fly the ship");
  EXPECT_EQ(Real(handle, iv::Radius), 50);
}

// Sets up a flyable ship with its bridge linked in both directions and its station straight below
// it. The step event belongs to the bridge, but most results appear on the ship: the bridge writes
// the speeds the ship wants, its target and whether it is dead.
class ModulesBridgeTest : public ModulesObjectsTest {
 protected:
  ModulesBridgeTest() {
    bridge_ = Module(ship_, oBridgeModule, 1, 1);
    On(ship_->id, iv::Bridge) = bridge_->id;
    // The thruster count has to be in place before the speed limit script runs, because the script
    // works out the ship's speeds and turning rate from it. With two thrusters the limit reached
    // in the chase tests is 30000.
    On(ship_->id, iv::ThrusterCount) = 2;
    On(ship_->id, iv::TurretCount) = 1;
    // Its speeds and turning rate from its thrusters, as generation finishes the ship.
    Run(qsl_Script_SetShipSpeedLimit, {}, ship_);
    On(ship_->id, iv::Name) = "Sovereign ship Vos";  // generation names it after its faction
    On(ship_->id, iv::MoveFreely) = 1;
    On(ship_->id, iv::Intent) = "Patrol";
    On(ship_->id, iv::DestinationObject) = oNoone;
    On(ship_->id, iv::Siege) = 0;
    On(ship_->id, iv::Secured) = 0;
    On(ship_->id, iv::ShipHadEnemiesButIsNowSecure) = 0;
    On(ship_->id, iv::ModulesLong) = 4;
    On(ship_->id, iv::ModuleLength) = 256;
    On(ship_->id, iv::Radius) = 600;
    On(ship_->id, iv::PatrolSpeed) = 100;
    On(ship_->id, iv::xSpeed) = 0;
    On(ship_->id, iv::ySpeed) = 0;
    // The station is 1000 units below the ship, since y grows downwards. The bearing from station
    // to ship is therefore 90 degrees, straight up, which the circling test relies on.
    station_ = Make(oStation, 1000, 2000);
    On(ship_->id, iv::SourceStation) = station_->id;
  }
  void Step() { RunEvent(bridge_, 3, 0); }
  std::string Prompt() { return On(bridge_->id, iv::ObjectiveText).Text(); }
  CInstance *bridge_, *station_;
};

// The conditions pile up from step to step, which shows their order of precedence. A secured ship
// prompts for a station only while it has thrusters, and a siege replaces that prompt although the
// ship is still secured. The last step shows the station prompt can also come without the bridge
// being the objective.
TEST_F(ModulesBridgeTest, TheObjectivePrompt) {
  Step();
  EXPECT_EQ(Prompt(), "");
  Global(gv::Objective) = bridge_->id;
  Step();
  EXPECT_EQ(Prompt(), "Neutralise all enemies");
  On(ship_->id, iv::Secured) = 1;
  Step();
  EXPECT_EQ(Prompt(), "Set course for a friendly station");
  On(ship_->id, iv::ThrusterCount) = 0;
  Step();
  EXPECT_EQ(Prompt(), "");
  On(ship_->id, iv::ThrusterCount) = 2;
  On(ship_->id, iv::Siege) = 1;
  Step();
  EXPECT_EQ(Prompt(), "Get to the Bridge");
  Global(gv::Objective) = oNoone;
  On(ship_->id, iv::ShipHadEnemiesButIsNowSecure) = 1;
  Step();
  EXPECT_EQ(Prompt(), "Set course for a friendly station");
}

TEST_F(ModulesBridgeTest, AnUnmannedBridgeKillsItsShipInTheSameStep) {
  // The ship gets a target first, so that finding oNoone afterwards proves the step cleared it.
  On(ship_->id, iv::Target) = station_->id;
  On(bridge_->id, iv::Manned) = 0;
  Step();
  EXPECT_EQ(Real(ship_, iv::Dead), 1);
  EXPECT_EQ(Real(ship_, iv::Target), oNoone);
  EXPECT_EQ(Real(ship_, iv::xSpeedDesired), 0);
  EXPECT_EQ(Real(ship_, iv::ySpeedDesired), 0);
}

TEST_F(ModulesBridgeTest, WithoutATargetTheShipCirclesItsStation) {
  On(ship_->id, iv::xSpeedDesired) = 0;
  // The countdown is emptied first so that reading 0.3 afterwards proves it was started again. The
  // course itself does not depend on it: the patrol test below leaves the countdown alone and
  // still expects the new course on the first step.
  On(bridge_->id, iv::SecondsUntilReact) = 0;
  Step();
  // From the station (below) to the ship is up, 90 degrees; a quarter turn more points left.
  EXPECT_NEAR(Real(ship_, iv::xSpeedDesired), -100, 1e-9);
  EXPECT_NEAR(Real(ship_, iv::ySpeedDesired), 0, 1e-9);
  EXPECT_NEAR(Real(bridge_, iv::SecondsUntilReact), 0.3, 1e-9);
}

// The three distances fall in the three bands the bridge knows. At 5000 it copies the pod's speed
// plus its judgement error, at 20000 it is past 15000 - 4 * 256 = 13976 and chases, and at 90000
// it is past the lose range of 80000 and drops the target.
TEST_F(ModulesBridgeTest, APodTargetIsShadowedWithinRangeAndChasedBeyondIt) {
  CInstance* pod = Make(oPlayerShip, 1000 + 5000, 1000);
  Global(gv::PlayerShip) = pod->id;
  On(pod->id, iv::Name) = "Player's Ship";  // as its creation names it
  On(pod->id, iv::State) = 0;
  // An instance whose parent is its own id is aboard nothing. The pod must look free here, because
  // a pod whose parent is the ship is treated as docked to it.
  On(pod->id, iv::Parent) = pod->id;
  On(pod->id, iv::xSpeed) = 50;
  On(pod->id, iv::ySpeed) = 60;
  On(ship_->id, iv::Target) = pod->id;
  On(ship_->id, iv::xSpeedDesired) = 0;
  // Marking the pod as targeted does not wait for the reaction delay, but changing course does, so
  // the first step gives Targeted 1 while the desired speed stays 0.
  Step();  // the reaction delay runs first
  EXPECT_EQ(Real(ship_, iv::xSpeedDesired), 0);
  EXPECT_EQ(Real(pod, iv::Targeted), 1);
  // Emptied once for the rest of the test: the later steps change course at once, so the countdown
  // stays spent while the target is kept.
  On(bridge_->id, iv::SecondsUntilReact) = 0;
  Step();
  EXPECT_NEAR(Real(ship_, iv::xSpeedDesired), 50 + Real(bridge_, iv::JudgementErrorX), 1e-9);
  EXPECT_NEAR(Real(ship_, iv::ySpeedDesired), 60 + Real(bridge_, iv::JudgementErrorY), 1e-9);
  On(pod->id, bv::x) = 1000 + 20000;  // beyond the keeping distance of 15000 less 4 modules
  Step();
  // The chase: the full speed limit from the ship toward the pod.
  EXPECT_NEAR(Real(ship_, iv::xSpeedDesired), 30000, 1e-3);
  EXPECT_NEAR(Real(ship_, iv::ySpeedDesired), 0, 0.01);
  On(pod->id, bv::x) = 1000 + 90000;  // beyond the lose range
  Step();
  EXPECT_EQ(Real(ship_, iv::Target), oNoone);
}

TEST_F(ModulesBridgeTest, AShipWithoutTurretsFleesButNotFromThePodDockedToIt) {
  On(ship_->id, iv::TurretCount) = 0;
  CInstance* pod = Make(oPlayerShip, 1000 + 5000, 1000);
  Global(gv::PlayerShip) = pod->id;
  On(pod->id, iv::State) = 1;
  On(pod->id, iv::Parent) = ship_->id;
  On(ship_->id, iv::Target) = pod->id;
  On(bridge_->id, iv::SecondsUntilReact) = 0;
  On(ship_->id, iv::xSpeedDesired) = 0;
  Step();
  EXPECT_EQ(Real(ship_, iv::xSpeedDesired), 0);
  // Only the parent changes between the two steps; State stays 1. It is therefore the parent being
  // this ship, not the docked state, that keeps the ship from fleeing.
  On(pod->id, iv::Parent) = pod->id;
  Step();
  // Away from the pod, which lies ahead along x: the full speed limit back along x.
  EXPECT_NEAR(Real(ship_, iv::xSpeedDesired), -30000, 1e-3);
  EXPECT_NEAR(Real(ship_, iv::ySpeedDesired), 0, 0.01);
}

// The same 90000 distance that makes a patrolling ship give up its target. With the intent to
// attack, the lose range is ignored and the ship chases at the full limit.
TEST_F(ModulesBridgeTest, AnAttackingShipKeepsItsTargetBeyondTheLoseRange) {
  CInstance* pod = Make(oPlayerShip, 1000 + 90000, 1000);
  Global(gv::PlayerShip) = pod->id;
  On(pod->id, iv::Parent) = pod->id;
  On(ship_->id, iv::Target) = pod->id;
  On(ship_->id, iv::Intent) = "Attack";
  On(bridge_->id, iv::SecondsUntilReact) = 0;
  On(ship_->id, iv::xSpeedDesired) = 0;
  Step();
  EXPECT_EQ(Real(ship_, iv::Target), pod->id);
  EXPECT_NEAR(Real(ship_, iv::xSpeedDesired), 30000, 1e-3);
}

// A patrol circles its station: it wants its patrol speed a quarter turn on from the way from the
// station to it, that heading taken round the full circle.
TEST_F(ModulesBridgeTest, APatrolWantsToCircleItsStation) {
  const double kPi = 3.14159265358979323846;
  for (double bearing : {0.0, 90.0, 300.0, 350.0}) {
    SCOPED_TRACE(bearing);
    // Places the ship 500 units from the station at the given bearing. The sine is subtracted
    // because y grows downwards: bearing 90 would put the ship above the station, at y 1500.
    On(ship_->id, bv::x) = 1000 + 500 * std::cos(bearing * kPi / 180);
    On(ship_->id, bv::y) = 2000 - 500 * std::sin(bearing * kPi / 180);
    On(ship_->id, iv::Intent) = "Patrol";
    Step();
    // The remainder brings the heading back under 360: bearing 350 gives 440 and so 80 degrees,
    // and bearing 300 gives 30. These two cases go past the full circle, where a heading limited
    // instead of wrapped would send the ship the wrong way.
    const double heading = std::fmod(bearing + 90, 360) * kPi / 180;
    EXPECT_NEAR(Real(ship_, iv::xSpeedDesired), 100 * std::cos(heading), 1e-3);  // positions are single floats
    EXPECT_NEAR(Real(ship_, iv::ySpeedDesired), -100 * std::sin(heading), 1e-3);
  }
}

TEST_F(ModulesBridgeTest, APatrolTurnsToItsMotionOnlyWhenMovingOnBothAxes) {
  On(ship_->id, iv::Spin) = 0;
  On(ship_->id, iv::TurnSpeed) = 90;
  On(ship_->id, iv::Intent) = "Deliver";
  On(ship_->id, iv::xSpeed) = 500;
  // A speed of 1 is too small to count as moving on that axis, so the ship keeps its spin of 0
  // despite its 500 along x. With -500 on the second axis both count, and the motion points up and
  // to the right.
  On(ship_->id, iv::ySpeed) = 1;
  Step();
  EXPECT_EQ(Real(ship_, iv::Spin), 0);
  On(ship_->id, iv::ySpeed) = -500;
  Step();
  EXPECT_NE(Real(ship_, iv::Spin), 0);  // turning towards 45 degrees
}

TEST_F(ModulesBridgeTest, ItDrawsTheTrackingCircleForThePod) {
  CInstance* pod = Make(oPlayerShip);
  Global(gv::PlayerShip) = pod->id;
  RunEvent(bridge_, 8, 0);
  EXPECT_TRUE(DeviceCalls("draw_sprite_ext").empty());
  On(ship_->id, iv::Target) = pod->id;
  RunEvent(bridge_, 8, 0);
  auto drawn = DeviceCalls("draw_sprite_ext");
  ASSERT_EQ(drawn.size(), 1u);
  // The recorder keeps arguments as text in the order of draw_sprite_ext, so 0 is the sprite and 7
  // the blend colour.
  EXPECT_EQ(drawn[0].args[0], std::to_string(sHeatCircleWarning));
  EXPECT_EQ(drawn[0].args[7], "255");
}

TEST_F(ModulesObjectsTest, AMannedControlModuleHidesItsHandle) {
  On(camera_->id, bv::x) = 1000;
  On(camera_->id, bv::y) = 1000;
  // One instance goes through manned, free and half manned in turn, so waking the handle is
  // checked on a handle that was really put to sleep one step before. Keeping its pointer from the
  // start lets the test look at it while it sleeps.
  for (int32_t object : {oBridgeModule, oComputerModule, oTurretModule}) {
    CInstance* m = Module(ship_, object, 0, 0);
    CInstance* handle = HandleOf(m);
    ASSERT_NE(handle, nullptr) << object;
    On(m->id, iv::Manned) = 1;
    RunEvent(m, 3, 0);
    EXPECT_TRUE(Asleep(handle)) << object;
    EXPECT_EQ(Real(handle, iv::Interactive), 0) << object;
    On(m->id, iv::Manned) = 0;
    RunEvent(m, 3, 0);
    EXPECT_FALSE(Asleep(handle)) << object;
    EXPECT_EQ(Real(handle, iv::Interactive), 1) << object;
    // Manned by exactly one half does not hide the handle (the bound is strict), yet the handle
    // is no longer usable: only none at the controls leaves it so.
    On(m->id, iv::Manned) = 0.5;
    RunEvent(m, 3, 0);
    EXPECT_FALSE(Asleep(handle)) << object;
    EXPECT_EQ(Real(handle, iv::Interactive), 0) << object;
  }
}

TEST_F(ModulesObjectsTest, TheDoorComputer) {
  CInstance* m = Module(ship_, oComputerModule, 0, 0);
  EXPECT_EQ(Real(m, iv::Security), 1);
  EXPECT_EQ(Real(m, iv::Hacks), 1);
  EXPECT_EQ(On(HandleOf(m)->id, iv::InteriorTip).Text(), "Door Controls");
  // Before its first step the handle is usable, as the module made it (a debugger reads it so).
  EXPECT_EQ(On(HandleOf(m)->id, iv::UseTip).Text(), "Door Controls");
  EXPECT_EQ(Real(HandleOf(m), iv::Interactive), 1);
  EXPECT_EQ(Real(HandleOf(m), iv::Radius), 50);
  EXPECT_EQ(Real(HandleOf(m), iv::CursorSprite), sCursorUse);
  // Nearly revealed is not enough: at 0.9 the computer sprite is left out, and at 1 it is drawn
  // once.
  On(ship_->id, iv::InteriorRevealed) = 0.9;
  RunEvent(m, 8, 0);
  EXPECT_TRUE(DeviceCalls("draw_sprite_ext").empty());
  On(ship_->id, iv::InteriorRevealed) = 1;
  RunEvent(m, 8, 0);
  auto drawn = DeviceCalls("draw_sprite_ext");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].args[0], std::to_string(sComputer));
  CInstance* handle = HandleOf(m);
  RunEvent(m, 1, 0);
  EXPECT_TRUE(handle->marked);
}

TEST_F(ModulesObjectsTest, SmallModuleKinds) {
  CInstance* practice = Create(oPracticeTerminalModule);
  EXPECT_EQ(Real(practice, iv::Deactivatable), 1);
  EXPECT_EQ(On(practice->id, iv::ObjectiveText).Text(), "");
  CInstance* freight = Create(oFreightModule);
  // The standard room's create sets Deactivatable to 1, so 0 is the freight hold's own value,
  // while the background sprite shows that the standard create ran as well.
  EXPECT_EQ(Real(freight, iv::Deactivatable), 0);
  EXPECT_EQ(Real(freight, bv::sprite_index), sModuleBackground);
  CInstance* terminal = Create(oTerminalModule);
  EXPECT_TRUE(Reported("oTerminalModule is deprecated"));
  EXPECT_EQ(On(terminal->id, iv::Type).Text(), "Module");
}

// Places a window looking along 0 degrees on a ship of faction 2, with a free, spottable pod 500
// units straight ahead. That is the case where the pod is seen, so a test for not being seen has
// to change something first.
class ModulesWindowTest : public ModulesObjectsTest {
 protected:
  ModulesWindowTest() {
    bridge_ = Module(ship_, oBridgeModule, 1, 1);
    On(ship_->id, iv::Bridge) = bridge_->id;
    On(ship_->id, iv::FactionIndex) = 2;
    On(ship_->id, iv::IconAlpha) = 0;
    On(ship_->id, iv::Name) = "Hauler";
    window_ = Module(ship_, oWindowModule, 2, 1);
    On(window_->id, bv::image_angle) = 0;
    cone_ = InstanceTable_Lookup(static_cast<int32_t>(On(window_->id, iv::MyCone).Int()));
    pod_ = Make(oPlayerShip);
    Global(gv::PlayerShip) = pod_->id;
    On(pod_->id, iv::State) = 0;
    On(pod_->id, iv::Spottable) = 1;
    On(pod_->id, iv::SpecialPodType) = 0;
    On(pod_->id, iv::Name) = "Pod";
    On(camera_->id, iv::Object) = oPlayerShip;
    PodAt(500, 0);
  }
  // Measures from the window's current position, with angles counter-clockwise and y growing
  // downwards: PodAt(500, 90) puts the pod 500 units above the window, at right angles to its
  // view.
  void PodAt(double distance, double degrees) {
    const double wx = Real(window_, bv::x), wy = Real(window_, bv::y);
    On(pod_->id, bv::x) = wx + distance * std::cos(degrees * 3.14159265358979323846 / 180);
    On(pod_->id, bv::y) = wy - distance * std::sin(degrees * 3.14159265358979323846 / 180);
  }
  void Step() { RunEvent(window_, 3, 0); }
  // The ship (which has no turret to fire from) has taken the pod as its target.
  bool Fired() { return On(ship_->id, iv::Target).Real() == pod_->id; }
  CInstance *bridge_, *window_, *cone_, *pod_;
};


TEST_F(ModulesWindowTest, ANewWindowHasItsConeAndDefaults) {
  ASSERT_NE(cone_, nullptr);
  EXPECT_EQ(cone_->object_index, oVisionCone);
  EXPECT_EQ(Real(cone_, iv::MyModule), window_->id);
  EXPECT_NEAR(Real(window_, iv::ConeFactor), 1000.0 / 290, 1e-9);
  EXPECT_EQ(Real(window_, iv::BigRoom), 1);
  EXPECT_EQ(Real(window_, iv::Deactivatable), 0);
  EXPECT_EQ(Real(window_, iv::Enabled), 1);
  EXPECT_EQ(Real(window_, iv::MyWindow), oNoone);
  RunEvent(window_, 1, 0);
  EXPECT_TRUE(cone_->marked);
}

TEST_F(ModulesWindowTest, APodInViewForHalfASecondIsSpottedOnTheNextStep) {
  Global(gv::PlayerFactionIndex) = 0;  // the player flies for faction 0 here
  // Thirty steps of a sixtieth of a second fill the meter to exactly 0.5. The limit is acted on in
  // the step after it is reached, so the pod becomes the target on step 31 and not on step 30.
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_NEAR(Real(window_, iv::SecondsDetected), 0.5, 1e-9);
  EXPECT_FALSE(Fired());
  Step();
  EXPECT_TRUE(Fired());
}

TEST_F(ModulesWindowTest, TheMeterDrainsWhenThePodLeavesAndContinuesFromThere) {
  Global(gv::PlayerFactionIndex) = 0;  // the player flies for faction 0 here
  for (int i = 0; i < 24; ++i) Step();  // 0.4 seconds
  PodAt(500, 90);
  // The meter drains as fast as it fills: six steps take 0.1 from 0.4. The angry cone's alpha is
  // the share of the half second that is filled, 0.3 / 0.5 = 0.6.
  for (int i = 0; i < 6; ++i) Step();
  EXPECT_NEAR(Real(window_, iv::SecondsDetected), 0.3, 1e-9);
  EXPECT_NEAR(Real(cone_, iv::AngryConeAlpha), 0.6, 1e-9);
  PodAt(500, 0);
  // From 0.3 it takes twelve steps to reach 0.5 and a thirteenth to act on it. A meter that
  // started again from 0 would need 31, so this count proves the remainder was kept.
  for (int i = 0; i < 13; ++i) Step();
  EXPECT_TRUE(Fired());
}

TEST_F(ModulesWindowTest, WhatIsNeverSpotted) {
  WatchAchievements();
  Global(gv::PlayerFactionIndex) = 0;  // the player flies for faction 0 here
  // Each row differs in one value from the pod that is spotted: 0 degrees, 500 away, state 0,
  // ordinary pod, faction 2. That way a failure points at a single condition.
  const struct {
    const char* what;
    double degrees, distance, state, special, faction;
  } cases[] = {{"45 degrees off", 45, 500, 0, 0, 2},       {"out of range", 0, 1000, 0, 0, 2},
               {"docked to an airlock", 0, 500, 1, 0, 2}, {"a coldfire pod", 0, 500, 0, 1, 2},
               {"the player's own faction", 0, 500, 0, 0, 0}};
  for (const auto& c : cases) {
    // The meter is emptied for each case, but the ship's target is not, so a pod spotted in one
    // case would also show in the cases after it.
    On(window_->id, iv::SecondsDetected) = 0;
    PodAt(c.distance, c.degrees);
    On(pod_->id, iv::State) = c.state;
    On(pod_->id, iv::SpecialPodType) = c.special;
    On(ship_->id, iv::FactionIndex) = c.faction;
    // Forty steps are two thirds of a second, well past the 31 that spotting takes, so not being
    // spotted is no matter of too little time.
    for (int i = 0; i < 40; ++i) Step();
    EXPECT_FALSE(Fired()) << c.what;
    EXPECT_EQ(Real(window_, iv::SecondsDetected), 0) << c.what;
  }
  EXPECT_FALSE(Answered("UnlockAchievement").empty());
  On(pod_->id, iv::SpecialPodType) = 0;
  On(ship_->id, iv::FactionIndex) = 2;
  On(pod_->id, iv::State) = 0;
  // The edge of the view belongs to the outside: 45 degrees is not seen and 44.9 is. This also
  // shows that the setup can still spot a pod after the refused cases.
  PodAt(500, 44.9);
  for (int i = 0; i < 40; ++i) Step();
  EXPECT_TRUE(Fired());
}

TEST_F(ModulesWindowTest, InTheTutorialAPodInViewIsNeverSpottedAndTheConeHides) {
  Global(gv::PlayerFactionIndex) = 0;  // the player flies for faction 0 here
  SetTutorialStep(host_, kTutorialAboardStep);
  // The cone's normal alpha gets a value of its own, so that 0 while the pod is in view and 0.4
  // once it leaves can be told apart.
  On(cone_->id, iv::ConeAlpha) = 0.4;
  for (int i = 0; i < 40; ++i) Step();
  EXPECT_FALSE(Fired());
  EXPECT_EQ(Real(window_, iv::SecondsDetected), 0);
  EXPECT_EQ(Real(cone_, bv::image_alpha), 0);
  PodAt(500, 90);  // out of view: the normal cone shows
  Step();
  EXPECT_NEAR(Real(cone_, bv::image_alpha), 0.4, 1e-6);
}

TEST_F(ModulesWindowTest, ABurstWaitsForTheGameToRunAndBlindsTheWindowForGood) {
  BurstWatch bursts;
  On(window_->id, iv::WindowSpriteBroken) = sWhiteCross;
  On(window_->id, iv::Burst) = 1;
  // With time stopped the step leaves the burst flag set, so the burst is put off and not lost.
  // The next step with time running clears the flag, swaps the sprite and makes a single effect.
  Global(gv::TimeScale) = 0;
  Step();
  EXPECT_EQ(Real(window_, iv::Burst), 1);
  Global(gv::TimeScale) = 1;
  Step();
  EXPECT_EQ(Real(window_, iv::Burst), 0);
  EXPECT_EQ(Real(window_, iv::Enabled), 0);
  EXPECT_EQ(Real(window_, iv::WindowSprite), sWhiteCross);
  ASSERT_EQ(bursts.Made().size(), 1u);
  EXPECT_EQ(bursts.Made()[0].effect, 21);
  // The burst step only switches the window off. Its cone is hidden by the following step, which
  // finds the window disabled.
  Step();
  EXPECT_EQ(Real(cone_, bv::visible), 0);
}

// Puts a heat sensor on a hostile ship, faction 2 against the player's 0, with the pod in
// existence, so that the sensor is active from its first step. The detection tests set the signal
// and the detected object by hand, as no heat circle runs here.
class ModulesSensorTest : public ModulesObjectsTest {
 protected:
  ModulesSensorTest() {
    Global(gv::PlayerFactionIndex) = 0;  // the player flies for faction 0 here
    On(ship_->id, iv::FactionIndex) = 2;
    On(ship_->id, iv::Name) = "Hauler";
    On(ship_->id, iv::InteriorRevealed) = 1;
    On(ship_->id, iv::IconAlpha) = 0;
    sensor_ = Module(ship_, oSensorModule, 0, 0);
    radius_ = InstanceTable_Lookup(static_cast<int32_t>(On(sensor_->id, iv::MyRadius).Int()));
    pod_ = Make(oPlayerShip);
    Global(gv::PlayerShip) = pod_->id;
    On(pod_->id, iv::Name) = "Pod";
  }
  void Step() { RunEvent(sensor_, 3, 0); }
  CInstance *sensor_, *radius_, *pod_;
};

TEST_F(ModulesSensorTest, ItOwnsAHeatRadiusAndAHandle) {
  ASSERT_NE(radius_, nullptr);
  EXPECT_EQ(radius_->object_index, oHeatRadius);
  EXPECT_EQ(Real(radius_, iv::MyOwner), sensor_->id);
  EXPECT_EQ(On(HandleOf(sensor_)->id, iv::InteriorTip).Text(), "Heat Sensor");
  EXPECT_EQ(Real(HandleOf(sensor_), iv::Radius), 80);
  CInstance* handle = HandleOf(sensor_);
  RunEvent(sensor_, 1, 0);
  EXPECT_TRUE(radius_->marked);
  EXPECT_TRUE(handle->marked);
}

TEST_F(ModulesSensorTest, ActiveOnlyWhenOnAliveHostileAndThePodExists) {
  On(sensor_->id, iv::SensorRoomSpriteOn) = sWhiteCross;
  On(sensor_->id, iv::SensorRoomSpriteOff) = sNull;
  Step();
  EXPECT_EQ(Real(radius_, iv::Enabled), 1);
  EXPECT_EQ(Real(sensor_, iv::SensorRoomSprite), sWhiteCross);
  const struct {
    const char* what;
    double manned, dead, faction;
  } cases[] = {{"switched off", 0.9, 0, 2}, {"dead ship", 1, 1, 2}, {"player's faction", 1, 0, 0}};
  // Each row breaks one of the working values: manned 1, dead 0, faction 2. Manned at 0.9 already
  // counts as switched off, so the sensor needs more than a partial value.
  for (const auto& c : cases) {
    On(sensor_->id, iv::Manned) = c.manned;
    On(ship_->id, iv::Dead) = c.dead;
    On(ship_->id, iv::FactionIndex) = c.faction;
    Step();
    EXPECT_EQ(Real(radius_, iv::Enabled), 0) << c.what;
    EXPECT_EQ(Real(sensor_, iv::SensorRoomSprite), sNull) << c.what;
  }
}

TEST_F(ModulesSensorTest, ADetectedPodIsFiredAtOnceAndTheSignalCleared) {
  CInstance* turret = Module(ship_, oTurretModule, 1, 0);
  On(pod_->id, iv::TargetingMissile) = oNoone;
  On(sensor_->id, iv::DetectedSignal) = 1;
  On(sensor_->id, iv::DetectedObject) = pod_->id;
  Step();
  // The pod is the ship's target, and its turret fired one missile at it.
  EXPECT_EQ(Real(ship_, iv::Target), pod_->id);
  const Value missile = On(turret->id, iv::MyMissile);
  // Script truth values are numbers, and anything above one half counts as true.
  ASSERT_TRUE(Exists(missile) > 0.5);
  EXPECT_EQ(On(missile, iv::Target).Real(), pod_->id);
  EXPECT_EQ(Real(sensor_, iv::DetectedSignal), 0);
  // A second signal while the first missile is out creates no new one, yet the signal is still
  // cleared, so it cannot pile up or act again on a later step.
  On(sensor_->id, iv::DetectedSignal) = 1;
  Step();
  EXPECT_EQ(On(turret->id, iv::MyMissile).Real(), missile.Real());
  EXPECT_EQ(Real(sensor_, iv::DetectedSignal), 0);
}

TEST_F(ModulesSensorTest, ADetectedShipBecomesTheTargetOnlyWithoutALiveOne) {
  CInstance* other = Ship(9000, 9000);
  On(sensor_->id, iv::DetectedSignal) = 1;
  On(sensor_->id, iv::DetectedObject) = other->id;
  Step();
  ASSERT_EQ(Real(ship_, iv::Target), other->id);
  // The pod exists, so it is a live target that the newly detected ship must not replace.
  On(ship_->id, iv::Target) = pod_->id;
  On(sensor_->id, iv::DetectedSignal) = 1;
  Step();
  EXPECT_EQ(Real(ship_, iv::Target), pod_->id);
}

TEST_F(ModulesSensorTest, TheCircleShowsOnlyFromOutsideOrAsAnIcon) {
  On(ship_->id, iv::ExteriorAlpha) = 0;
  On(ship_->id, iv::IconAlpha) = 0;
  Step();
  EXPECT_EQ(Real(radius_, bv::visible), 0);
  // The exterior stays hidden, so the circle can only get its visibility and its alpha of 0.5 from
  // the icon.
  On(ship_->id, iv::IconAlpha) = 0.5;
  Step();
  EXPECT_EQ(Real(radius_, bv::visible), 1);
  EXPECT_NEAR(Real(radius_, bv::image_alpha), 0.5, 1e-6);
}

// The sensor's hull sprite is drawn at its ship's exterior alpha, and not at all once the hull has
// faded out: a hull at no alpha asks the device for nothing of it.
TEST_F(ModulesSensorTest, TheHullSpriteIsDrawnOnlyWhileTheExteriorShows) {
  On(ship_->id, iv::InteriorRevealed) = 0;
  On(sensor_->id, iv::ModuleSprite) = sWhiteCross;
  const std::string sprite = std::to_string(static_cast<int>(sWhiteCross));
  for (double alpha : {0.0, 0.25, 1.0}) {
    On(ship_->id, iv::ExteriorAlpha) = alpha;
    DeviceCalls().clear();
    RunEvent(sensor_, 8, 0);
    size_t hull = 0;
    for (const CameraCall& call : DeviceCalls("draw_sprite_ext")) {
      // Other sprites may be drawn in the same event, so only calls for the hull sprite are
      // counted. The alpha is the last argument, and 0.25 and 1 are exact in binary, which lets it
      // be compared for equality after its trip through text.
      if (call.args.empty() || call.args[0] != sprite) continue;
      ++hull;
      EXPECT_EQ(std::stod(call.args.back()), alpha);
    }
    EXPECT_EQ(hull, alpha > 0 ? 1u : 0u) << alpha;
  }
}

TEST_F(ModulesObjectsTest, ADestroyedTurretFreesTheModuleItClaimed) {
  CInstance* turret = Module(ship_, oTurretModule, 0, 0);
  EXPECT_EQ(Real(turret, iv::Manned), 1);
  EXPECT_EQ(On(HandleOf(turret)->id, iv::UseTip).Text(), "Control this turret");
  // Its aim starts at rest.
  EXPECT_EQ(Real(turret, iv::ModuleTarget), oNoone);
  EXPECT_EQ(Real(turret, iv::SecondsUntilFiring), 0);
  EXPECT_EQ(Real(turret, iv::Heading), 0);
  // The set belongs to the ship and holds the modules its turrets have claimed. A turret that goes
  // without taking its claim out would leave that module marked as taken.
  const Value set = Run(qsl_Script_CreateSet);
  On(ship_->id, iv::TargetModuleSet) = set;
  CInstance* claimed = Make(oStandardModule);
  Run(qsl_Script_SetAdd, {set, claimed->id});
  On(turret->id, iv::ModuleTarget) = claimed->id;
  RunEvent(turret, 1, 0);
  EXPECT_EQ(Run(qsl_Script_SetContains, {set, claimed->id}).Real(), 0);
  EXPECT_EQ(Real(turret, iv::ModuleTarget), oNoone);
  // A set already gone is left alone.
  CInstance* second = Module(ship_, oTurretModule, 0, 1);
  On(second->id, iv::ModuleTarget) = claimed->id;
  // The ship still holds the number of the destroyed set, and the second turret still has a claim.
  // Its destroy event must check that the set exists before touching it, then clear its own target
  // as usual.
  Run(qsl_Script_DestroySet, {set});
  RunEvent(second, 1, 0);
  EXPECT_EQ(Real(second, iv::ModuleTarget), oNoone);
  EXPECT_FALSE(AnyReport());
}

TEST_F(ModulesObjectsTest, ATurretHandsItsShipsTargetToTheTurretBehaviour) {
  CInstance* turret = Module(ship_, oTurretModule, 0, 0);
  On(turret->id, iv::AimingTime) = 6;  // generation hands each turret its ship's aiming time
  // A target that is gone: the turret sweeps around the ship's turret rest heading.
  On(ship_->id, iv::Target) = 77;
  On(ship_->id, iv::MyImageAngle) = 30;
  On(ship_->id, iv::AngleOffset) = 315;
  On(ship_->id, iv::TargetModuleSet) = Run(qsl_Script_CreateSet);
  On(turret->id, iv::SecondsUntilFiring) = 1;
  RunEvent(turret, 3, 0);
  // The module's step and the behaviour both count the shot down.
  EXPECT_NEAR(Real(turret, iv::SecondsUntilFiring), 1 - 2.0 / 60, 1e-9);
  EXPECT_EQ(Real(turret, iv::DesiredHeading), 315);
  EXPECT_EQ(Real(turret, iv::ModuleTarget), oNoone);
  // The ship's target a ship of its own: the turret aims at one of its modules.
  CInstance* enemy = Ship(3000, 1000);
  CInstance* module = Module(enemy, oStandardModule, 0, 0);
  On(enemy->id, iv::Generated) = 1;
  On(enemy->id, iv::Station) = 0;
  // With a single module in the enemy's list, the turret's choice can only be that one, however it
  // picks. The choice must also be entered in the ship's set, which is the claim the destroy event
  // later takes back.
  On(enemy->id, iv::ModuleCount) = 1;
  On(enemy->id, iv::ModuleList)[0.0] = module->id;
  On(ship_->id, iv::Target) = enemy->id;
  RunEvent(turret, 3, 0);
  EXPECT_EQ(Real(turret, iv::ModuleTarget), module->id);
  EXPECT_EQ(Run(qsl_Script_SetContains, {On(ship_->id, iv::TargetModuleSet), module->id}).Real(), 1);
}

// Sets a ship at rest with thrust pointing to 90 degrees, up the screen, so that thrust shows as a
// negative y speed. Autopilot is off, which leaves the manned bridge as the reason thrust is
// allowed.
class ModulesThrusterTest : public ModulesObjectsTest {
 protected:
  ModulesThrusterTest() {
    bridge_ = Module(ship_, oBridgeModule, 1, 1);
    On(ship_->id, iv::Bridge) = bridge_->id;
    On(ship_->id, iv::Autopilot) = 0;
    On(ship_->id, iv::ThrustDirection) = 90;
    On(ship_->id, iv::xSpeed) = 0;
    On(ship_->id, iv::ySpeed) = 0;
    On(ship_->id, iv::ThrustVolume) = 0;
    Global(gv::ParticleTrails) = 1;
    thruster_ = Module(ship_, oThrusterModule, 0, 1);
  }
  // One step, the thruster's exhaust trail already at `level`: a thrust level asked for within a
  // step's change of the trail's strength is taken as it is, so the trail then reads what the
  // thruster asked for when that was `level`, and something else when it was not.
  double StepAt(double level) {
    On(Trail(), iv::CurrentStrength) = level;
    RunEvent(thruster_, 3, 0);
    return On(Trail(), iv::CurrentStrength).Real();
  }
  Value Trail() { return On(thruster_->id, iv::MyTrail); }
  CInstance *bridge_, *thruster_;
};

TEST_F(ModulesThrusterTest, ItGivesItsShareUpToWhatOneThrusterGivesInTheStep) {
  EXPECT_EQ(Real(thruster_, iv::MaxThrust), 3600);
  // The limit of 3600 a second is 60 for one step. A share of 30 is half of that, so the trail
  // level is 0.5 and the speed goes to -30. A share of 1000 is cut to 60, which gives level 1 and
  // -30 - 60 = -90.
  On(ship_->id, iv::ThrustPerThruster) = 30;
  EXPECT_NEAR(StepAt(0.5), 0.5, 1e-9);
  EXPECT_NEAR(Real(ship_, iv::ySpeed), -30, 1e-9);
  EXPECT_NEAR(Real(ship_, iv::ThrustVolume), 0.5, 1e-9);
  On(ship_->id, iv::ThrustPerThruster) = 1000;
  EXPECT_NEAR(StepAt(1), 1, 1e-9);
  EXPECT_NEAR(Real(ship_, iv::ySpeed), -90, 1e-9);
}

TEST_F(ModulesThrusterTest, NoThrustWithoutAFlownBridgeOrTime) {
  On(ship_->id, iv::ThrustPerThruster) = 30;
  On(bridge_->id, iv::Manned) = 0;
  EXPECT_EQ(StepAt(0), 0);
  EXPECT_EQ(Real(thruster_, iv::Thrust), 0);
  // Autopilot makes up for the empty bridge, so in this second step only the stopped time prevents
  // thrust. In the third, time runs again and it is the ship having no bridge at all.
  On(ship_->id, iv::Autopilot) = 1;
  Global(gv::TimeScale) = 0;
  EXPECT_EQ(StepAt(0), 0);
  EXPECT_EQ(Real(thruster_, iv::Thrust), 0);
  EXPECT_EQ(Real(thruster_, iv::xThrust), 0);
  On(ship_->id, iv::Bridge) = oNoone;
  Global(gv::TimeScale) = 1;
  StepAt(0);
  EXPECT_EQ(Real(ship_, iv::ySpeed), 0);
}

TEST_F(ModulesObjectsTest, TheSectorTemplates) {
  // The object names give the short side first: 1x3 means a long side of 3 and a short side of 1,
  // and 2x3 means 3 and 2.
  const struct {
    int32_t object;
    double longSide, shortSide;
    const char* interior;
    double moduleType, angle;
  } cases[] = {
      {oSector1x1Bridge, 1, 1, "Room", oBridgeModule, 0},
      {oSector1x1Corridor, 1, 1, "Corridor", oStandardModule, 0},
      {oSector1x1HeatSensor, 1, 1, "Room", oSensorModule, 0},
      {oSector1x1PracticeTerminal, 1, 1, "Room", oPracticeTerminalModule, 0},
      {oSector1x1Thruster, 1, 1, "Room", oThrusterModule, 0},
      {oSector1x1Turret, 1, 1, "Room", oTurretModule, 0},
      {oSector1x1Window, 1, 1, "Room", oWindowModule, 0},
      {oSector1x1Window270, 1, 1, "Room", oWindowModule, 270},
      {oSector1x1Window90, 1, 1, "Room", oWindowModule, 90},
      {oSector1x3Corridor, 3, 1, "Corridor", oStandardModule, 0},
      {oSector1x3Room, 3, 1, "Big Room", oStandardModule, 0},
      {oSector1x3Turrets, 3, 1, "Big Room", oTurretModule, 0},
      {oSector2x3Room, 3, 2, "Big Room", oStandardModule, 0},
      {oSector3x3Freight, 3, 3, "Big Room", oStandardModule, 0},
  };
  for (const auto& c : cases) {
    CInstance* s = Make(c.object);
    // The defaults every sector starts from, as its set-up gives them.
    On(s->id, iv::ModuleType) = oStandardModule;
    On(s->id, iv::MyImageAngle) = 0;
    On(s->id, iv::InteriorType) = "Corridor";
    // The create event runs after the defaults are written, because a template changes only what
    // differs from them. Running it first would let the defaults overwrite the template's own
    // module type, angle and interior.
    RunEvent(s, 0, 0);
    EXPECT_EQ(Real(s, iv::PrecedingSectorCount), -1) << c.object;  // the common sector set-up ran
    EXPECT_EQ(Real(s, iv::LongSide), c.longSide) << c.object;
    EXPECT_EQ(Real(s, iv::ShortSide), c.shortSide) << c.object;
    EXPECT_EQ(On(s->id, iv::InteriorType).Text(), c.interior) << c.object;
    EXPECT_EQ(Real(s, iv::ModuleType), c.moduleType) << c.object;
    EXPECT_EQ(Real(s, iv::MyImageAngle), c.angle) << c.object;
  }
  CInstance* cell = Create(oSector1x1Cell);
  EXPECT_EQ(On(cell->id, iv::DecoType).Text(), "Brig");
  CInstance* office = Create(oSector1x1Office);
  EXPECT_EQ(On(office->id, iv::DecoType).Text(), "Security Office");
  CInstance* freight = Create(oSector3x3Freight);
  EXPECT_EQ(On(freight->id, iv::SpecialDecoType).Text(), "Big");
  EXPECT_EQ(Real(freight, iv::SpecialModuleForeInset), 1);
  EXPECT_EQ(Real(freight, iv::SpecialModuleStarboardInset), 1);
  CInstance* debug = Create(oSectorDebug);
  EXPECT_EQ(Real(debug, iv::PrecedingSectorCount), -1);  // the common sector set-up ran
  EXPECT_EQ(Real(debug, iv::Security), 0);
  EXPECT_TRUE(Value(On(debug->id, iv::LongSide)).IsUndefined());  // no size of its own
}

TEST_F(ModulesObjectsTest, GridCellIndex) {
  On(ship_->id, iv::ModulesLong) = 12;
  On(ship_->id, iv::ModulesWide) = 7;
  On(ship_->id, iv::ModuleLength) = 100;
  On(ship_->id, iv::ModuleWidth) = 100;
  // The index is row * 7 + column, so (11, 6) gives 83, the last cell. Column 7 must be refused on
  // its own, or (0, 7) would give 7, the cell (1, 0). Bounds are compared with the scripts'
  // tolerance: a row just under 0 passes as 0 and a row just under 12 is refused as 12. Fractions
  // are not rounded: row 2.5 gives 18.5.
  const struct {
    double row, column, index;
  } cells[] = {{0, 0, 0},   {0, 6, 6},   {1, 0, 7},    {11, 6, 83},          {12, 0, -1},
               {0, 7, -1},  {-1, 3, -1}, {3, -1, -1},  {-0.00000000001, 0, -0.00000000001 * 7},
               {12 - 0.00000000001, 0, -1}, {2.5, 1, 2.5 * 7 + 1}};
  for (const auto& c : cells)
    EXPECT_NEAR(Run(qsl_Script_GridPositionToIndex, {c.row, c.column}, ship_).Real(), c.index, 1e-12)
        << c.row << ", " << c.column;
  // Positions are rounded down, not towards zero: -0.1 gives -1, which the index script then
  // refuses. Cutting off the fraction would give 0 and place a point outside the ship in its first
  // row.
  const struct {
    double at, cell;
  } fores[] = {{0, 0}, {99.9, 0}, {100, 1}, {-0.1, -1}};
  for (const auto& f : fores) {
    EXPECT_EQ(Run(qsl_Script_GetGridForeIndex, {f.at}, ship_).Real(), f.cell) << f.at;
    EXPECT_EQ(Run(qsl_Script_GetGridStarboardIndex, {f.at}, ship_).Real(), f.cell) << f.at;
  }
  // The contents grid's own way to a point's cell gives what the three scripts give, inside the
  // grid and out of it on every side.
  const ShipGridShape shape{100, 100, 12, 7};
  const std::pair<double, double> points[] = {{0, 0},     {150, 250}, {1199.9, 699.9}, {1200, 10}, {10, 700},
                                              {-0.1, 10}, {10, -0.1}, {550, 0},        {0, 650}};
  for (const auto& [fore, starboard] : points) {
    // The three scripts run in a chain and give the expected value: (150, 250) is row 1, column 2
    // and so cell 9, while 1200 along the ship is row 12 and gives -1. The direct function has to
    // match on both kinds of point.
    const Value row = Run(qsl_Script_GetGridForeIndex, {fore}, ship_);
    const Value column = Run(qsl_Script_GetGridStarboardIndex, {starboard}, ship_);
    const double byScripts = Run(qsl_Script_GridPositionToIndex, {row, column}, ship_).Real();
    EXPECT_EQ(GridCellOfShipwisePoint(shape, fore, starboard).Real(), byScripts) << fore << ", " << starboard;
  }
}

}  // namespace
