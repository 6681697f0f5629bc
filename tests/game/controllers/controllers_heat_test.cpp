// A station's heat sensor: what it detects, how it glows and fades; and the ship spawner's events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game_fixture.h"

using game::Value;
using namespace game;

namespace {


// Runs a heat circle's Create and Step scripts by hand beside a station at (1000, 1000) and checks
// what the circle writes to itself and to that station. Place, depth, alpha and HeatProgress are
// read from the circle, while a detection lands on its owner as DetectedSignal and DetectedObject.
// The constructor runs Create before it sets MyOwner and FactionIndex, since Create resets both.
// The step count moves only where a test writes the oTime instance's Step, and that count decides
// when other ships are looked for.
class ControllersHeatTest : public GameTest {
 protected:
  ControllersHeatTest() {
    // The depths must be in place before Create runs below, because Create copies ShipOverlayDepth
    // into the circle's own depth.
    Global(gv::ShipOverlayDepth) = -10;
    Global(gv::ShipHUDDepth) = -20;
    Global(gv::PlayerShip) = oNoone;
    time_ = Make(oTime);
    On(time_->id, iv::Step) = 0;
    station_ = Make(oStation, 1000, 1000);
    circle_ = Make(oHeatRadius);
    Run(qsl_Object_oHeatRadius_Create_0, {}, circle_);
    On(circle_->id, iv::MyOwner) = station_->id;
    On(circle_->id, iv::FactionIndex) = 2;
  }
  // The ship passes the sensor's conditions as it stands: built, no station, not dead, and of
  // faction 3 against the circle's 2. A test then changes a single field to rule a ship out.
  CInstance* RivalShip(double x, double y, double radius) {
    CInstance* ship = Make(oShip, static_cast<float>(x), static_cast<float>(y));
    On(ship->id, iv::Generated) = 1;
    On(ship->id, iv::Station) = 0;
    On(ship->id, iv::FactionIndex) = 3;
    On(ship->id, iv::Dead) = 0;
    On(ship->id, iv::Radius) = radius;
    return ship;
  }
  // A step on which the sensor's tenth-of-a-second look at other ships falls.
  void StepOnItsTenth() {
    // At 60 steps a second a tenth is 6 steps, and the circle's id shifts which of the 6 it falls
    // on, so they are tried in turn until the script agrees. The loop leaves that step on the
    // clock for the call below.
    for (int step = 0; step < 6; ++step) {
      On(time_->id, iv::Step) = step;
      if (Run(qsl_Script_RealSecondsHavePassedWithOffset, {0.1, circle_->id}) > 0.5) break;
    }
    Step();
  }
  void Step() { Run(qsl_Object_oHeatRadius_Step_0, {}, circle_); }
  double Get(CInstance* in, InstanceSlot slot) { return On(in->id, slot).Real(); }
  double Get(CInstance* in, BuiltinVar var) { return On(in->id, var).Real(); }
  CInstance *time_, *station_, *circle_;
};

TEST_F(ControllersHeatTest, CreatedEnabledAndCold) {
  EXPECT_EQ(Get(circle_, bv::depth), -10);
  EXPECT_EQ(Get(circle_, iv::HeatSensorRange), 3000);
  EXPECT_EQ(Get(circle_, iv::HeatProgress), 0);
  EXPECT_EQ(Get(circle_, iv::Enabled), 1);
  EXPECT_EQ(Get(circle_, iv::MaxAlpha), 1);
  On(circle_->id, iv::FactionIndex) = -1;
  // A second circle is needed here because the fixture has already overwritten the first one's
  // faction and owner.
  CInstance* fresh = Make(oHeatRadius);
  Run(qsl_Object_oHeatRadius_Create_0, {}, fresh);
  EXPECT_EQ(Get(fresh, iv::FactionIndex), -1);
  EXPECT_EQ(Get(fresh, iv::MyOwner), oNoone);
}

TEST_F(ControllersHeatTest, ItFollowsItsStationAndUsesTheHigherDepthWhileShowingTheInterior) {
  On(station_->id, bv::x) = 2500;
  On(circle_->id, iv::ShowInterior) = true;
  Step();
  EXPECT_EQ(Get(circle_, bv::x), 2500);
  EXPECT_EQ(Get(circle_, bv::y), 1000);
  EXPECT_EQ(Get(circle_, bv::depth), -20);
  EXPECT_EQ(Get(circle_, bv::visible), 1);
}

TEST_F(ControllersHeatTest, TheFirstRivalShipTouchingTheRangeIsDetected) {
  RivalShip(1000 + 3000 + 50, 1000, 40);             // its hull is 10 short
  // The centre is 3030 away and the radius is 40, so the hull reaches in to 2990, inside the range
  // of 3000.
  CInstance* touching = RivalShip(1000, 1000 - 3030, 40);
  // The three ships that must be passed over are made after the touching one. The loop visits
  // later instances first, so a missing condition would report one of them instead.
  CInstance* friendly = RivalShip(1000, 1000, 100);
  On(friendly->id, iv::FactionIndex) = 2;
  CInstance* station = RivalShip(1100, 1000, 100);
  On(station->id, iv::Station) = 1;
  CInstance* unbuilt = RivalShip(900, 1000, 100);
  On(unbuilt->id, iv::Generated) = 0;
  StepOnItsTenth();
  EXPECT_EQ(Get(station_, iv::DetectedSignal), 1);
  EXPECT_EQ(Get(station_, iv::DetectedObject), touching->id);
}

TEST_F(ControllersHeatTest, OtherShipsAreLookedForOnlyOnTheTenths) {
  RivalShip(1000, 1500, 40);
  On(station_->id, iv::DetectedSignal) = 0;
  int looked = 0;
  // Six steps in a row cover one whole tenth of a second, so exactly one of them must look,
  // whatever the circle's id.
  for (int step = 0; step < 6; ++step) {
    On(time_->id, iv::Step) = step;
    // Cleared before each step, or one detection would be counted again on the steps after it.
    On(station_->id, iv::DetectedSignal) = 0;
    Step();
    looked += Get(station_, iv::DetectedSignal) > 0.5;
  }
  EXPECT_EQ(looked, 1);
}

TEST_F(ControllersHeatTest, TwoShipsInRangeReportOnlyTheFirstInTheRunnersOrder) {
  RivalShip(1000, 1500, 40);
  CInstance* later = RivalShip(1000, 500, 40);  // a with-loop visits the instance listed last first
  StepOnItsTenth();
  EXPECT_EQ(Get(station_, iv::DetectedObject), later->id);
}

TEST_F(ControllersHeatTest, ADisabledCircleFadesOverAGameSecondAndDetectsNothing) {
  RivalShip(1000, 1500, 40);
  On(circle_->id, iv::Enabled) = false;
  On(circle_->id, bv::image_alpha) = 1;
  // Thirty steps are half a second, which takes the alpha from 1 to 0.5. The clock advances too,
  // so the steps on which an enabled circle would find the ship are among them.
  for (int step = 0; step < 30; ++step) {
    On(time_->id, iv::Step) = step;
    Step();
  }
  EXPECT_NEAR(Get(circle_, bv::image_alpha), 0.5, 1e-6);
  EXPECT_EQ(Get(circle_, bv::visible), 1);
  // Thirty more steps would use up the remaining half; one extra leaves room for rounding before
  // the circle must be invisible.
  for (int step = 0; step < 31; ++step) Step();
  EXPECT_LT(Get(circle_, bv::image_alpha), 1e-6);
  EXPECT_EQ(Get(circle_, bv::visible), 0);
  EXPECT_NE(Get(station_, iv::DetectedSignal), 1);
}

TEST_F(ControllersHeatTest, TheGlowSnapsToItsTargetWithoutOvershooting) {
  // HeatProgress moves by 10/60, about 0.167, a step. From 0.1 a full change would pass 0, so it
  // lands on 0 exactly; from 0.5 it only falls to about 0.333.
  On(circle_->id, iv::HeatProgress) = 0.1;
  Step();
  EXPECT_EQ(Get(circle_, iv::HeatProgress), 0);  // within one step's change of 0
  On(circle_->id, iv::HeatProgress) = 0.5;
  Step();
  EXPECT_NEAR(Get(circle_, iv::HeatProgress), 0.5 - 10.0 / 60, 1e-12);
}

TEST_F(ControllersHeatTest, ThePlayerAboardARivalShipHeatsItUp) {
  // The ship is far outside the range of 3000, so the heat can come only from the player being
  // aboard it, not from a detection.
  const Value rival = RivalShip(90000, 90000, 40)->id;
  CInstance* player = Make(oPlayer);
  On(player->id, iv::Parent) = rival;
  Global(gv::Player) = player->id;
  Step();
  EXPECT_NEAR(Get(circle_, iv::HeatProgress), 10.0 / 60, 1e-12);
  // Six steps in all are enough to reach 1; thirteen show that the value is held there.
  for (int i = 0; i < 12; ++i) Step();
  EXPECT_EQ(Get(circle_, iv::HeatProgress), 1);  // the full heat, and no more
  On(rival, iv::FactionIndex) = 2;  // aboard a ship of the circle's own faction
  // Set back to 0 because from 1 the glow would need six steps to cool, and a single step could
  // not tell cooling from heating.
  On(circle_->id, iv::HeatProgress) = 0;
  Step();
  EXPECT_EQ(Get(circle_, iv::HeatProgress), 0);
}

TEST_F(ControllersHeatTest, APodOnHotThrustersGivesItselfAwayAndIsDetectedInRange) {
  // The station belongs to a faction other than the player's.
  Global(gv::PlayerFactionIndex) = 4;
  // Whether the pod counts as hostile is decided by the station's faction against
  // PlayerFactionIndex, here 2 against 4.
  On(station_->id, iv::FactionIndex) = 2;
  CInstance* pod = Make(oPlayerShip, 90000, 1000);
  Global(gv::PlayerShip) = pod->id;
  On(pod->id, iv::State) = 0;  // flying
  On(pod->id, iv::Thrust) = 1;
  On(pod->id, iv::ColdfireThrust) = 0;
  On(station_->id, iv::DetectedSignal) = 0;
  Step();
  EXPECT_NEAR(Get(circle_, iv::HeatProgress), 10.0 / 60, 1e-12);  // hot, wherever it is
  EXPECT_EQ(Get(station_, iv::DetectedSignal), 0);
  // The pod is now 2500 from the station instead of 89000, so the same hot thrust is also a
  // detection.
  On(pod->id, bv::x) = 3500;
  Step();
  EXPECT_EQ(Get(station_, iv::DetectedSignal), 1);
  EXPECT_EQ(Get(station_, iv::DetectedObject), pod->id);
  // Its glow rises to the full heat and stays there.
  for (int i = 0; i < 12; ++i) Step();
  EXPECT_EQ(Get(circle_, iv::HeatProgress), 1);

  // Cold fire, a docked pod or a friendly station: cold, and nothing detected from the pod.
  const struct {
    const char* what;
    double podState;  // 2: docked at a station
    double coldfire;
    double stationFaction;  // 4: the player's own, a friendly station
  } cold[] = {{"cold fire", 0, 1, 2}, {"docked at a station", 2, 0, 2}, {"friendly station", 0, 0, 4}};
  // The pod stays at 3500 with its thrust on, so it would be hot and in range but for the one
  // condition that each row changes. All three fields are written each time, so nothing carries
  // over from the row before.
  for (const auto& c : cold) {
    On(pod->id, iv::State) = c.podState;
    On(station_->id, iv::FactionIndex) = c.stationFaction;
    On(pod->id, iv::ColdfireThrust) = c.coldfire;
    On(circle_->id, iv::HeatProgress) = 0;
    On(station_->id, iv::DetectedSignal) = 0;
    Step();
    EXPECT_EQ(Get(circle_, iv::HeatProgress), 0) << c.what;
    EXPECT_EQ(Get(station_, iv::DetectedSignal), 0) << c.what;
  }
}

// Every field the creation gives, each read as a number: a field left unset reads as none.
TEST_F(ControllersHeatTest, ANewCircleHoldsEveryFieldItsCreationGives) {
  CInstance* fresh = Make(oHeatRadius);
  Run(qsl_Object_oHeatRadius_Create_0, {}, fresh);
  const struct {
    InstanceSlot slot;
    double value;
  } fields[] = {
      {iv::HeatSensorRange, 3000}, {iv::HeatProgress, 0}, {iv::MyOwner, oNoone}, {iv::ShowInterior, 0},
      {iv::Enabled, 1},            {iv::MaxAlpha, 1},     {iv::FactionIndex, -1}, {iv::SensorScale, 0},
  };
  for (const auto& f : fields) {
    const Value v = On(fresh->id, f.slot);
    EXPECT_TRUE(v.IsNumber()) << "slot " << static_cast<int>(f.slot);
    EXPECT_EQ(v.Real(), f.value) << "slot " << static_cast<int>(f.slot);
  }
  // Kept out of the table because only its being a number is checked, not which number.
  EXPECT_TRUE(Value(On(fresh->id, iv::ColdSpriteWidth)).IsNumber());
  EXPECT_EQ(Get(fresh, bv::depth), -10);
}

}  // namespace
