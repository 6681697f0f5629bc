/*
 * Builds a small world for mission tests, drives it and turns its state into text that can be
 * compared. The constructor alone gives a menu in play, a player and a mission computer, which is
 * enough for scripts that need no stations. MakeGalaxy replaces the player and the computer, so it
 * comes before a test sets anything on them, and SetLiberated works on the stations it generated.
 * The remaining methods run scripts or events on chosen instances, or read the board and the logs.
 */
#include "missions_fixture.h"

#include <sstream>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/startup/startup.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/liberation_scripts.h"
#include <gtest/gtest.h>

using namespace game;

// Constants, enumerations and the forename table are written before the player is spawned, because
// spawning runs its create event.
MissionsTest::MissionsTest() {
  SetTuningConstants();
  Run(qsl_Script_InitialiseEnums);
  Global(gv::TrailerMode) = 0;
  Global(gv::TimeScale) = 1;
  Global(gv::Mission) = oNoone;
  Global(gv::Objective) = oNoone;
  Global(gv::PausedMission) = oNoone;
  Global(gv::PausedObjective) = oNoone;
  Global(gv::PausedObjectiveInInventory) = 0;
  Global(gv::ForenameCount) = 0;
  for (const char* name : {"Ada", "Bram", "Cato", "Dara", "Eli", "Fenn"}) {
    // The count doubles as the next free index: "Ada" goes to 0, "Fenn" to 5, and the count ends
    // at 6.
    Global(gv::Forenames)[Global(gv::ForenameCount)] = name;
    Global(gv::ForenameCount) += 1;
  }
  // The menu shows the HUD updates, in play.
  CInstance* menu = Make(oMenu);
  game::On(menu->id, iv::UpdateText) = "";
  game::On(menu->id, iv::Mode) = "Game";
  MakePlayerAndComputer();
}

void MissionsTest::MakePlayerAndComputer() {
  // Made by its creation, as a new character is (its name, kit and state), then given no career.
  player_ = Spawn(oPlayer);
  const Value p = player_->id;
  // Clears what creation left in these fields, so tests count from zero.
  for (InstanceSlot v : {iv::EasyMissionsCompleted, iv::MediumMissionsCompleted, iv::PersonalMissionState,
                         iv::PersonalMissionIntel, iv::Kills, iv::Knockouts, iv::Alarms, iv::LivingWitnesses,
                         iv::MissionsTaken, iv::ClausesTaken, iv::IsChallengeCharacter, iv::Money})
    game::On(p, v) = 0;
  game::On(p, iv::CapturedByFactionIndex) = -1;
  game::On(p, iv::PersonalMission) = oNoone;
  // A Parent equal to the player's own id means aboard nothing.
  game::On(p, iv::Parent) = p;
  game::On(p, iv::InventoryCount) = 0;
  game::On(p, iv::StashCount) = 0;
  Global(gv::Player) = p;
  computer_ = Make(oMissionComputer);
  game::On(computer_->id, iv::GeneratedMissions) = 0;
  game::On(computer_->id, iv::MissionCount) = 0;
  game::On(computer_->id, iv::ResetListings) = 0;
}

MissionsTest::~MissionsTest() = default;

void MissionsTest::MakeGalaxy(uint32_t seed) {
  // Generating a galaxy tears the old one down, characters and all: the player and the computer
  // are made again in the new one.
  host_.Destroy(player_);
  // Both are destroyed before the new galaxy is generated. Pointers and ids a test took from
  // player_ or computer_ earlier do not refer to the new pair.
  host_.Destroy(computer_);
  Generate(seed);
  MakePlayerAndComputer();
  Value home = Global(gv::HomeStation);
  player_->x = static_cast<float>(game::On(home, bv::x).Real());
  player_->y = static_cast<float>(game::On(home, bv::y).Real());
  computer_->x = player_->x;
  computer_->y = player_->y;
}

// The player's stations are counted from the galaxy itself: hostile stations other than
// strongholds join the player's faction in list order until the count is reached. The home station
// counts as one from the start, so a count below the player's stations changes nothing.
void MissionsTest::SetLiberated(double count) {
  // From the home station's count of one, a target of 6 turns five stations. The count is asked
  // for again after each change, so the script under test decides when to stop.
  Value have = Run(qsl_Script_StationsLiberated);
  const Value stations = game::On(oGalaxy, iv::Stations);
  for (int i = 0; have.Real() < count && i < game::On(oGalaxy, iv::StationCount).Int(); ++i) {
    const Value station = stations[i];
    // Friendly stations would add nothing to the count, and strongholds are left to their owners.
    if (Run(qsl_Script_IsFriendly, {station}).Real() > 0.5 || game::On(station, iv::Stronghold).Real() > 0.5) continue;
    game::On(station, iv::FactionIndex) = Global(gv::PlayerFactionIndex);
    have = Run(qsl_Script_StationsLiberated);
  }
  // Marks the test as failed but lets it run on, with fewer stations than it asked for.
  if (have.Real() < count) ADD_FAILURE() << "the galaxy has too few stations to liberate " << count;
}

Value MissionsTest::OnComputer(ScriptFunction f, std::initializer_list<Value> args) { return Run(f, args, computer_); }

Value MissionsTest::RunOn(const Value& self, ScriptFunction f, std::initializer_list<Value> args) {
  // Run takes the instance itself as self, so the id is looked up first.
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(self.Int()));
  return Run(f, args, in);
}

void MissionsTest::StepMissions() {
  for (CInstance* m : Missions()) {
    // A mission stepped earlier in this loop may have destroyed this one. Destroyed instances are
    // removed only after the loop, which keeps the listed pointers valid until then.
    if (!m->IsLive()) continue;
    Run(qsl_Object_oMission_Step_0, {}, m);
  }
  RemoveDestroyed();
}

std::string MissionsTest::Line(const Value& mission) {
  std::ostringstream out;
  auto text = [&](InstanceSlot v) { return game::On(mission, v).Text(); };
  out << text(iv::Type) << " | clause " << text(iv::SpecialMissionType) << " | " << text(iv::Target) << " | "
      << text(iv::EnemyFactionName) << " | pay " << text(iv::Pay) << " | bonus " << text(iv::Bonus) << " | difficulty "
      << text(iv::Difficulty);
  return out.str();
}

std::string MissionsTest::Board() const {
  std::string board;
  const Value c = computer_->id;
  // MissionCount sets how many offers are read, and each line ends with a newline, so an empty
  // board gives an empty string.
  for (int i = 0; i < game::On(c, iv::MissionCount).Int(); ++i) board += Line(game::On(c, iv::Missions)[i]) + "\n";
  return board;
}

int MissionsTest::MainLinesWith(const std::string& text) const {
  int n = 0;
  // Adds one for each line that holds the text, however often it occurs there. Case matters.
  for (const std::string& line : host_.MainLines()) n += line.find(text) != std::string::npos;
  return n;
}

int MissionsTest::ScriptLinesWith(const std::string& text) const {
  int n = 0;
  for (const std::string& line : host_.ScriptLines()) n += line.find(text) != std::string::npos;
  return n;
}
