// The end of a life: the file deleted and Save 0, the other characters gone, practice
// restarting instead, god mode; a challenge character's retirement; the character-select
// seats; the rescuer; the personal mission reloaded from the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/characters/person_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/tutorial_scripts.h"
#include "game/support/game_fixture.h"
#include "game/support/station_interior_fixture.h"
#include "room/motion_grid.h"
#include "game/script/script.h"
#include "object/instance.h"

using namespace game;

namespace {


class PlayerDeathTest : public PersonTest {
 public:
  PlayerDeathTest() {
    current = this;
    Global(gv::GodMode) = 0;
    Global(gv::Mission) = oNoone;
    // The faction table's indexes beside the factions, the player's own last, as the start leaves
    // them; and the item tables a new ship (a personal mission's, loaded from the file) kits its
    // guards from.
    Global(gv::EnemyFactionCount) = 4;
    Global(gv::FactionCount) = 5;
    Global(gv::PlayerFactionIndex) = 4;
    Global(gv::IndependentFactionIndex) = 4;
    RerunStartSteps(PrepareNewLives);
    std::filesystem::create_directories(host_.SaveArea() + "/Galaxy 1/Characters");
    player_ = NewPerson(oPlayer, 500, 500);
    id_ = player_->id;
    Global(gv::Player) = id_;
    On(id_, iv::Name) = "Ada Lovelace";
    On(id_, iv::Status) = "Active";
    On(id_, iv::Save) = 1;
    Forget();
  }
  void Forget() { ForgetCalls(); }
  // A bare mission, as a file gives it: no ship, not started.
  Value NewMission() {
    CInstance* m = Make(oMission);
    On(m->id, iv::Ship) = oNoone;
    On(m->id, iv::Started) = 0;
    return m->id;
  }
  static PlayerDeathTest* current;
  // The records hold script values, which must go before the runtime's memory does at exit.
  ~PlayerDeathTest() override {
    current = nullptr;
  }
  std::string FileOf(const std::string& name) { return Run(qsl_Script_FilenameFromCharacterName, {name}).Text(); }
  void SaveFileFor(const std::string& name) {
    Value handle = file_text_open_write(FileOf(name));
    file_text_close(handle);
  }
  double Get(InstanceSlot slot) const { return On(id_, slot).Real(); }
  CInstance* player_;
  Value id_;
};

PlayerDeathTest* PlayerDeathTest::current = nullptr;


TEST_F(PlayerDeathTest, ADeathEndsTheLifeUnlessTheTutorialPracticeOrGodModeStepIn) {
  const struct {
    const char* what;
    bool tutorial;
    double godMode;
    bool dies;
    const char* restart;
  } cases[] = {
      {"a life", false, 0, true, nullptr},
      {"god mode", false, 1, false, nullptr},
  };
  CInstance* ship = Make(oShip);
  On(ship->id, iv::Parent) = ship->id;
  for (const auto& c : cases) {
    SetTutorialStep(host_, c.tutorial ? kTutorialAboardStep : 0);
    Global(gv::GodMode) = c.godMode;
    SaveFileFor("Ada Lovelace");
    CInstance* other = NewPerson(oPlayer, 100, 100);
    On(id_, iv::Parent) = ship->id;
    On(ship->id, iv::ExteriorAlphaDesired) = 0;
    On(id_, iv::Dead) = 0;
    On(id_, iv::Resting) = 0;
    On(id_, iv::Status) = "Active";
    On(id_, iv::Save) = 1;
    Forget();
    On(oMenu, iv::Mode) = "Game";
    // A running mission: a death cancels it.
    CInstance* running = Make(oMission);
    On(running->id, iv::Over) = 0;
    Global(gv::Mission) = running->id;
    Run(qsl_Script_KillPlayer, {id_, "Asphyxiated in space"});
    EXPECT_EQ(Get(iv::Dead), c.dies ? 1 : 0) << c.what;
    EXPECT_EQ(Get(iv::Save), c.dies ? 0 : 1) << c.what;
    EXPECT_EQ(On(id_, iv::Status).Text(), c.dies ? "Dead" : "Active") << c.what;
    EXPECT_EQ(file_exists(FileOf("Ada Lovelace")).Real(), c.dies ? 0 : 1) << c.what;
    EXPECT_EQ(Destroyed(other->id), c.dies) << c.what;
    EXPECT_FALSE(Destroyed(id_)) << c.what;
    EXPECT_EQ(On(ship->id, iv::ExteriorAlphaDesired).Real(), c.dies ? 1 : 0) << c.what;
    EXPECT_EQ(On(oMenu, iv::Mode).Text(), c.dies ? "Death Zoom" : "Game") << c.what;
    EXPECT_EQ(On(running->id, iv::Over).Real(), c.dies ? 1 : 0) << c.what;
    EXPECT_EQ(Value(Global(gv::Mission)).Real(), c.dies ? Value(oNoone).Real() : Value(running->id).Real()) << c.what;
    if (c.dies) {
      EXPECT_EQ(On(id_, iv::CauseOfDeath).Text(), "Asphyxiated in space");
      EXPECT_EQ(Get(iv::Resting), 1);
      EXPECT_EQ(Animation(id_), "Shot");
    }
    if (!Destroyed(other->id)) Run(qsl_Script_DestroyContents, {other->id});
    EndFrame();
  }
}

// A death while practising ends no life: the run restarts, the dying practice character giving way
// to a new one aboard a new practice ship of the same level, and the real character's file stays.
TEST_F(PlayerDeathTest, ADeathWhilePractisingRestartsTheRun) {
  // What the practice ship is generated from, as the game's start leaves it.
  Global(gv::PlayerFactionIndex) = 4;
  RerunStartSteps(PrepareNewLives);
  Global(gv::PausedMission) = oNoone;
  Global(gv::PlayerShip) = oNoone;
  On(Make(oBlackBox)->id, iv::BlackBoxCount) = 0;
  CInstance* station = Make(oStation);
  CInstance* building = Make(oShip);
  On(building->id, iv::Station) = 1;
  On(building->id, iv::MyStation) = station->id;
  CInstance* terminal = Make(oPracticeTerminal);
  On(terminal->id, iv::Parent) = building->id;
  // The real character saved as practice's begin leaves it, its own mission over.
  On(id_, iv::Forename) = "Ada";
  On(id_, iv::Surname) = "Lovelace";
  On(id_, iv::PersonalMissionState) = 3;
  On(id_, iv::PersonalMission) = oNoone;
  On(id_, iv::InventoryCount) = 0;
  On(id_, iv::StashCount) = 0;
  On(id_, iv::Ammo)[0] = 12;
  On(id_, iv::Ammo)[1] = 0;
  Run(qsl_Script_SaveActivePlayer);
  ASSERT_EQ(file_exists(FileOf("Ada Lovelace")).Real(), 1);
  On(id_, iv::Save) = 1;
  On(id_, iv::PracticeTerminal) = terminal->id;
  SetPractising(id_.Real(), true);
  On(id_, iv::PracticeDifficulty) = 9;
  On(id_, iv::PracticeScenarioName) = "";
  On(id_, iv::PracticeOriginalPlayerName) = "";
  On(id_, iv::Parent) = building->id;
  Run(qsl_Script_AddToParentsContents, {id_});
  On(id_, iv::Dead) = 0;
  On(oMenu, iv::Mode) = "Game";
  Run(qsl_Script_KillPlayer, {id_, "Asphyxiated in space"});
  EXPECT_EQ(Get(iv::Dead), 0);
  EXPECT_EQ(On(id_, iv::Status).Text(), "Active");
  EXPECT_EQ(file_exists(FileOf("Ada Lovelace")).Real(), 1);
  EXPECT_EQ(On(oMenu, iv::Mode).Text(), "Game");
  EXPECT_EQ(Get(iv::DestroyMe), 1);
  const Value now = Global(gv::Player);
  ASSERT_NE(now.Real(), id_.Real());
  EXPECT_TRUE(Run(qsl_Script_PlayerInPracticeMode, {now}).Real() > 0.5);
  EXPECT_EQ(On(now, iv::PracticeDifficulty).Real(), 9);
  EXPECT_EQ(On(now, iv::Name).Text(), "Ada Lovelace");
  const Value ship = On(now, iv::PracticeShip);
  EXPECT_EQ(On(ship, iv::Practice).Real(), 1);
  EXPECT_EQ(On(Global(gv::Mission), iv::Type).Text(), "Practice");
  MotionGrid_FreeAll();
}

// A standard practice run's copy bears the real character's name: saving it would overwrite the
// real character's file, so a practising character is never written, whatever its Save says.
TEST_F(PlayerDeathTest, APractisingCharacterIsNeverSaved) {
  On(id_, iv::Forename) = "Ada";
  On(id_, iv::Surname) = "Lovelace";
  On(id_, iv::PersonalMissionState) = 3;
  On(id_, iv::PersonalMission) = oNoone;
  On(id_, iv::InventoryCount) = 0;
  On(id_, iv::StashCount) = 0;
  On(id_, iv::Ammo)[0] = 12;
  On(id_, iv::Ammo)[1] = 0;
  for (bool practising : {true, false}) {
    file_delete(FileOf("Ada Lovelace"));
    ASSERT_EQ(file_exists(FileOf("Ada Lovelace")).Real(), 0);
    SetPractising(id_.Real(), practising);
    On(id_, iv::Save) = 1;
    Run(qsl_Script_SaveActivePlayer);
    EXPECT_EQ(file_exists(FileOf("Ada Lovelace")).Real(), practising ? 0 : 1) << practising;
  }
}

TEST_F(PlayerDeathTest, AChallengeCharacterRetiresOnceBackAboardAStationWithNoMission) {
  CInstance* challenge = Make(oStation);
  CInstance* building = Make(oShip);
  On(building->id, iv::Station) = 1;
  // The interior is the challenge station's: the new life starts there.
  On(building->id, iv::MyStation) = challenge->id;
  On(challenge->id, iv::MyBuilding) = building->id;
  CInstance* lift = Make(oStationResidentialLift);
  On(lift->id, iv::Fore) = 640;
  On(lift->id, iv::Starboard) = 96;
  CInstance* mission = Make(oMission);
  const struct {
    const char* what;
    double isChallenge, completed, station;
    bool aboard, mission;
    const char* status;
    bool retires;
  } cases[] = {
      {"all hold", 1, 1, 1, true, false, "Active", true},
      {"not a challenge character", 0, 1, 1, true, false, "Active", false},
      {"challenge not completed", 1, 0, 1, true, false, "Active", false},
      {"aboard a ship", 1, 1, 0, true, false, "Active", false},
      {"adrift", 1, 1, 1, false, false, "Active", false},
      {"a mission running", 1, 1, 1, true, true, "Active", false},
      {"retired already", 1, 1, 1, true, false, "Retired", false},
  };
  for (const auto& c : cases) {
    On(id_, iv::IsChallengeCharacter) = c.isChallenge;
    On(id_, iv::ChallengeStation) = challenge->id;
    On(challenge->id, iv::ChallengeCompleted) = c.completed;
    On(building->id, iv::Station) = c.station;
    On(id_, iv::Parent) = c.aboard ? Value(building->id) : id_;
    Global(gv::Mission) = c.mission ? Value(mission->id) : Value(oNoone);
    On(id_, iv::Status) = c.status;
    On(id_, iv::PrimaryItem) = 1234;
    On(id_, iv::Resting) = 1;
    Forget();
    On(oMenu, iv::Mode) = "Game";
    Global(gv::Player) = id_;
    On(id_, iv::ScriptedSignal) = 0;
    Run(qsl_Script_ChallengeCharacterRetireAfterMission, {}, player_);
    // A new life: the one that ran ends and character select opens.
    EXPECT_EQ(On(oMenu, iv::Mode).Text(), c.retires ? "Character Select" : "Game") << c.what;
    EXPECT_EQ(Value(Global(gv::Player)).Real(), c.retires ? Value(oNoone).Real() : Value(id_).Real()) << c.what;
    // The walk to the residential lift, to vanish there.
    EXPECT_EQ(Get(iv::ScriptedSignal), c.retires ? 1 : 0) << c.what;
    if (c.retires) {
      const InstanceSlot scene[] = {iv::ScriptedPositionFore, iv::ScriptedPositionStarboard, iv::ScriptedImageAngle,
                                    iv::ScriptedSitAtPosition, iv::ScriptedStartDelay, iv::ScriptedDestroy};
      const double walk[] = {640, 96, 0, 0, 0, 1};
      for (size_t j = 0; j < std::size(walk); ++j) EXPECT_EQ(Get(scene[j]), walk[j]) << c.what << j;
    }
    EXPECT_EQ(Get(iv::PrimaryItem), c.retires ? oNoone : 1234) << c.what;
    EXPECT_EQ(Get(iv::Resting), c.retires ? 0 : 1) << c.what;
    if (c.retires) {
      EXPECT_EQ(On(id_, iv::Status).Text(), "Retired");
      // Only once: retired now, a second step does nothing.
      Forget();
      On(oMenu, iv::Mode) = "Game";
      Run(qsl_Script_ChallengeCharacterRetireAfterMission, {}, player_);
      EXPECT_EQ(On(oMenu, iv::Mode).Text(), "Game");
    }
  }
}

TEST_F(PlayerDeathTest, TheCharacterSelectSeatsChoosableCharactersAndExtrasCannotBeChosen) {
  const struct {
    const char* status;
    double extra;
    double resting, selectable, charExtra;
  } cases[] = {
      {"Active", 0, 1, 1, 0},     {"Available", 1, 1, 0, 1}, {"Dead", 0, 0, 7, 7},
      {"Retired", 1, 0, 7, 7},    {"Captured", 0, 0, 7, 7},
  };
  for (const auto& c : cases) {
    On(id_, iv::Status) = c.status;
    On(id_, iv::Resting) = 0;
    On(id_, iv::CharSelectable) = 7;
    On(id_, iv::CharExtra) = 7;
    Run(qsl_Script_AddPlayerToCharacterSelect, {id_, c.extra});
    EXPECT_EQ(Get(iv::Resting), c.resting) << c.status;
    EXPECT_EQ(Get(iv::CharSelectable), c.selectable) << c.status;
    EXPECT_EQ(Get(iv::CharExtra), c.charExtra) << c.status;
  }
}

TEST_F(PlayerDeathTest, TheRescuerIsTheFirstMadeWhoseMissionNamesTheCaptive) {
  CInstance* captive = NewPerson(oPlayer);
  On(captive->id, iv::Name) = "Grace Hopper";
  EXPECT_EQ(Run(qsl_Script_GetRescuer, {captive->id}), oNoone);
  CInstance* first = NewPerson(oPlayer);
  CInstance* second = NewPerson(oPlayer);
  On(first->id, iv::PersonalMissionRescueAgent) = "Grace Hopper";
  On(second->id, iv::PersonalMissionRescueAgent) = "Grace Hopper";
  On(id_, iv::PersonalMissionRescueAgent) = "Grace";
  EXPECT_EQ(Run(qsl_Script_GetRescuer, {captive->id}), first->id);
}

TEST_F(PlayerDeathTest, ThePersonalMissionComesFromTheFileWhenMissingOrShipless) {
  // The character's file holds a mission against faction 0, whose one station the ship waits near.
  CInstance* faction = Make(oFactionFoundry);
  On(faction->id, iv::Name) = "Foundry";
  On(faction->id, iv::DefiniteArticle) = "The ";
  Global(gv::Factions)[0] = faction->id;
  Global(gv::FactionCount) = 1;
  Global(gv::EnemyFactionCount) = 1;
  CInstance* station = Make(oStation, 9000, 0);
  On(station->id, iv::FactionIndex) = 0;
  On(oGalaxy, iv::Stations)[0] = station->id;
  On(oGalaxy, iv::StationCount) = 1;
  {
    Value handle = file_text_open_write(FileOf("Ada Lovelace"));
    for (const char* line : {"<Header>", "Encoded = 0", "", "<Mission>", "Type = Steal", "Target = Crown", "FactionIndex = 0"}) {
      file_text_write_string(handle, line);
      file_text_writeln(handle);
    }
    file_text_close(handle);
  }
  CInstance* ship = Make(oShip);
  const struct {
    const char* what;
    bool loaded, hasShip, started;
    int loads;
    bool same, shipless;
  } cases[] = {
      {"none yet", false, false, false, 1, false, false},
      {"with its ship", true, true, false, 0, true, false},
      {"started, ship gone", true, false, true, 0, true, true},
      {"not started, ship gone", true, false, false, 1, false, false},
  };
  for (const auto& c : cases) {
    const double shipsBefore = instance_number(oShip).Real();
    Value mission = oNoone;
    if (c.loaded) {
      mission = NewMission();
      On(mission, iv::Ship) = c.hasShip ? Value(ship->id) : Value(oNoone);
      On(mission, iv::Started) = c.started;
    }
    On(id_, iv::PersonalMission) = mission;
    On(id_, iv::PersonalMissionState) = 1;
    const Value got = Run(qsl_Script_GetPlayerPersonalMission);
    // Each load from the file makes a mission with a new ship.
    EXPECT_EQ(instance_number(oShip).Real() - shipsBefore, c.loads) << c.what;
    EXPECT_EQ(got, On(id_, iv::PersonalMission)) << c.what;
    EXPECT_EQ(got == mission, c.same) << c.what;
    if (c.loads) {
      EXPECT_EQ(On(got, iv::Type).Text(), "Steal") << c.what;
      EXPECT_EQ(On(got, iv::Target).Text(), "Crown") << c.what;
    }
    if (c.loaded && !c.same) {
      EXPECT_TRUE(Destroyed(mission)) << c.what;
    }
    if (c.shipless) {
      EXPECT_EQ(On(mission, iv::Ship), oNoone) << c.what;
    }
  }
  // Over: reported, and the mission is still returned; without a player, none.
  On(id_, iv::PersonalMissionState) = 3;
  const Value over = Run(qsl_Script_GetPlayerPersonalMission);
  EXPECT_EQ(over, On(id_, iv::PersonalMission));
  EXPECT_EQ(ReportsContaining("Personal mission over, cannot call GetPlayerPersonalMission()"), 1);
  Global(gv::Player) = oNoone;
  EXPECT_EQ(Run(qsl_Script_GetPlayerPersonalMission), oNoone);
}

}  // namespace
