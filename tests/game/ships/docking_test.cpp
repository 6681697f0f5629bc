// Docking at a station: each mission outcome, the sale at a station of the player's faction, the
// player stepping onto a friendly station or captured at a hostile one, the pod docked to the
// ship, the tutorial's and practice mode's restart, and the ship destroyed last. Stations, their
// buildings, the liberation and the pod's docking are the game's own; the liberation flash is seen
// as the explosion it makes; a mission's outcome is read from the result screen it opens, from the
// mission itself and from the galaxy file the liberation saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <cmath>
#include <set>
#include <string>

#include "game/support/game_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/ships/flight_fixture.h"
#include "game/pod/pod.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "support/temp_folder.h"

using namespace game;

namespace ships_docking_local {

constexpr double kPlayers = 4, kEnemy = 2;

class ShipsDockingTest : public FlightTest {
 protected:
  ShipsDockingTest() {
    ship_ = FlyingShip({"BEM"}, 1000, 1000);
    On(ship_->id, iv::Name) = "Barge";
    home_ = Station(kPlayers, 1200, 1000);
    enemy_ = Station(kEnemy, 1200, 1000);
  }
  // Each liberation flash made since the last look, where it went off, and each liberation, told
  // by the message it raises; in the order they were made.
  void NoteFlashes() {
    for (int32_t id = 100001, misses = 0; misses < 4096; ++id) {
      CInstance* in = InstanceTable_Lookup(id);
      misses = in ? 0 : misses + 1;
      if (!in || in->marked || !flashes_.insert(id).second) continue;
      if (in->object_index == oLiberationExplosion)
        liberation_ += "Flash at " + std::to_string(std::lround(in->x)) + "," + std::to_string(std::lround(in->y)) + ";";
      if (in->object_index == oLiberationMessage && On(in->id, iv::Station) == enemy_->id)
        liberation_ += "LiberateStation;";
    }
  }
  // The mission whose target is this ship's bridge.
  CInstance* Mission(const char* type, const Value& target = "The Barge") {
    CInstance* mission = Make(oMission);
    mission_ = mission;
    for (InstanceSlot v : {iv::Over, iv::Completed, iv::IsPersonalMission, iv::Started}) On(mission->id, v) = 0;
    On(mission->id, iv::Type) = type;
    On(mission->id, iv::Target) = target;
    Global(gv::Mission) = mission->id;
    Global(gv::Objective) = On(ship_->id, iv::Bridge);
    return mission;
  }
  void Dock(CInstance* station) { Run(qsl_Script_DockAtStation, {station ? Value(station->id) : Value(oNoone)}, ship_); }
  // The result screens open now.
  static std::vector<CInstance*> Screens() {
    std::vector<CInstance*> found;
    for (int32_t id = 100001, misses = 0; misses < 4096; ++id) {
      CInstance* in = InstanceTable_Lookup(id);
      misses = in ? 0 : misses + 1;
      if (in && in->IsLive() && in->object_index == oMissionEndScreen) found.push_back(in);
    }
    return found;
  }
  // Closes every result screen, as the player does.
  void CloseScreens() {
    for (CInstance* s : Screens()) host_.Destroy(s);
  }
  // The liberation's flash and call in order, then the mission's result as its screen shows it,
  // then whether the mission was cancelled.
  std::string Outcomes() {
    NoteFlashes();
    std::string out = liberation_;
    for (CInstance* s : Screens()) {
      const bool completed = On(On(s->id, iv::Mission), iv::Completed).Real() == 1;
      out += std::string(completed ? "CompleteMission '" : "FailMission '") + On(s->id, iv::Message).Text() + "';";
    }
    if (mission_ && On(mission_->id, iv::Over).Real() == 1) out += "Cancelled;";
    return out;
  }

  CInstance* ship_;
  CInstance* home_;
  CInstance* enemy_;
  CInstance* mission_ = nullptr;
  std::string liberation_;
  std::set<int32_t> flashes_;
};

TEST_F(ShipsDockingTest, MissionOutcomes) {
  struct Case {
    const char* type;
    double siege, stronghold;
    const char* intent;
    bool toHome, playerAboard;
    std::string outcome;
    bool killed;  // the death cancels the mission, and the capture at the stronghold again
  } cases[] = {
      {"Hijack", 0, 0, "Deliver", true, false, "CompleteMission 'Ship delivered successfully!';", false},
      {"Hijack", 0, 0, "Deliver", false, false, "", false},
      {"Hijack", 1, 1, "PlayerAutopilot", false, true,
       "Flash at 1000,1000;LiberateStation;CompleteMission 'Stronghold liberated!';Cancelled;",
       true},
      {"Hijack", 1, 1, "PlayerAutopilot", false, false,
       "Flash at 1000,1000;LiberateStation;CompleteMission 'Stronghold liberated!';", false},
      {"Hijack", 1, 0, "PlayerAutopilot", false, false, "", false},
      {"Hijack", 1, 1, "Flee", false, false, "", false},
      {"Destroy", 0, 0, "Flee", false, false, "FailMission 'The Barge escaped.';", false},
      {"Destroy", 0, 0, "Flee", true, false,
       "CompleteMission 'We wanted it destroyed but I guess stealing the whole thing works too.';", false},
      {"Rescue", 0, 0, "Deliver", true, false, "", false},
  };
  for (const Case& c : cases) {
    calls.clear();
    liberation_.clear();
    CloseScreens();
    ship_ = FlyingShip({"BEM"}, 1000, 1000);
    CInstance* player = PlayerAboard(c.playerAboard ? ship_ : home_);
    On(player->id, iv::Surname) = "Vale";
    if (!c.playerAboard) On(player->id, iv::Parent) = oNoone;
    // The stronghold as it stood before any liberation of an earlier case.
    On(enemy_->id, iv::FactionIndex) = kEnemy;
    On(enemy_->id, iv::Name) = "Haven";
    On(enemy_->id, iv::Noun) = "Haven";
    // The player aboard a siege ship steps onto the stronghold it has just liberated.
    On(enemy_->id, iv::MyBuilding) = StationBuilding()->id;
    Mission(c.type);
    On(ship_->id, iv::Siege) = c.siege;
    On(ship_->id, iv::Intent) = c.intent;
    On(enemy_->id, iv::Stronghold) = c.stronghold;
    Dock(c.toHome ? home_ : enemy_);
    EXPECT_EQ(Outcomes(), c.outcome) << c.type << " " << c.siege << c.stronghold << " " << c.intent;
    EXPECT_EQ(Real(player, iv::Dead) == 1, c.killed) << c.type << " " << c.siege << c.stronghold << " " << c.intent;
    // A liberated stronghold is the player's under the name of the character who took it.
    const bool liberated = c.outcome.find("LiberateStation") != std::string::npos;
    EXPECT_EQ(On(enemy_->id, iv::FactionIndex).Real() == kPlayers, liberated) << c.type << " " << c.intent;
    // The liberation saved the galaxy in its slot, the stronghold under its new name.
    if (liberated) {
      const std::string saved = ReadTestFile(host_.SaveArea() + "/Galaxy 1/Galaxy.txt");
      EXPECT_NE(saved.find("\r\nName = " + On(enemy_->id, iv::Name).Text() + "\r\n"), std::string::npos) << saved;
      std::filesystem::remove(host_.SaveArea() + "/Galaxy 1/Galaxy.txt");
    }
    if (c.killed) {
      EXPECT_EQ(On(player->id, iv::CauseOfDeath).Text(), "Heroically obliterated liberating " + On(enemy_->id, iv::Name).Text());
      EXPECT_NE(On(enemy_->id, iv::Name).Text(), "Haven");
    }
    EXPECT_FALSE(Alive(ship_));
  }
}

// A target that is not text stands as the empty text; without the bridge, the player or the
// mission there is no outcome.
TEST_F(ShipsDockingTest, NoOutcomeWithoutBridgePlayerOrMission) {
  CInstance* player = PlayerAboard(home_);
  Mission("Destroy", 12);
  Dock(enemy_);
  EXPECT_EQ(Outcomes(), "FailMission ' escaped.';");
  // The escape can be retried: a personal mission that escapes is offered again.
  CloseScreens();
  ship_ = FlyingShip({"BEM"}, 1000, 1000);
  On(player->id, iv::PersonalMission) = Mission("Destroy")->id;
  Dock(enemy_);
  EXPECT_EQ(On(player->id, iv::PersonalMissionState).Real(), 2);
  On(player->id, iv::PersonalMission) = oNoone;
  for (int what = 0; what < 3; ++what) {
    calls.clear();
    CloseScreens();
    ship_ = FlyingShip({"BEM"}, 1000, 1000);
    Mission("Destroy");
    if (what == 0) Global(gv::Objective) = oNoone;
    if (what == 1) Global(gv::Mission) = oNoone;
    if (what == 2) Global(gv::Player) = oNoone;
    Dock(enemy_);
    EXPECT_EQ(Outcomes(), "") << what;
    EXPECT_FALSE(Alive(ship_));
  }
}

// The player aboard at a friendly station steps onto it, into the station's building (built by the
// station's step while it was requested), at the station's centre; the objective is handed over
// twice.
TEST_F(ShipsDockingTest, ThePlayerArrivesOnAFriendlyStation) {
  CInstance* player = PlayerAboard(ship_);
  // Arriving saves the character in play: its file is written into the galaxy's characters folder.
  On(oGalaxy, iv::GalaxyFolder) = "Galaxy 1\\";
  std::filesystem::create_directories(host_.SaveArea() + "/Galaxy 1/Characters");
  Global(gv::SaveFileExtension) = ".dat";
  On(player->id, iv::Status) = "Active";
  On(player->id, iv::Save) = 0;
  On(ship_->id, iv::Intent) = "PlayerAutopilot";
  On(home_->id, iv::CenterFore) = 300;
  On(home_->id, iv::CenterStarboard) = 200;
  On(home_->id, iv::MyBuilding) = StationBuilding()->id;
  Dock(home_);
  const Value building = On(home_->id, iv::MyBuilding);
  ASSERT_TRUE(building.IsNumber() && building.Real() != oNoone);
  EXPECT_EQ(Real(player, iv::Parent), building.Real());
  EXPECT_EQ(Real(player, bv::x), 1200);
  EXPECT_EQ(Real(player, bv::y), 1000);
  EXPECT_EQ(Real(player, iv::Fore), 300);
  EXPECT_EQ(Real(player, iv::Starboard), 200);
  EXPECT_EQ(On(building, iv::PlayerAboard).Real(), 1);
  ASSERT_EQ(On(building, iv::ContentsCount).Real(), 1);
  EXPECT_EQ(On(building, iv::Contents)[0.0].Real(), player->id);
  EXPECT_TRUE(std::filesystem::exists(host_.SaveArea() + "/Galaxy 1/Characters/Ash.dat"));
  EXPECT_TRUE(Screens().empty());  // no objective aboard: nothing is handed over
  EXPECT_TRUE(Alive(player));
  EXPECT_FALSE(Alive(ship_));
  EXPECT_EQ(Real(player, iv::Resting), 0);
}

// The player aboard the siege ship dies in the stronghold's liberation: the death cancels the
// mission and deletes the character's file, and nothing after it arrives, captures or saves the
// dead character; the body leaves the ship before the ship goes, for the death screen to show.
TEST_F(ShipsDockingTest, DyingInAStrongholdsLiberationSavesNothingAfterTheFileIsDeleted) {
  On(oGalaxy, iv::GalaxyFolder) = "Galaxy 1\\";
  std::filesystem::create_directories(host_.SaveArea() + "/Galaxy 1/Characters");
  Global(gv::SaveFileExtension) = ".dat";
  const std::string file = host_.SaveArea() + "/Galaxy 1/Characters/Ash.dat";
  ASSERT_TRUE(WriteTestFile(file, "saved before the liberation"));
  CInstance* player = PlayerAboard(ship_);
  On(player->id, iv::Surname) = "Vale";
  On(player->id, iv::Status) = "Active";
  On(player->id, iv::Save) = 1;
  Global(gv::CapturedAgent) = oNoone;
  On(enemy_->id, iv::MyBuilding) = StationBuilding()->id;
  On(enemy_->id, iv::Stronghold) = 1;
  CInstance* mission = Mission("Hijack");
  On(ship_->id, iv::Siege) = 1;
  On(ship_->id, iv::Intent) = "PlayerAutopilot";
  Dock(enemy_);
  EXPECT_EQ(Real(player, iv::Dead), 1);
  EXPECT_EQ(On(player->id, iv::Status).Text(), "Dead");
  EXPECT_EQ(Real(player, iv::Save), 0);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(On(mission->id, iv::Over).Real(), 1);
  EXPECT_EQ(Value(Global(gv::CapturedAgent)).Real(), oNoone);
  // Not taken aboard the liberated station: it lies where it died, out of the ship.
  const Value building = On(enemy_->id, iv::MyBuilding);
  EXPECT_NE(Real(player, iv::Parent), building.Real());
  EXPECT_EQ(On(building, iv::ContentsCount).Real(), 0);
  EXPECT_TRUE(Alive(player));
  EXPECT_FALSE(Alive(ship_));
  // The result screen, closed, saves nothing either.
  for (CInstance* s : Screens()) host_.Destroy(s);
  EXPECT_FALSE(std::filesystem::exists(file));
}

// At a hostile station the player is captured: nothing is sold.
TEST_F(ShipsDockingTest, ThePlayerIsCapturedAtAHostileStation) {
  // The captured character's file goes into the galaxy's characters folder.
  On(oGalaxy, iv::GalaxyFolder) = "Galaxy 1\\";
  std::filesystem::create_directories(host_.SaveArea() + "/Galaxy 1/Characters");
  CInstance* menu = Make(oMenu);
  On(menu->id, iv::DeathZoomTime) = 1;
  for (double challenge : {0.0, 1.0}) {
    calls.clear();
    On(menu->id, iv::Mode) = "Game";
    On(menu->id, iv::DeathZoomTimeRemaining) = 0;
    ship_ = FlyingShip({"BEM"}, 1000, 1000);
    CInstance* player = PlayerAboard(ship_);
    On(player->id, iv::IsChallengeCharacter) = challenge;
    On(player->id, iv::xSpeed) = 40;
    Global(gv::CapturedAgent) = oNoone;
    CInstance* running = Make(oMission);
    On(running->id, iv::Over) = 0;
    Global(gv::Mission) = running->id;
    CInstance* money = Put(ship_, oLootMoney, 600, 128);
    On(money->id, iv::Value) = 500;
    Dock(enemy_);
    EXPECT_EQ(Real(player, iv::Money), 0);
    EXPECT_EQ(Value(Global(gv::CapturedAgent)).Real(), challenge == 0 ? player->id : oNoone);
    EXPECT_EQ(Real(player, iv::CapturedByFactionIndex), challenge == 0 ? kEnemy : -1);
    EXPECT_EQ(On(running->id, iv::Over).Real(), 1);  // the capture cancels the mission
    EXPECT_EQ(On(player->id, iv::Status).Text(), "Captured");
    // Saved as captured; a challenge character is not saved until it retires, so it stays armed.
    EXPECT_EQ(Real(player, iv::Save), challenge == 0 ? 0 : 1);
    EXPECT_EQ(On(menu->id, iv::Mode).Text(), "Death Zoom");
    EXPECT_EQ(On(menu->id, iv::DeathZoomTimeRemaining).Real(), 1);
    EXPECT_EQ(Real(player, iv::Resting), 1);
    EXPECT_EQ(Real(player, iv::xSpeed), 0);
    EXPECT_TRUE(Alive(player));  // it left the contents before the ship went
    EXPECT_FALSE(Alive(ship_));
  }
}

// Docked to the ship, the pod goes into the station when the player is there, and is cast off
// otherwise; at a station of another faction nothing is done with it.
TEST_F(ShipsDockingTest, ThePodDockedToTheShip) {
  struct Case {
    bool onStation, home;
    const char* outcome;
  } cases[] = {{true, true, "station"}, {false, true, "cast off"}, {false, false, "docked"}};
  for (const Case& c : cases) {
    calls.clear();
    ship_ = FlyingShip({"BEM"}, 1000, 1000);
    CInstance* pod = Create(oPlayerShip);
    Global(gv::PlayerShip) = pod->id;
    On(pod->id, iv::Parent) = ship_->id;
    On(pod->id, iv::State) = kPodDocked;
    On(pod->id, iv::NewState) = kPodDocked;
    // Its outline on the ship, which its docking left blocked in the ship's grids.
    On(pod->id, iv::AftMost) = 0;
    On(pod->id, iv::PortMost) = 0;
    On(pod->id, iv::ForeMost) = 64;
    On(pod->id, iv::StarboardMost) = 64;
    CInstance* building = Make(oShip);
    On(home_->id, iv::MyBuilding) = building->id;
    CInstance* player = PlayerAboard(home_);
    On(player->id, iv::Parent) = c.onStation ? building->id : oNoone;
    Dock(c.home ? home_ : enemy_);
    // Docking at the station is a state change the pod takes in its next step.
    const std::string outcome = Real(pod, iv::NewState) == kPodStationDocked ? "station"
                                : On(pod->id, iv::Parent) == pod->id ? "cast off"
                                : On(pod->id, iv::Parent) == ship_->id && Real(pod, iv::State) == kPodDocked
                                    ? "docked"
                                    : "other";
    EXPECT_EQ(outcome, c.outcome) << c.onStation << c.home;
    if (outcome == "station") {
      EXPECT_EQ(Real(pod, iv::DockedStation), home_->id);
    }
    if (outcome == "cast off") {
      EXPECT_NEAR(std::hypot(Real(pod, iv::xSpeed), Real(pod, iv::ySpeed)), 50, 1e-3);
    }
  }
}

// Practice mode restarts when the ship carrying the player docks; the ship stays and nothing is
// sold (the tutorial's restart on docking is the tutorial's own test). No station does nothing at all.
TEST_F(ShipsDockingTest, RestartsAndNoStation) {
  CInstance* player = PlayerAboard(ship_);
  On(oGalaxy, iv::GalaxyFolder) = "Galaxy 1\\";
  std::filesystem::create_directories(host_.SaveArea() + "/Galaxy 1/Characters");
  Global(gv::SaveFileExtension) = ".dat";
  On(player->id, iv::Status) = "Active";
  On(player->id, iv::Save) = 0;
  CInstance* money = Put(ship_, oLootMoney, 600, 128);
  On(money->id, iv::Value) = 500;
  Dock(nullptr);
  EXPECT_TRUE(Alive(ship_));
  EXPECT_EQ(Real(player, iv::Money), 0);
  EXPECT_EQ(Real(player, iv::Parent), ship_->id);
  EXPECT_FALSE(std::filesystem::exists(host_.SaveArea() + "/Galaxy 1/Characters/Ash.dat"));  // nothing saved
  // Last, as its new life ends the ship's voyage:
  // A practice run restarts: the practising player gives way to the next one (here a scenario that
  // is not there, so a new life begins in its place).
  SetPractising(player->id, true);
  On(player->id, iv::PracticeScenarioName) = "NoSuchScenario";
  Dock(home_);
  EXPECT_EQ(Real(player, iv::DestroyMe), 1);
  const auto& lines = host_.MainLines();
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) {
                           return l.find("The practice scenario \"NoSuchScenario\" could not be loaded") != std::string::npos;
                         }),
            lines.end());
}

}  // namespace ships_docking_local
