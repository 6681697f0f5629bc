// A body adrift in space next to a generated ship: landing in an airlock only after a step out of
// reach and never in the ship just left, the pod's pick-up, friendly stations, bleeding out at
// game time, the hand-overs in their order, and the hull bounce.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "achievement_log.h"
#include "game/characters/person_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"
#include "game/support/station_interior_fixture.h"
#include "object/instance.h"

using namespace game;

namespace {

class PlayerFloatingTest : public PersonTest {
 protected:
  AchievementLog achievements_{host_};  // the achievements raised
  PlayerFloatingTest() {
    // As the start's faction table leaves them: the player's faction is the last, and stands for
    // the independent stations too. The station's interior seats characters whose personal
    // missions are given at a station of another faction.
    Global(gv::PlayerFactionIndex) = 4;
    Global(gv::IndependentFactionIndex) = 4;
    Global(gv::GodMode) = 0;
    Global(gv::PlayerShip) = oNoone;
    Global(gv::Mission) = oNoone;
    Global(gv::SpeedLimit) = 2000;
    ship_ = GeneratedShip(1, 11);
    // The station the ship came from, as its creation leaves it (its size is what pulls a body in).
    RunEvent(Lookup(On(ship_->id, iv::SourceStation)), 0, 0);
    PlaceAboard(ship_);
    for (CInstance* a : LiveOf(oAirlock))
      if (On(a->id, iv::Parent) == ship_->id && !(On(a->id, iv::Breach) > 0.5)) airlock_ = a;
  }
  // A new character adrift at the room point, already in the Floating state (or entering it).
  Value Adrift(double x, double y, bool entering = false) {
    CInstance* p = NewPerson(oPlayer, x, y);
    player_ = p;
    id_ = p->id;
    Global(gv::Player) = id_;
    On(id_, iv::State) = "Floating";
    On(id_, iv::NewState) = "Floating";
    On(id_, iv::PreviousState) = entering ? "Free" : "Floating";
    On(id_, iv::Resting) = 0;
    On(id_, iv::Controlling) = oNoone;
    On(id_, iv::AimDirection) = -1;
    // Adrift since an earlier step, whose entry into the state forgot the nearest station: the
    // body looks for one again only now and then.
    if (!entering) On(id_, iv::NearestStation) = oNoone;
    return id_;
  }
  // One run of the state script, then the state machine moved on as the step does.
  void Float() { Run(qsl_Script_PlayerStateFloating, {}, player_); }
  void FloatStep() {
    Float();
    Run(qsl_Script_UpdateState, {}, player_);
  }
  std::string Requested() const { return On(id_, iv::NewState).Text(); }
  double Get(InstanceSlot slot) const { return On(id_, slot).Real(); }
  bool Aboard() const { return On(id_, iv::Parent) == ship_->id; }
  void MoveTo(double x, double y) {
    On(id_, bv::x) = x;
    On(id_, bv::y) = y;
  }
  // A room point outside the ship, `distance` beyond the airlock along the ship's length.
  void OutsideAirlock(double distance, double* x, double* y) {
    const double fore = On(airlock_->id, iv::Fore).Real(), starboard = On(airlock_->id, iv::Starboard).Real();
    const double length = On(ship_->id, iv::ModulesLong).Real() * On(ship_->id, iv::ModuleLength).Real();
    const double away = fore < length / 2 ? -distance : distance;
    *x = RoomX(ship_, fore + away, starboard);
    *y = RoomY(ship_, fore + away, starboard);
  }
  double FromModule(const Value& module) const {
    return std::hypot(On(module, bv::x).Real() - Get(bv::x), On(module, bv::y).Real() - Get(bv::y));
  }
  double Get(BuiltinVar v) const { return On(id_, v).Real(); }

  CInstance* ship_ = nullptr;
  CInstance* airlock_ = nullptr;
  CInstance* player_ = nullptr;
  Value id_;
};

TEST_F(PlayerFloatingTest, AnAirlockTakesTheBodyOnlyAfterAStepOutOfReachAndNotFromTheShipJustLeft) {
  ASSERT_NE(airlock_, nullptr);
  const Value airlockModule = On(airlock_->id, iv::MyModule);
  // The module of the ship farthest from the airlock.
  Value farModule = airlockModule;
  double farthest = 0;
  for (const Value& m : Modules(ship_)) {
    const double d = std::hypot(On(m, bv::x).Real() - airlock_->x, On(m, bv::y).Real() - airlock_->y);
    if (d > farthest) farthest = d, farModule = m;
  }
  const struct {
    const char* what;
    double inSpace;
    bool nearModule, farModuleLeft, vevere, bleeding;
    bool lands;
    const char* state;
  } cases[] = {
      {"first step in reach", 0, false, false, false, false, false, "Floating"},
      {"after a step out of reach", 1, false, false, false, false, true, "Free"},
      {"the airlock's module just left", 1, true, false, false, false, false, "Floating"},
      {"a module left far behind", 1, false, true, false, false, true, "Free"},
      {"the tutorial's Rerodo", 1, false, false, true, false, false, "Floating"},
      {"bleeding", 1, false, false, false, true, true, "Unconscious"},
  };
  for (const auto& c : cases) {
    double x, y;
    OutsideAirlock(100, &x, &y);
    Adrift(x, y);
    ASSERT_EQ(Run(qsl_Script_CollideWithShips, {}, player_).Real(), 0) << "the body lies off the hull";
    SetTutorialStep(host_, c.vevere ? kTutorialAboardStep : 0);
    achievements_.Forget();
    On(id_, iv::InSpace) = c.inSpace;
    On(id_, iv::Bleeding) = c.bleeding;
    On(id_, iv::ModuleWeJustLeft) = c.nearModule ? airlockModule : c.farModuleLeft ? farModule : Value(oNoone);
    if (c.nearModule) {
      ASSERT_LT(FromModule(airlockModule), 256);
    }
    if (c.farModuleLeft) {
      ASSERT_GT(FromModule(farModule), 256);
    }
    Float();
    EXPECT_EQ(Aboard(), c.lands) << c.what;
    EXPECT_EQ(Requested(), c.state) << c.what;
    EXPECT_EQ(achievements_.Raised(), c.lands ? std::vector<std::string>{"ACH_OBJECT_SPACE"} : std::vector<std::string>{})
        << c.what;
    // A body in reach never counts as having been out in space.
    if (c.lands) {
      EXPECT_EQ(Get(iv::EnteringAirlock), 1) << c.what;
    } else {
      EXPECT_EQ(Get(iv::InSpace), c.inSpace) << c.what;
    }
  }
}

TEST_F(PlayerFloatingTest, AnEjectedBodyDriftsOffAndComesBackIntoTheSameAirlock) {
  ASSERT_NE(airlock_, nullptr);
  double nearX, nearY, farX, farY;
  OutsideAirlock(40, &nearX, &nearY);
  OutsideAirlock(400, &farX, &farY);
  Adrift(nearX, nearY, true);
  On(id_, iv::ModuleWeJustLeft) = On(airlock_->id, iv::MyModule);
  On(id_, iv::Ejected) = 1;
  FloatStep();  // entering, in reach: not out in space yet
  EXPECT_FALSE(Aboard());
  EXPECT_EQ(Get(iv::InSpace), 0);
  EXPECT_EQ(Get(iv::LegRate), 0.2);
  EXPECT_EQ(Get(iv::SeenAsThreat), 0);
  MoveTo(farX, farY);
  FloatStep();  // out of reach, far from the module: forgotten, out in space
  EXPECT_EQ(Get(iv::InSpace), 1);
  EXPECT_EQ(Get(iv::ModuleWeJustLeft), oNoone);
  MoveTo(nearX, nearY);
  FloatStep();
  EXPECT_TRUE(Aboard());
  EXPECT_EQ(On(id_, iv::State).Text(), "Free");
  // Leaving the state forgets the ejection.
  EXPECT_EQ(Get(iv::Ejected), 0);
  EXPECT_EQ(Get(iv::InSpace), 0);
  EXPECT_EQ(Get(iv::AirlockWeWereEjectedFrom), oNoone);
}

TEST_F(PlayerFloatingTest, ThePodScoopsUpABodyThatWasOutOfItsReachForAStep) {
  const struct {
    const char* what;
    bool pod;
    double distance, podState, ejected;
    bool fuel, bleeding;
    bool caught;
    double ejectedAfter, oxygenAfter;
  } cases[] = {
      {"in reach", true, 50, 0, 0, true, false, true, 0, 60},
      {"just ejected", true, 50, 0, 1, true, false, false, 1, 10},
      {"ejected, out of reach", true, 150, 0, 1, true, false, false, 0, 10},
      {"docked at an airlock", true, 20, 1, 0, true, false, false, 0, 10},
      {"empty pod", true, 50, 3, 0, false, false, true, 0, 10},
      {"bleeding", true, 50, 0, 0, true, true, true, 0, 60},
      {"no pod", false, 50, 0, 1, true, false, false, 0, 10},
  };
  for (const auto& c : cases) {
    Adrift(1000, 1000);
    CInstance* pod = Make(oPlayerShip, static_cast<float>(1000 + c.distance), 1000);
    On(pod->id, iv::PickUpRange) = 100;
    On(pod->id, iv::State) = c.podState;
    Global(gv::PlayerShip) = c.pod ? Value(pod->id) : Value(oNoone);
    // An empty pod is one running on its reserve with the tank dry.
    On(pod->id, iv::Fuel) = c.fuel ? 50 : 0;
    On(pod->id, iv::EmergencyFuel) = c.fuel ? 0 : 1;
    On(id_, iv::Ejected) = c.ejected;
    On(id_, iv::Bleeding) = c.bleeding;
    On(id_, iv::SecondsOfOxygenLeft) = 10;
    On(id_, iv::Spin) = 30;
    On(camera_->id, iv::Object) = id_;
    Run(qsl_Script_CanBeScoopedUp, {}, player_);
    EXPECT_EQ(On(id_, iv::Controlling) == pod->id, c.caught) << c.what;
    EXPECT_EQ(Get(iv::Ejected), c.ejectedAfter) << c.what;
    EXPECT_EQ(Get(iv::SecondsOfOxygenLeft), c.oxygenAfter) << c.what;
    EXPECT_EQ(Get(iv::Spin), c.caught ? 0 : 30) << c.what;
    EXPECT_EQ(On(camera_->id, iv::Object) == oPlayerShip, c.caught) << c.what;
    // The autodoc heals the wound, at its cost.
    if (c.bleeding) {
      EXPECT_EQ(Get(iv::Bleeding), 0) << c.what;
      EXPECT_EQ(Get(iv::BleedOutTime), 24) << c.what;
    }
  }
  // Caught in a step of the state, the character takes the pod's seat in the same step.
  Adrift(1000, 1000);
  CInstance* pod = Make(oPlayerShip, 1010, 1000);
  On(pod->id, iv::PickUpRange) = 100;
  On(pod->id, iv::State) = 3;
  On(pod->id, iv::Fuel) = 50;
  On(pod->id, iv::EmergencyFuel) = 0;
  Global(gv::PlayerShip) = pod->id;
  Float();
  EXPECT_EQ(Requested(), "Controlling");
}

TEST_F(PlayerFloatingTest, HandOversTakeTheFirstRequestInTheirOrder) {
  CInstance* console = Make(oEverything);
  const struct {
    const char* what;
    bool console, aboard, resting, bleeding;
    const char* state;
  } cases[] = {
      {"nothing", false, false, false, false, "Floating"},
      {"console and aboard", true, true, true, false, "Controlling"},
      {"aboard and resting", false, true, true, false, "Free"},
      {"aboard, bleeding", false, true, false, true, "Unconscious"},
      {"resting", false, false, true, false, "Resting"},
  };
  for (const auto& c : cases) {
    Adrift(5000, 5000);
    On(id_, iv::Controlling) = c.console ? Value(console->id) : Value(oNoone);
    On(id_, iv::Resting) = c.resting;
    On(id_, iv::Bleeding) = c.bleeding;
    On(id_, iv::ModuleWeJustLeft) = On(airlock_->id, iv::MyModule);
    if (c.aboard) {
      On(id_, iv::Parent) = ship_->id;
      On(id_, iv::Fore) = 0;
      On(id_, iv::Starboard) = 0;
      On(id_, iv::SecondsOfOxygenLeft) = 5;
    }
    Float();
    EXPECT_EQ(Requested(), c.state) << c.what;
    if (c.aboard) {
      // Arrival aboard: still, shown, with the ship told; a body aboard loses no oxygen.
      EXPECT_EQ(Get(iv::EnteringAirlock), 1) << c.what;
      EXPECT_EQ(On(ship_->id, iv::PlayerAboard).Real(), 1) << c.what;
      EXPECT_EQ(Get(iv::SecondsOfOxygenLeft), 5) << c.what;
    }
    // Leaving in the same step forgets the module left.
    if (std::string(c.state) != "Floating") {
      EXPECT_EQ(Get(iv::ModuleWeJustLeft), oNoone) << c.what;
    }
  }
}

TEST_F(PlayerFloatingTest, EnteringTakesTheBodyOutOfItsShipAndPosesIt) {
  Adrift(RoomX(ship_, 100, 100), RoomY(ship_, 100, 100), true);
  On(id_, iv::Parent) = ship_->id;
  On(id_, iv::Fore) = 100;
  On(id_, iv::Starboard) = 100;
  Run(qsl_Script_AddToParentsContents, {id_});
  const std::vector<Value> before = Members(ship_);
  ASSERT_NE(std::find(before.begin(), before.end(), id_), before.end());
  On(id_, iv::Bleeding) = 1;
  On(id_, iv::InSpace) = 1;
  Float();
  const std::vector<Value> after = Members(ship_);
  EXPECT_EQ(std::find(after.begin(), after.end(), id_), after.end());
  EXPECT_EQ(Animation(id_), "ShotDrift");
  EXPECT_EQ(Animation(On(id_, iv::MyLegs)), "LegsShotDrift");
  EXPECT_EQ(Get(iv::SeenAsThreat), 0);
  EXPECT_EQ(Get(iv::LegRate), 0.2);
}

TEST_F(PlayerFloatingTest, AFriendlyStationPullsTheBodyInAndTakesItAboard) {
  // The station's building is a second generated ship, marked a station's; a station without one
  // builds its own interior, founded by the Foundry.
  CInstance* building = GeneratedShip(1, 12);
  On(building->id, iv::Station) = 1;
  Global(gv::EnemyFactionCount) = 4;
  Run(PrepareStationInteriors);
  const struct {
    const char* what;
    double distance, faction;
    bool allowed, hasBuilding;
    bool lands, pulled;
  } cases[] = {
      {"enemy, close", 50, 1, true, true, false, false},
      {"friendly, close", 60, 4, true, true, true, false},  // arriving stops the body
      {"independent, building missing", 60, 5, true, false, true, false},
      {"friendly, in pull range", 150, 4, true, true, false, true},
      {"friendly, out of pull range", 300, 4, true, true, false, false},
      {"not allowed to dock", 60, 4, false, true, false, false},
  };
  Global(gv::PlayerFactionIndex) = 4;
  Global(gv::IndependentFactionIndex) = 5;
  // A challenge character may not dock before the mission's objective is secured.
  CInstance* mission = Make(oMission);
  On(mission->id, iv::Type) = "Rescue";
  Global(gv::Objective) = oNoone;
  for (const auto& c : cases) {
    On(id_, iv::ScriptedSignal) = 0;
    CInstance* station = Make(oStation, 20000, 20000);
    On(station->id, iv::FactionIndex) = c.faction;
    On(station->id, iv::Radius) = 100;
    On(station->id, iv::MyBuilding) = c.hasBuilding ? Value(building->id) : Value(oNoone);
    On(station->id, iv::OriginalFactionIndex) = On(oFactionFoundry, iv::FactionIndex);
    On(station->id, iv::Spin) = 0;
    On(station->id, iv::MyImageAngle) = 0;
    On(station->id, iv::CenterFore) = 300;
    On(station->id, iv::CenterStarboard) = 200;
    Adrift(20000 + c.distance, 20000);
    On(id_, iv::IsChallengeCharacter) = !c.allowed;
    On(id_, iv::PersonalMissionState) = 0;
    Global(gv::Mission) = c.allowed ? Value(oNoone) : Value(mission->id);
    On(id_, iv::xSpeed) = 0;
    On(id_, iv::ySpeed) = 0;
    On(id_, iv::NearestStation) = station->id;
    Float();
    const Value boarded = On(station->id, iv::MyBuilding);
    // A station without a building that takes the body aboard has built its interior.
    if (!c.hasBuilding && c.lands) {
      EXPECT_EQ(On(boarded, iv::Station).Real(), 1) << c.what;
      EXPECT_EQ(On(boarded, iv::MyStation).Real(), station->id) << c.what;
    }
    EXPECT_EQ(On(id_, iv::Parent) == boarded, c.lands) << c.what;
    EXPECT_EQ(!(Get(iv::xSpeed) == 0), c.pulled) << c.what;
    if (c.lands) {
      // At the building's centre: the one the test gave, or the new interior's own.
      const double centreFore = On(station->id, iv::CenterFore).Real();
      EXPECT_EQ(centreFore, c.hasBuilding ? 300 : On(On(boarded, iv::CenterModule), iv::Fore).Real()) << c.what;
      EXPECT_EQ(Get(iv::Fore), centreFore) << c.what;
      // The scene that walks the character in from the dock.
      EXPECT_EQ(Get(iv::ScriptedSignal), 1) << c.what;
      EXPECT_EQ(Get(iv::ScriptedPositionFore), centreFore + 80) << c.what;
      EXPECT_EQ(Get(iv::ScriptedStartDelay), 0.5) << c.what;
      EXPECT_EQ(Requested(), "Free") << c.what;
    }
    Doom(station);
  }
}

// At 60 steps a second the wound's 30 seconds are 1800 steps at normal speed, twice that at half.
TEST_F(PlayerFloatingTest, ABleedingBodyDiesAfterItsSecondsOfGameTimeShedding5DropsASecond) {
  const struct {
    double timeScale;
    int steps;
  } cases[] = {{1, 1800}, {0.5, 3600}};
  for (const auto& c : cases) {
    Global(gv::TimeScale) = c.timeScale;
    for (CInstance* d : LiveOf(oBloodDrop)) Doom(d);
    EndFrame();
    Adrift(30000, 30000);
    On(id_, iv::Bleeding) = 1;
    On(id_, iv::InSpace) = 1;
    On(id_, iv::SecondsOfOxygenLeft) = 5;
    On(id_, iv::Name) = "Ada Lovelace";
    int died = -1;
    for (int step = 1; step <= c.steps + 5 && died < 0; ++step) {
      FloatStep();
      if (Get(iv::Dead) == 1) died = step;
    }
    EXPECT_NEAR(died, c.steps, 1) << c.timeScale;
    EXPECT_EQ(On(id_, iv::CauseOfDeath).Text(), "Bled to death in space");
    // No oxygen is used while bleeding.
    EXPECT_EQ(Get(iv::SecondsOfOxygenLeft), 5);
    // A drop once more than 0.2 game seconds have gathered: a little under five a game second.
    const double drops = static_cast<double>(LiveOf(oBloodDrop).size());
    EXPECT_GT(drops, 4 * 30 - 1) << c.timeScale;
    EXPECT_LT(drops, 5 * 30) << c.timeScale;
  }
  Global(gv::TimeScale) = 1;
}

TEST_F(PlayerFloatingTest, TheStepRunsTheStateWhileFloating) {
  Adrift(30000, 30000, true);
  RunEvent(player_, 3, 0);
  EXPECT_EQ(Get(iv::InSpace), 1);
}

// The body over the fore-most module, on its fore side, moving at its speed against a still ship.
TEST_F(PlayerFloatingTest, TheHullSendsTheBodyBackAtHalfItsSpeedAndSquaresItWithTheHull) {
  Value fore = oNoone;
  for (const Value& m : Modules(ship_))
    if (fore == oNoone || On(m, iv::Fore) > On(fore, iv::Fore)) fore = m;
  const double pointFore = On(fore, iv::Fore).Real() + On(ship_->id, iv::ModuleLength).Real() / 2 - 4;
  const double pointStarboard = On(fore, iv::Starboard).Real();
  ASSERT_EQ(ModuleUnderPoint(ship_, pointFore, pointStarboard), fore);
  const struct {
    const char* what;
    double xSpeed, shipXSpeed, angle;
    bool leftThisShip, station, generating;
    double result, xSpeedAfter, spin;
  } cases[] = {
      {"into the hull", -10, 0, 0, false, false, false, 10, 5, 0},
      {"away from it", 10, 0, 0, false, false, false, -10, 10, 99},
      {"with the ship", -10, -10, 0, false, false, false, 0, -10, 99},
      {"turned 30 degrees", -10, 0, 30, false, false, false, 10, 5, -30.0 * 10 / 60 / 4},
      {"fast: capped", -50, 0, 30, false, false, false, 20, 25, -30.0 * 20 / 60 / 4},
      {"the ship just left", -10, 0, 0, true, false, false, 0, -10, 99},
      {"a station", -10, 0, 0, false, true, false, 0, -10, 99},
      {"still generating", -10, 0, 0, false, false, true, 0, -10, 99},
  };
  for (const auto& c : cases) {
    Adrift(RoomX(ship_, pointFore, pointStarboard), RoomY(ship_, pointFore, pointStarboard));
    On(id_, iv::xSpeed) = c.xSpeed;
    On(id_, iv::ySpeed) = 0;
    On(id_, bv::image_angle) = c.angle;
    On(id_, iv::Spin) = 99;
    On(id_, iv::ShipWeJustLeft) = c.leftThisShip ? Value(ship_->id) : Value(oNoone);
    On(ship_->id, iv::xSpeed) = c.shipXSpeed;
    On(ship_->id, iv::ySpeed) = 0;
    On(ship_->id, iv::Station) = c.station;
    On(ship_->id, iv::Generated) = !c.generating;
    EXPECT_NEAR(Run(qsl_Script_CollideWithShips, {}, player_).Real(), c.result, 1e-9) << c.what;
    EXPECT_NEAR(Get(iv::xSpeed), c.xSpeedAfter, 1e-9) << c.what;
    EXPECT_NEAR(Get(iv::ySpeed), 0, 1e-9) << c.what;
    EXPECT_NEAR(Get(iv::Spin), c.spin, 1e-9) << c.what;
    const bool found = !c.leftThisShip && !c.station && !c.generating;
    EXPECT_EQ(Get(iv::ModuleWeJustLeft) == fore, found) << c.what;
  }
  On(ship_->id, iv::Station) = 0;
  On(ship_->id, iv::Generated) = 1;
  // Two ships over one another: the one collected last is bounced off.
  CInstance* twin = GeneratedShip(1, 11);
  PlaceAboard(twin);
  ASSERT_EQ(On(twin->id, iv::AnchorX).Real(), On(ship_->id, iv::AnchorX).Real());
  Adrift(RoomX(ship_, pointFore, pointStarboard), RoomY(ship_, pointFore, pointStarboard));
  On(id_, iv::xSpeed) = -10;
  On(id_, iv::ySpeed) = 0;
  Run(qsl_Script_CollideWithShips, {}, player_);
  // Both are candidates; the search starts from the last one collected.
  const double first = On(id_, iv::NearbyShips)[0.0].Real(), last = On(id_, iv::NearbyShips)[1.0].Real();
  EXPECT_EQ(std::min(first, last), ship_->id);
  EXPECT_EQ(std::max(first, last), twin->id);
  EXPECT_EQ(On(On(id_, iv::ModuleWeJustLeft), iv::Parent).Real(), last);
}

TEST_F(PlayerFloatingTest, TheLegsTurnWithTheBodyWhileAdrift) {
  Adrift(-50000, -50000);
  On(id_, bv::image_angle) = 37;
  On(id_, iv::MyImageAngle) = 37;
  On(id_, iv::LegAngle) = 0;
  Float();
  EXPECT_NEAR(Get(iv::LegAngle), Get(bv::image_angle), 1e-4);
  EXPECT_NE(Get(iv::LegAngle), 0);
}

// The state's own step meets the hull: a body drifting into the fore-most module is bounced off
// it in the step, as the hull rule alone does.
TEST_F(PlayerFloatingTest, AStepAdriftBouncesTheBodyOffTheHullUnderIt) {
  Value fore = oNoone;
  for (const Value& m : Modules(ship_))
    if (fore == oNoone || On(m, iv::Fore) > On(fore, iv::Fore)) fore = m;
  const double pointFore = On(fore, iv::Fore).Real() + On(ship_->id, iv::ModuleLength).Real() / 2 - 4;
  const double pointStarboard = On(fore, iv::Starboard).Real();
  Adrift(RoomX(ship_, pointFore, pointStarboard), RoomY(ship_, pointFore, pointStarboard));
  On(id_, iv::xSpeed) = -10;
  On(id_, iv::ySpeed) = 0;
  On(id_, bv::image_angle) = 0;
  On(id_, iv::Spin) = 99;
  On(id_, iv::ShipWeJustLeft) = oNoone;
  On(ship_->id, iv::xSpeed) = 0;
  On(ship_->id, iv::ySpeed) = 0;
  Float();
  // Sent back out at half its speed, squared with the hull (no spin, as it met it square on).
  EXPECT_GT(Get(iv::xSpeed), 0);
  EXPECT_NEAR(Get(iv::Spin), 0, 1e-9);
}

// The retired entry point only reports that it is unused, once a call.
TEST_F(PlayerFloatingTest, TheRetiredEjectReportsItselfUnused) {
  Adrift(0, 0);
  Run(qsl_Script_EjectPlayer, {}, player_);
  EXPECT_EQ(ReportsContaining("EjectPlayer is unused"), 1);
}

// A catch by the pod is written in the black box with the character's name.
TEST_F(PlayerFloatingTest, ACatchByThePodIsWrittenInTheBlackBox) {
  CInstance* box = Make(oBlackBox);
  Run(qsl_Object_oBlackBox_Create_0, {}, box);
  Adrift(1000, 1000);
  On(id_, iv::Name) = "Ada Vos";
  CInstance* pod = Make(oPlayerShip, 1050, 1000);
  On(pod->id, iv::PickUpRange) = 100;
  On(pod->id, iv::State) = 0;
  On(pod->id, iv::Fuel) = 50;
  On(pod->id, iv::EmergencyFuel) = 0;
  Global(gv::PlayerShip) = pod->id;
  On(id_, iv::Ejected) = 0;
  Run(qsl_Script_CanBeScoopedUp, {}, player_);
  ASSERT_EQ(On(box->id, iv::BlackBoxCount).Real(), 2);
  const std::string line = Value(On(box->id, iv::BlackBoxText)[1]).Text();
  EXPECT_EQ(line.substr(line.find(' ') + 1), "Ada Vos caught by pod.");
}

}  // namespace
