// The seated player's input on a whole generated ship: flying it from the bridge toward the cursor
// or letting it coast, setting course for a station or the faction's stronghold, the automatic
// docking inside a station's radius, volleys from the bridge and a turret's own aim and fire, door
// hacking from a door computer, delivering from the navigation computer, and riding the pod.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/flight_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/player/player_controls_fixture.h"
#include "game/support/sound_record.h"
#include "game/script/script.h"
#include "object/instance.h"

using namespace game;

namespace {

constexpr int32_t kSpace = 32, kSetCourseKey = 67;

// Puts the built-in instance count behind a script, so that Count can call it through Run like the
// game's own scripts.
GAME_SCRIPT(TestPilotingCount) { return instance_number(Arg(0)); }

// Seats the player's character at one console after another and runs a single control step for
// each case. The usual order is SeatAt, set the state, queue keys or buttons, Frame to take them
// over, note the tips and counts, then Control and the checks. Frame comes before the notes so
// that what it changes is not put down to Control.
class PilotingTest : public PlayerControlsTest {
 protected:
  PilotingTest() {
    // Several of the seats' tips are retired and share the no-tip entry: here each has an entry of
    // its own, so that what each gains can be told apart.
    const InstanceSlot keys[] = {iv::BridgeSeatTipIndex,   iv::BridgeControlTipIndex, iv::BridgeTurretsTipIndex,
                                 iv::TurretSeatTipIndex,   iv::TurretControlTipIndex, iv::DoorComputerTipIndex,
                                 iv::DoorComputerControlTipIndex};
    // Appends a zeroed entry per key and points the key at it. With TipCount at 12, entry 12 is
    // cleared, the count becomes 13 and the key holds 12; the index has to be read before the
    // count grows.
    for (InstanceSlot key : keys) {
      const Value index = On(tips_->id, iv::TipCount);
      On(tips_->id, iv::TipProgress)[index] = 0;
      On(tips_->id, iv::TipCount) = index + 1;
      On(tips_->id, key) = index;
    }
    alertBars_ = Make(oAlertBars);
    Run(qsl_Object_oAlertBars_Create_0, {}, alertBars_);
    CInstance* debug = Make(oDebug);
    Run(qsl_Object_oDebug_Create_0, {}, debug);
    // The tests tell some branches apart only by what the scripts log, so logging is on and the
    // channels they look for are listed. A check on another channel needs its name added here.
    Global(gv::LogToDisk) = true;
    for (const char* channel : {"StrongholdAutopilot", "NeedlessThrust", "CancelAutopilot", "FalseSaviour", "Ship Death"})
      Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), channel});
    Global(gv::PlayerFactionIndex) = 4;
    On(camera_->id, iv::CurrentZoom) = 1;
    ship = ship_->id;
    // A friendly station far off, the nearest one.
    home_ = StationAt(On(ship, bv::x).Real() + 50000, On(ship, bv::y).Real(), 4);
    // At 50000 units and with a radius of 3000, the station is too far off for the automatic
    // docking, which stays out of the way until a test moves home_ closer.
    Global(gv::HomeStation) = home_;
    On(ship, iv::MaxThrust) = 400;
    On(ship, iv::Secured) = 1;
    On(id_, iv::IsChallengeCharacter) = 0;
    // One frame settles the new objects before the records are emptied. The log position is taken
    // last, so lines written during the set-up don't show up in a test's first NewLines.
    Frame();
    Forget();
    sounds_.Clear();
    seen_ = Global(gv::LogLineCount).Int();
  }

  // A station of the faction at a room point, listed in the galaxy.
  Value StationAt(double x, double y, int faction) {
    CInstance* station = Spawn(oStation, x, y);
    On(station->id, iv::FactionIndex) = faction;
    // The docking test sets its distances, 2999 and 3000, against this radius.
    On(station->id, iv::Radius) = 3000;
    Value count = On(oGalaxy, iv::StationCount);
    // A galaxy that has no count yet starts from 0. The first station then goes to index 0 and the
    // count becomes 1, so the count is also the next free index.
    if (!count.IsNumber()) count = 0;
    On(oGalaxy, iv::Stations)[count] = station->id;
    On(oGalaxy, iv::StationCount) = count + 1;
    return station->id;
  }

  // The first thing of the object aboard the ship, module or member.
  Value Aboard(int32_t object) {
    // Modules are searched before members. When neither list has the object the result is oNoone,
    // which callers must check before they seat anyone there.
    for (const Value& m : Modules(ship_))
      if (ObjectOf(m) == object) return m;
    for (const Value& m : Members(ship_))
      if (ObjectOf(m) == object) return m;
    return oNoone;
  }

  // The character seated at the console in a later step of the state.
  void SeatAt(const Value& console) {
    // The console and its object type are set together, as the control step needs them to agree.
    // LeavingSeat is cleared because an earlier case may have left the character on his way out,
    // as the navigation computer does with an unsecured ship.
    On(id_, iv::Controlling) = console;
    On(id_, iv::ControllingType) = On(console, bv::object_index);
    On(id_, iv::LeavingSeat) = 0;
  }
  void Control() { Do(qsl_Script_ControlSomething); }

  // Every line logged on the channels above since the last call, as "[channel] text".
  std::vector<std::string> NewLines() {
    std::vector<std::string> lines;
    const int64_t count = Global(gv::LogLineCount).Int();
    for (int64_t i = seen_; i < count; ++i) {
      const std::string line = Global(gv::LogLines)[Value(i)].Text();
      // Drops whatever stands before the channel: "12 [Ship Death] text" is cut at the blank and
      // becomes "[Ship Death] text". A line without " [" is kept whole.
      const size_t at = line.find(" [");
      lines.push_back(at == std::string::npos ? line : line.substr(at + 1));
    }
    // Moving the mark on means that a line is handed out once. Tests use this to throw away older
    // lines, calling NewLines just before Control and ignoring the result.
    seen_ = count;
    return lines;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
  // The key's slot holds an index into TipProgress, so two keys sharing an index would show each
  // other's gains.
  double Tip(InstanceSlot key) { return On(tips_->id, iv::TipProgress)[On(tips_->id, key)].Real(); }
  double ShipGet(InstanceSlot slot) { return On(ship, slot).Real(); }
  int Count(int32_t object) { return static_cast<int>(Run(qsl_Script_TestPilotingCount, {object}).Real()); }

  // The id of ship_, for reading and writing variables through On; ship_ itself is passed to Run
  // as the instance a script runs on.
  Value ship;
  Value home_;
  SoundRecorder sounds_;
  CInstance* alertBars_ = nullptr;
  // The index of the first log line not yet returned by NewLines.
  int64_t seen_ = 0;
};

// ---- The bridge ----

TEST_F(PilotingTest, TheBridgeFliesTheShipTowardTheCursorOrLetsItCoast) {
  const Value bridge = Aboard(oBridgeModule);
  ASSERT_FALSE(bridge == oNoone);
  // Thrust and autopilot are varied separately from the thruster count, because pressing the
  // thrust key ends the autopilot even when there is no thruster to move the ship.
  const struct {
    const char* what;
    bool thrusting;
    double thrusters;
    bool autopilot;
  } cases[] = {
      {"thrusting", true, 2, false},
      {"thrusting with one thruster", true, 1, false},
      {"thrusting on autopilot", true, 2, true},
      {"thrusting without thrusters", true, 0, true},
      {"coasting", false, 2, false},
      {"coasting on autopilot", false, 2, true},
  };
  for (const auto& c : cases) {
    SeatAt(bridge);
    On(ship, iv::xSpeed) = 30;
    On(ship, iv::ySpeed) = -20;
    // The desired speed starts at 7, which is neither of the current speeds 30 and -20, so a value
    // left alone can be told from one copied from the current speed.
    On(ship, iv::xSpeedDesired) = 7;
    On(ship, iv::ySpeedDesired) = 7;
    On(ship, iv::ThrusterCount) = c.thrusters;
    // Starts docked, so that the check for 0 below shows that taking the bridge undocks the ship.
    On(ship, iv::Docked) = 1;
    On(ship, iv::MyImageAngle) = 0;
    On(ship, iv::AngleOffset) = 0;
    On(ship, iv::TurnSpeed) = 2;
    On(ship, iv::Spin) = 0;
    if (c.autopilot) Run(qsl_Script_AutopilotTo, {0, 0}, ship_);
    else On(ship, iv::Autopilot) = 0;
    // The cursor well off the ship's nose and starboard side.
    CursorAt(On(ship, bv::x).Real() + 600, On(ship, bv::y).Real() + 600);
    // The key has to be set before Frame, which takes the input over. The tips are read and the
    // old log lines dropped only after that, right before Control.
    Key(kSpace, c.thrusting);
    Frame();
    const double tip = Tip(iv::BridgeControlTipIndex), seatTip = Tip(iv::BridgeSeatTipIndex);
    NewLines();
    Control();
    const std::vector<std::string> lines = NewLines();
    EXPECT_EQ(ShipGet(iv::Docked), 0) << c.what;
    EXPECT_EQ(Tip(iv::BridgeSeatTipIndex), seatTip + 100) << c.what;
    EXPECT_EQ(Get(iv::MyCursorSprite), sCursorThrustSmall) << c.what;
    EXPECT_TRUE(Has(lines, "[StrongholdAutopilot] Isn't siege")) << c.what;
    if (c.thrusting) {
      ASSERT_GT(ShipGet(iv::Thrust), 0) << c.what;
      EXPECT_TRUE(Has(lines, "[NeedlessThrust] Thrust nonzero:")) << c.what;
      EXPECT_TRUE(Has(lines, "[CancelAutopilot] Cancel autopilot because controlsomething")) << c.what;
      EXPECT_EQ(ShipGet(iv::Autopilot), 0) << c.what;
      // At 60 steps a second, 75 a second is 1.25 for this one step.
      EXPECT_NEAR(Tip(iv::BridgeControlTipIndex), tip + 75.0 / 60, 1e-9) << c.what << ": 75 a game second";
      if (c.thrusters > 0) {
        // The new desired speed is the current speed plus this step's thrust, so x starts from 30
        // and y from -20; the old 7 is overwritten.
        EXPECT_DOUBLE_EQ(ShipGet(iv::xSpeedDesired), 30 + ShipGet(iv::xThrust)) << c.what;
        EXPECT_DOUBLE_EQ(ShipGet(iv::ySpeedDesired), -20 + ShipGet(iv::yThrust)) << c.what;
        EXPECT_GT(ShipGet(iv::xThrust), 0) << c.what;
        EXPECT_GT(ShipGet(iv::yThrust), 0) << c.what;
        // The turn toward the thrust, 45 degrees off the nose: a spin at the full turning speed.
        EXPECT_NEAR(std::abs(ShipGet(iv::Spin)), 2, 1e-3) << c.what;
      } else {
        // With no thrusters the thrust value is still above zero and the autopilot still ends, but
        // neither the desired speed nor the spin is touched.
        EXPECT_EQ(ShipGet(iv::xSpeedDesired), 7) << c.what;
        EXPECT_EQ(ShipGet(iv::ySpeedDesired), 7) << c.what;
        EXPECT_EQ(ShipGet(iv::Spin), 0) << c.what;
      }
    } else {
      EXPECT_EQ(ShipGet(iv::Thrust), 0) << c.what;
      EXPECT_TRUE(Has(lines, "[NeedlessThrust] Thrust zero: 0")) << c.what;
      // Coasting earns nothing on the control tip, though the seat tip above has grown by its 100
      // all the same.
      EXPECT_EQ(Tip(iv::BridgeControlTipIndex), tip) << c.what;
      EXPECT_EQ(ShipGet(iv::Autopilot), c.autopilot ? 1 : 0) << c.what;
      EXPECT_EQ(Has(lines, "[NeedlessThrust] Autopilot == false"), !c.autopilot) << c.what;
      // Coasting keeps the speed it has; the autopilot keeps its own.
      EXPECT_EQ(ShipGet(iv::xSpeedDesired), c.autopilot ? 7 : 30) << c.what;
      EXPECT_EQ(ShipGet(iv::ySpeedDesired), c.autopilot ? 7 : -20) << c.what;
      EXPECT_EQ(Has(lines, "[NeedlessThrust] Speeds at playerthrsut time: 30 30 -20 -20"), !c.autopilot) << c.what;
    }
    // The character stays on the seat.
    EXPECT_EQ(Get(bv::x), On(bridge, bv::x).Real()) << c.what;
    EXPECT_EQ(Get(bv::y), On(bridge, bv::y).Real()) << c.what;
    // Letting go and running a frame keeps this case's key out of the next one.
    Key(kSpace, false);
    Frame();
  }
}

TEST_F(PilotingTest, ACourseIsSetOnlyForASecuredShipAllowedToDock) {
  const Value bridge = Aboard(oBridgeModule);
  ASSERT_FALSE(bridge == oNoone);
  // An enemy station nearer than the friendly one is passed over.
  StationAt(On(ship, bv::x).Real() - 20000, On(ship, bv::y).Real(), 1);
  // Only a full 1 counts as secured, so 0.9 is refused like 0. An unfinished challenge refuses the
  // course even on a secured ship.
  const struct {
    const char* what;
    double secured;
    bool challengeUnfinished;
    bool pressed;
    bool course;
  } cases[] = {
      {"secured, pressed", 1, false, true, true},
      {"secured, not pressed", 1, false, false, false},
      {"not secured", 0, false, true, false},
      {"secured a little", 0.9, false, true, false},
      {"challenge not done", 1, true, true, false},
  };
  for (const auto& c : cases) {
    SeatAt(bridge);
    // The first case leaves a course to home_. Cancelling it and putting Intent back to "Stop"
    // makes sure that what is checked below comes from this case alone.
    Run(qsl_Script_CancelAutopilot, {}, ship_);
    On(ship, iv::Intent) = "Stop";
    On(ship, iv::Secured) = c.secured;
    On(id_, iv::IsChallengeCharacter) = c.challengeUnfinished ? 1 : 0;
    Global(gv::Mission) = oNoone;
    if (c.challengeUnfinished) {
      // A challenge character with a mission whose objective is not secured.
      CInstance* mission = Make(oMission);
      On(mission->id, iv::Type) = "Steal";
      On(mission->id, iv::Objective) = oNoone;
      Global(gv::Mission) = mission->id;
      On(id_, iv::PersonalMissionState) = 0;
    }
    Key(kSetCourseKey, c.pressed);
    Frame();
    // The records are emptied after the frame, so a sound counted below was played by Control.
    Forget();
    sounds_.Clear();
    Control();
    EXPECT_EQ(ShipGet(iv::Autopilot), c.course ? 1 : 0) << c.what;
    EXPECT_EQ(On(ship, iv::DestinationObject) == home_, c.course) << c.what;
    EXPECT_EQ(On(ship, iv::Intent).Text(), c.course ? "PlayerAutopilot" : "Stop") << c.what;
    // One beep for a course that was set and silence for a refusal, so a refused press can't pass
    // for an accepted one.
    EXPECT_EQ(static_cast<int>(sounds_.played.size()), c.course ? 1 : 0) << c.what;
    if (c.course) {
      EXPECT_EQ(sounds_.played.at(0).sound, aHackBeep) << c.what;
      EXPECT_EQ(ShipGet(iv::Thrust), 0) << c.what;
      EXPECT_EQ(ShipGet(iv::HeadingToStation), 1) << c.what;
    }
    Key(kSetCourseKey, false);
    Frame();
  }
}

TEST_F(PilotingTest, ASecuredShipSetsCourseByItselfInsideTheNearestFriendlyStationsRadius) {
  const Value bridge = Aboard(oBridgeModule);
  ASSERT_FALSE(bridge == oNoone);
  // The edge is outside: at 2999 of 3000 the course is set, at 3000 it is not. Inside the radius
  // the ship must also be secured and not sieging.
  const struct {
    const char* what;
    double distance, secured, siege;
    bool course;
  } cases[] = {
      {"inside the radius", 2999, 1, 0, true},
      {"on the radius", 3000, 1, 0, false},
      {"inside, not secured", 1000, 0, 0, false},
      {"inside, sieging", 1000, 1, 1, false},
  };
  for (const auto& c : cases) {
    SeatAt(bridge);
    Run(qsl_Script_CancelAutopilot, {}, ship_);
    On(ship, iv::Intent) = "Stop";
    On(ship, iv::Secured) = c.secured;
    On(ship, iv::Siege) = c.siege;
    // The station is moved and the ship stays put. Both share the same y, so the distance is
    // simply the x offset.
    On(home_, bv::x) = On(ship, bv::x).Real() + c.distance;
    On(home_, bv::y) = On(ship, bv::y).Real();
    // Thrusting toward the cursor as the ship comes in: the station's course wins.
    CursorAt(On(ship, bv::x).Real() + 600, On(ship, bv::y).Real());
    // The thrust key ends an autopilot in the bridge test, so holding it here shows that docking
    // is decided after the thrust and resets it to 0.
    Key(kSpace, true);
    Frame();
    Forget();
    sounds_.Clear();
    Control();
    EXPECT_EQ(ShipGet(iv::Autopilot), c.course ? 1 : 0) << c.what;
    EXPECT_EQ(On(ship, iv::DestinationObject) == home_, c.course) << c.what;
    if (c.course) {
      EXPECT_EQ(ShipGet(iv::Thrust), 0) << c.what;
      // Docking by itself is no course the player set.
      EXPECT_EQ(On(ship, iv::Intent).Text(), "Stop") << c.what;
      EXPECT_EQ(static_cast<int>(sounds_.played.size()), 0) << c.what;
    }
    // In every step while it stays there.
    if (c.course) {
      // The second Control runs with the thrust key still down, which would end the autopilot if
      // the station did not set the course anew.
      Control();
      EXPECT_EQ(ShipGet(iv::Autopilot), 1) << c.what << " again";
    }
    Key(kSpace, false);
    Frame();
  }
  On(ship, iv::Siege) = 0;
}

TEST_F(PilotingTest, ASiegeShipSetsCourseForItsFactionsStronghold) {
  const Value bridge = Aboard(oBridgeModule);
  ASSERT_FALSE(bridge == oNoone);
  // At 90000 units this is farther away than home_ at 50000, so reaching it shows that a siege
  // ship goes by the stronghold flag and not by the nearest station.
  const Value stronghold = StationAt(On(ship, bv::x).Real() - 90000, On(ship, bv::y).Real(), 1);
  // Both passes use the same station, and only its Stronghold flag changes. The second pass has to
  // cancel the first one's course, or the old destination would still be there.
  for (bool exists : {true, false}) {
    SeatAt(bridge);
    Run(qsl_Script_CancelAutopilot, {}, ship_);
    On(ship, iv::Intent) = "Stop";
    On(ship, iv::Siege) = 1;
    On(ship, iv::Secured) = 0;  // a course all the same
    // The galaxy's stronghold of the ship's faction, or a station of it that is none.
    On(stronghold, iv::FactionIndex) = ShipGet(iv::FactionIndex);
    On(stronghold, iv::Stronghold) = exists ? 1 : 0;
    Key(kSetCourseKey, true);
    Frame();
    Forget();
    sounds_.Clear();
    // Lines from before the press are dropped, so the ones checked below belong to this Control.
    NewLines();
    Control();
    const std::vector<std::string> lines = NewLines();
    EXPECT_TRUE(Has(lines, "[StrongholdAutopilot] Is siege")) << exists;
    EXPECT_EQ(Has(lines, "[StrongholdAutopilot] Stronghold exists"), exists) << exists;
    EXPECT_EQ(Has(lines, "[StrongholdAutopilot] Stronghold doesnt' exist"), !exists) << exists;
    EXPECT_EQ(ShipGet(iv::Autopilot), exists ? 1 : 0) << exists;
    EXPECT_EQ(On(ship, iv::DestinationObject) == stronghold, exists) << exists;
    EXPECT_EQ(On(ship, iv::Intent).Text(), exists ? "PlayerAutopilot" : "Stop") << exists;
    EXPECT_EQ(static_cast<int>(sounds_.played.size()), exists ? 1 : 0) << exists;
    Key(kSetCourseKey, false);
    Frame();
  }
  On(ship, iv::Siege) = 0;
}

TEST_F(PilotingTest, InTheTutorialOrWithTheCameraElsewhereTheBridgeOnlyKeepsTheSeat) {
  const Value bridge = Aboard(oBridgeModule);
  ASSERT_FALSE(bridge == oNoone);
  // Without turrets the bridge has no weapons to offer, which leaves flying, setting course and
  // docking as the things to be held back.
  On(ship, iv::TurretCount) = 0;
  for (bool tutorial : {true, false}) {
    SeatAt(bridge);
    SetTutorialStep(host_, tutorial ? kTutorialAboardStep : 0);
    // Each pass has a single reason to hold the controls back: first the tutorial step with the
    // camera on the character, then no tutorial but the camera on the ship.
    On(camera_->id, iv::Object) = tutorial ? id_ : Value(ship);
    On(ship, iv::Docked) = 1;
    On(ship, iv::Thrust) = 0;
    On(ship, iv::Autopilot) = 0;
    // An empty cursor sprite, so that a change to the thrust cursor would show.
    On(id_, iv::MyCursorSprite) = sNull;
    CursorAt(On(ship, bv::x).Real() + 600, On(ship, bv::y).Real());
    On(home_, bv::x) = On(ship, bv::x).Real() + 100;  // inside the radius, too
    On(home_, bv::y) = On(ship, bv::y);
    // Moved off the seat on purpose: only then does finding him at the bridge's x afterwards prove
    // that Control put him back.
    On(id_, bv::x) = 0;
    host_.KeyDown(kSpace);
    host_.KeyDown(kSetCourseKey);
    Frame();
    // Unlike in normal flight, where the seat tip gains 100 a step, it must not move here.
    const double seatTip = Tip(iv::BridgeSeatTipIndex);
    Control();
    EXPECT_EQ(ShipGet(iv::Docked), 1) << tutorial;
    EXPECT_EQ(ShipGet(iv::Thrust), 0) << tutorial;
    EXPECT_EQ(ShipGet(iv::Autopilot), 0) << tutorial;
    EXPECT_EQ(Tip(iv::BridgeSeatTipIndex), seatTip) << tutorial;
    EXPECT_EQ(Get(iv::MyCursorSprite), sNull) << tutorial;
    EXPECT_EQ(Get(bv::x), On(bridge, bv::x).Real()) << tutorial;
    host_.KeyUp(kSpace);
    host_.KeyUp(kSetCourseKey);
    Frame();
  }
  On(camera_->id, iv::Object) = id_;
}

TEST_F(PilotingTest, OnePressFiresOneMissileFromTheFirstReadyTurretAndThePointTargetGoes) {
  const Value bridge = Aboard(oBridgeModule);
  ASSERT_FALSE(bridge == oNoone);
  // Three turrets of the ship's own, placed at the bridge.
  std::vector<Value> turrets;
  for (int i = 0; i < 3; ++i) {
    CInstance* t = Make(oTurretModule, static_cast<float>(On(bridge, bv::x).Real()),
                        static_cast<float>(On(bridge, bv::y).Real()));
    On(t->id, iv::Parent) = ship;
    On(t->id, iv::FiringCooldown) = 5;
    // The place in this list decides who fires: the volley takes the lowest index that is ready.
    On(ship, iv::Turret)[i] = t->id;
    turrets.push_back(t->id);
  }
  On(ship, iv::TurretCount) = 3;
  // A turret is ready at 0 or below, so -0.5 will do. In the second case turrets 1 and 2 are both
  // ready and only turret 1 fires, taking its cooldown of 5; the others keep their times.
  const struct {
    const char* what;
    double reload[3];
    int fires;  // the turret that fires, or -1
  } cases[] = {
      {"all ready", {0, 0, 0}, 0},
      {"the first reloading", {1, -0.5, 0}, 1},
      {"only the last ready", {1, 2, 0}, 2},
      {"all reloading", {1, 2, 3}, -1},
  };
  // The cursor in empty space: a point target there.
  CursorAt(On(ship, bv::x).Real() + 30000, On(ship, bv::y).Real() + 30000);
  for (const auto& c : cases) {
    SeatAt(bridge);
    for (int i = 0; i < 3; ++i) On(turrets[i], iv::SecondsUntilFiring) = c.reload[i];
    const double tip = Tip(iv::BridgeTurretsTipIndex);
    const int missiles = Count(oMissile);
    Button(kAttack, true);
    Frame();
    Control();
    // The press itself gives 25 and a missile 100 more, so the tip gains 125 when a turret fires
    // and 25 when all of them are reloading.
    EXPECT_EQ(Tip(iv::BridgeTurretsTipIndex), tip + 25 + (c.fires >= 0 ? 100 : 0)) << c.what;
    EXPECT_EQ(Count(oMissile), missiles + (c.fires >= 0 ? 1 : 0))
        << c.what;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(On(turrets[i], iv::SecondsUntilFiring).Real(), i == c.fires ? 5 : c.reload[i]) << c.what << " " << i;
    // The press makes a target at the cursor's point, and the same step must clear it away again,
    // from the ship's Target as well as from the room.
    EXPECT_EQ(On(ship, iv::Target).Real(), oNoone) << c.what;
    EXPECT_EQ(Count(oTarget), 0) << c.what;
    // Held, the button fires no more.
    Frame();
    // In the first case turrets 1 and 2 are still ready at this point, so it is the missing new
    // press that stops a second missile, not the reloading.
    Control();
    EXPECT_EQ(Count(oMissile), missiles + (c.fires >= 0 ? 1 : 0))
        << c.what;
    Button(kAttack, false);
    Frame();
  }
  // One turret is enough for a volley; none, and the press does nothing.
  for (const double count : {1.0, 0.0}) {
    // The count decides, not the list: with 0 the three turrets are still in the list and ready,
    // yet nothing fires and even the 25 for the press is not given.
    On(ship, iv::TurretCount) = count;
    SeatAt(bridge);
    for (int i = 0; i < 3; ++i) On(turrets[i], iv::SecondsUntilFiring) = 0;
    const double tip = Tip(iv::BridgeTurretsTipIndex);
    const int missiles = Count(oMissile);
    Button(kAttack, true);
    Frame();
    Control();
    EXPECT_EQ(Count(oMissile), missiles + (count > 0 ? 1 : 0)) << count;
    EXPECT_EQ(Tip(iv::BridgeTurretsTipIndex), tip + (count > 0 ? 125 : 0)) << count;
    Button(kAttack, false);
    Frame();
  }
}

// ---- A turret ----

TEST_F(PilotingTest, ATurretAimsAtTheCursorWithASignedHeadingAndFiresWhenReady) {
  CInstance* t = Make(oTurretModule);
  const Value turret = t->id;
  On(turret, iv::Parent) = ship;
  On(turret, iv::FiringCooldown) = 4;
  // The turret stands exactly where the character does, so the cursor's offset from him is also
  // its offset from the turret.
  On(turret, bv::x) = On(id_, bv::x);
  On(turret, bv::y) = On(id_, bv::y);
  const double x = On(id_, bv::x).Real(), y = On(id_, bv::y).Real();
  // The heading is the cursor's direction less the ship's angle, not brought back into 0 to 360.
  // Up is 90, as y grows downward: with the ship at 180 that gives 90 - 180 = -90, and straight
  // ahead gives 0 - 180 = -180.
  const struct {
    const char* what;
    double cursorDx, cursorDy, shipAngle, heading;
    double reload;
    bool fires;
  } cases[] = {
      {"ahead", 500, 0, 0, 0, 0, true},
      {"up, the ship at 0", 0, -500, 0, 90, 0, true},
      {"down, the ship at 0", 0, 500, 0, 270, 1, false},
      {"behind, the ship at 90", -500, 0, 90, 90, -1, true},
      {"up, the ship at 180", 0, -500, 180, -90, 0, true},
      {"ahead, the ship at 180", 500, 0, 180, -180, 0.5, false},
  };
  for (const auto& c : cases) {
    SeatAt(turret);
    // Each case starts from the same spot, so the cursor offsets keep their meaning whatever the
    // last Control did to the character's place.
    On(id_, bv::x) = x;
    On(id_, bv::y) = y;
    On(ship, iv::MyImageAngle) = c.shipAngle;
    On(turret, iv::SecondsUntilFiring) = c.reload;
    // An angle that is none of the headings below, so the character's facing can be traced to the
    // turret's own image and not to its aim.
    On(turret, iv::MyImageAngle) = 33;
    CursorAt(x + c.cursorDx, y + c.cursorDy);
    const int missiles = Count(oMissile);
    const double seatTip = Tip(iv::TurretSeatTipIndex), fireTip = Tip(iv::TurretControlTipIndex);
    Button(kAttack, true);
    Frame();
    Control();
    EXPECT_NEAR(On(turret, iv::Heading).Real(), c.heading, 1e-9) << c.what;
    // Facing the heading first, the character then takes the turret's own facing with its seat.
    EXPECT_NEAR(Get(iv::MyImageAngle), 33 + On(ship, iv::AngleOffset).Real(), 1e-9) << c.what;
    EXPECT_EQ(Get(iv::MyCursorSprite), sCursorAttack) << c.what;
    EXPECT_EQ(Tip(iv::TurretSeatTipIndex), seatTip + 100) << c.what;
    // The 50 is for the press alone: it is given while the turret is still reloading too, unlike
    // the missile.
    EXPECT_EQ(Tip(iv::TurretControlTipIndex), fireTip + 50) << c.what;
    EXPECT_EQ(Count(oMissile), missiles + (c.fires ? 1 : 0))
        << c.what;
    // Firing sets the time to the cooldown of 4. A turret that could not fire keeps its time, as
    // Control does no counting down.
    EXPECT_EQ(On(turret, iv::SecondsUntilFiring).Real(), c.fires ? 4 : c.reload) << c.what;
    EXPECT_EQ(Count(oTarget), 0) << c.what;
    Button(kAttack, false);
    Frame();
  }
  // With the camera elsewhere the turret keeps its aim and the character only keeps the seat.
  On(camera_->id, iv::Object) = ship;
  // The ship is still at 180 from the last case, so aiming at a cursor straight below would give
  // 270 - 180 = 90. A heading that stays at 12 shows that no aim was taken.
  On(turret, iv::Heading) = 12;
  CursorAt(x, y + 500);
  On(id_, bv::x) = 0;
  Control();
  EXPECT_EQ(On(turret, iv::Heading).Real(), 12);
  EXPECT_EQ(Get(bv::x), On(turret, bv::x).Real());
  On(camera_->id, iv::Object) = id_;
}

// Seated at a bridge with turrets, or at a turret, the fire control is offered with no words of
// its own; at a bridge without turrets it is not.
TEST_F(PilotingTest, TheFireControlIsOfferedAtABridgeWithTurretsAndAtATurret) {
  const Value controls = On(oControls, bv::id);
  const Value fire = On(controls, iv::FireShipWeapons);
  const Value bridge = Aboard(oBridgeModule);
  ASSERT_FALSE(bridge == oNoone);
  CInstance* t = Make(oTurretModule, static_cast<float>(On(bridge, bv::x).Real()),
                      static_cast<float>(On(bridge, bv::y).Real()));
  On(t->id, iv::Parent) = ship;
  On(t->id, iv::FiringCooldown) = 5;
  On(t->id, iv::SecondsUntilFiring) = 1;
  On(t->id, iv::MyImageAngle) = 0;
  On(ship, iv::Turret)[0.0] = t->id;
  // The turret's case has a TurretCount of 0, so the offer there comes from the seat itself and
  // not from the ship's list.
  const struct {
    const char* what;
    Value seat;
    double turrets;
    bool offered;
  } cases[] = {{"a bridge with a turret", bridge, 1, true},
               {"a bridge without", bridge, 0, false},
               {"a turret", t->id, 0, true}};
  for (const auto& c : cases) {
    On(ship, iv::TurretCount) = c.turrets;
    SeatAt(c.seat);
    // Both are set to values that an offer changes: it turns 0 into 1 and empties "old". At the
    // bridge without turrets both must stay as they are.
    On(controls, iv::ControlApplies)[fire] = 0;
    On(controls, iv::ControlTipText)[fire] = "old";
    Frame();
    Control();
    EXPECT_EQ(Value(On(controls, iv::ControlApplies)[fire]).Real(), c.offered ? 1 : 0) << c.what;
    EXPECT_EQ(Value(On(controls, iv::ControlTipText)[fire]).Text(), c.offered ? "" : "old") << c.what;
  }
}

// ---- A door computer ----

TEST_F(PilotingTest, ADoorComputerSpendsHacksOnDoorsWithinReachOfTheMouse) {
  CInstance* c0 = Spawn(oComputerModule);
  const Value computer = c0->id;
  On(computer, iv::Parent) = ship;
  // The ship's own doors far off; the door hacked here stands where the mouse can reach it.
  for (const Value& m : Members(ship_))
    if (ObjectOf(m) == oDoor) On(m, bv::x) = 1e7;
  for (const Value& m : Modules(ship_))
    if (ObjectOf(m) == oDoor) On(m, bv::x) = 1e7;
  // With the ship's own doors out of reach, this is the one door the mouse can find, so a spent
  // hack can only have gone to it.
  CInstance* d0 = Make(oDoor);
  const Value door = d0->id;
  // A door lights up when it is closer than 64 and its security is no more than the hacks left.
  // With 2 hacks a door of security 2 takes both and ends at 0; with 1 hack it stays dark. A door
  // at 0 costs nothing, so it opens even with no hacks left.
  const struct {
    const char* what;
    double distance, hacks, security;
    bool click;
    bool highlighted;
    double hacksAfter, securityAfter;
  } cases[] = {
      {"within reach", 63.9, 2, 1, true, true, 1, 0},
      {"at the reach", 64, 2, 1, true, false, 2, 1},
      {"costs more than is left", 10, 1, 2, true, false, 1, 2},
      {"costs all that is left", 10, 2, 2, true, true, 0, 0},
      {"no hacks, a locked door", 10, 0, 1, true, false, 0, 1},
      {"no hacks, a hacked door", 10, 0, 0, true, true, 0, 0},
      {"within reach, no click", 30, 2, 1, false, true, 2, 1},
  };
  for (const auto& c : cases) {
    SeatAt(computer);
    On(computer, iv::Hacks) = c.hacks;
    // The computer's own security is the full length of the hack bar, which is why the fraction
    // below is the hacks left divided by 2: 1 left gives 0.5.
    On(computer, iv::Security) = 2;
    On(door, iv::Security) = c.security;
    On(door, iv::Highlighted) = 0;
    On(door, iv::Activate) = 0;
    // The mouse at a room point (the view shows the room from its origin), the door to its left.
    host_.MouseMove(600, 300);
    On(door, bv::x) = 600 - c.distance;
    On(door, bv::y) = 300;
    const double seatTip = Tip(iv::DoorComputerTipIndex), hackTip = Tip(iv::DoorComputerControlTipIndex);
    Button(kAttack, c.click);
    Frame();
    Control();
    // Lighting up needs no click, but hacking needs both, so the last case lights the door and
    // spends nothing.
    const bool hacked = c.click && c.highlighted;
    EXPECT_EQ(On(door, iv::Highlighted).Real(), c.highlighted ? 1 : 0) << c.what;
    EXPECT_EQ(On(door, iv::Activate).Real(), hacked ? 1 : 0) << c.what;
    EXPECT_EQ(On(computer, iv::Hacks).Real(), c.hacksAfter) << c.what;
    EXPECT_EQ(On(door, iv::Security).Real(), c.securityAfter) << c.what;
    EXPECT_EQ(Tip(iv::DoorComputerTipIndex), seatTip + 100) << c.what;
    EXPECT_EQ(Tip(iv::DoorComputerControlTipIndex), hackTip + (hacked ? 100 : 0)) << c.what;
    // The hack bar, in every step at the computer.
    EXPECT_EQ(On(alertBars_->id, iv::Text).Text(), "HACKS LEFT: " + Value(c.hacksAfter).Text()) << c.what;
    EXPECT_DOUBLE_EQ(On(alertBars_->id, iv::Fraction).Real(), c.hacksAfter / 2) << c.what;
    EXPECT_EQ(On(alertBars_->id, iv::Priority).Real(), On(alertBars_->id, iv::HacksPriority).Real()) << c.what;
    EXPECT_EQ(Get(bv::x), On(computer, bv::x).Real()) << c.what;
    Button(kAttack, false);
    Frame();
    // Lowers the bar's claim again, so the next case passes only if its own Control raises the
    // priority.
    On(alertBars_->id, iv::Priority) = -1;
  }
}

// ---- The navigation computer ----

TEST_F(PilotingTest, TheNavigationComputerDeliversASecuredShipAndUnseatsOtherwise) {
  CInstance* n0 = Spawn(oNavComputer);
  const Value nav = n0->id;
  On(nav, iv::Parent) = ship;
  // Ten units to the side of the character, so that being put on the seat changes his x.
  On(nav, bv::x) = On(id_, bv::x).Real() + 10;
  On(nav, bv::y) = On(id_, bv::y);
  for (bool secured : {true, false}) {
    SeatAt(nav);
    On(ship, iv::Secured) = secured ? 1 : 0;
    On(menu_->id, iv::UpdateText) = "";
    // Taken before Control moves him the 10 units to the computer. The expected view is three
    // times this distance; measured from the computer it would be about 30 off, more than the
    // tolerance of 1.
    const double x = On(id_, bv::x).Real(), y = On(id_, bv::y).Real();
    Forget();
    sounds_.Clear();
    // The secured pass comes first and leaves the mode at "Liberation", so it has to go back to
    // "Game" for the second pass.
    On(menu_->id, iv::Mode) = "Game";
    Control();
    EXPECT_EQ(On(menu_->id, iv::Mode).Text(), secured ? "Liberation" : "Game") << secured;
    if (secured) {
      EXPECT_TRUE(Global(gv::HomeStation) == home_);
      // The view asked for: three times the way from the seat to the home station.
      EXPECT_NEAR(std::pow(10, Value(On(oCamera, iv::TargetViewSizePower)).Real()),
                  3 * std::hypot(x - On(home_, bv::x).Real(), y - On(home_, bv::y).Real()), 1);
      EXPECT_EQ(Get(iv::LeavingSeat), 0);
    } else {
      // An unsecured ship gets the message for 4 seconds and the character starts to leave the
      // seat, while the mode doesn't change.
      EXPECT_EQ(On(menu_->id, iv::UpdateText).Text(), "Ship must be secured before delivering to a station.");
      EXPECT_EQ(On(menu_->id, iv::SecondsToShowUpdateFor).Real(), 4);
      EXPECT_EQ(Get(iv::LeavingSeat), 1);
    }
    EXPECT_EQ(Get(bv::x), On(nav, bv::x).Real()) << secured;
  }
}

// ---- The pod ----

TEST_F(PilotingTest, ThePodHidesTheRiderAndItsDeathHitsHim) {
  // Both coordinates have exact binary fractions, so they can be compared with plain equality
  // after being copied to the rider.
  CInstance* pod = Make(oPlayerShip, 123456.5, -654321.25);
  const Value podId = pod->id;
  for (bool dead : {false, true}) {
    SeatAt(podId);
    On(podId, iv::Dead) = dead ? 1 : 0;
    // Made visible and unhurt again for each pass, so the hiding and the damage found below were
    // done by this Control.
    On(id_, bv::visible) = 1;
    On(id_, iv::DamageSignal) = 0;
    On(id_, iv::DamageMask) = 0;
    NewLines();
    Control();
    const std::vector<std::string> lines = NewLines();
    EXPECT_EQ(Get(iv::xReal), 123456.5) << dead;
    EXPECT_EQ(Get(iv::yReal), -654321.25) << dead;
    EXPECT_EQ(Get(bv::visible), 0) << dead;
    EXPECT_TRUE(Has(lines, "[FalseSaviour] ControllingType = oPlayerShip so visible false")) << dead;
    // A living pod keeps its rider. A dead one lets go of him and raises his damage signal in the
    // same step, though he is still placed at the pod and hidden first.
    EXPECT_EQ(On(id_, iv::Controlling) == podId, !dead) << dead;
    EXPECT_EQ(Get(iv::DamageSignal) > 0, dead) << dead;
    EXPECT_EQ(Has(lines, "[Ship Death] Controlling is dead, exploding"), dead) << dead;
    if (dead) {
      // The expected mask is built by the game's own script from flags 0, 1 and 2, so the test
      // doesn't depend on how flags are laid out in it.
      const Value mask = Run(qsl_Script_DamageMaskFromFlags, {0, 1, 2});
      EXPECT_EQ(Get(iv::DamageMask), mask.Real());
    }
  }
}

TEST_F(PilotingTest, AnyOtherSeatDoesNothingAndTheRemoteControlsHaveNoEffect) {
  CInstance* board = Make(oMissionComputer, 10, 10);
  SeatAt(board->id);
  // The other consoles pull the character to their own x. Here the board is at 10 and he must stay
  // where he was.
  const double x = Get(bv::x);
  Control();
  EXPECT_EQ(Get(bv::x), x);
  EXPECT_TRUE(Do(qsl_Script_PlayerRemoteControls).IsUndefined());
  // The message is worked out only when the check fails, so the last error is asked for only when
  // there is one.
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// "Set Course" is a control of play: pressed while a menu catches the controls it sets no course,
// on a siege ship or a secured one.
TEST_F(PilotingTest, ASetCoursePressInAMenuSetsNoCourse) {
  const Value bridge = Aboard(oBridgeModule);
  ASSERT_FALSE(bridge == oNoone);
  // Gives the siege pass somewhere to go. Without a stronghold no course would be set in either
  // mode, and the menu's part in it would not be tested.
  const Value stronghold = StationAt(On(ship, bv::x).Real() - 90000, On(ship, bv::y).Real(), 1);
  On(stronghold, iv::FactionIndex) = ShipGet(iv::FactionIndex);
  On(stronghold, iv::Stronghold) = 1;
  for (const bool siege : {true, false}) {
    // The "Game" run shows that the same press does set a course, so the "Inventory" run can't
    // pass merely because the key was missed.
    for (const char* mode : {"Game", "Inventory"}) {
      SeatAt(bridge);
      Run(qsl_Script_CancelAutopilot, {}, ship_);
      On(ship, iv::Intent) = "Stop";
      On(ship, iv::Siege) = siege ? 1 : 0;
      // Siege and secured are swapped between the passes, so each takes its own way to a course:
      // the stronghold for the siege ship, home_ for the secured one.
      On(ship, iv::Secured) = siege ? 0 : 1;
      Key(kSetCourseKey, true);
      Frame();
      Forget();
      sounds_.Clear();
      // The mode changes only around Control. The frame before has already taken the press in
      // play, so what is tested is whether the control answers in a menu; "Game" is put back
      // before the next frame runs.
      On(menu_->id, iv::Mode) = mode;
      Control();
      On(menu_->id, iv::Mode) = "Game";
      const bool course = std::string(mode) == "Game";
      EXPECT_EQ(ShipGet(iv::Autopilot), course ? 1 : 0) << siege << " " << mode;
      EXPECT_EQ(On(ship, iv::Intent).Text(), course ? "PlayerAutopilot" : "Stop") << siege << " " << mode;
      Key(kSetCourseKey, false);
      Frame();
    }
  }
  On(ship, iv::Siege) = 0;
}

}  // namespace
