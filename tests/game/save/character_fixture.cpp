/*
 * Builds a world in which the game's own save and load scripts can run on real files, and wraps
 * those scripts for tests. The constructor prepares globals, tables, the character folder,
 * stations and a pod. The helpers then create characters, items and missions as instances that
 * refer to each other by id, and Save and Load hand them to the scripts. Paths keep the game's
 * backslashes until OnDisk maps them into the host's save area, where the byte and line helpers
 * work on the same files. The builtin table is shared beyond one fixture, so replaced bodies are
 * kept in replaced_ until the destructor puts them back.
 */
#include "character_fixture.h"

#include <filesystem>
#include <map>
#include <sstream>

#include "code/arg_getters.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/startup/startup.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "support/fuzz_corpus.h"
#include "support/temp_folder.h"
#include "tools/packgame/manifest.h"

using namespace game;

namespace character_fixture_local {

// Sprite names and indexes from the manifest: the host loads no sprites.
struct SpriteNames {
  // Index to name, for the replaced sprite_get_name; both maps are filled from the same manifest
  // entries.
  std::map<int32_t, std::string> byIndex;
  std::map<std::string, int32_t> byName;
};
// The static is built on the first call and then shared, so the manifest is read once per process.
// If the load fails, both maps stay empty and each lookup by index gives "<undefined>".
const SpriteNames& ManifestSprites() {
  static SpriteNames names = [] {
    SpriteNames n;
    const std::string here = TestSourcePath(__FILE__).string();
    manifest::Manifest m;
    std::string error;
    // The root is what stands before the last "/tests/" in this source's path:
    // "/work/tests/game/save/character_fixture.cpp" gives "/work", and so "/work/assets/manifest".
    if (manifest::Load(here.substr(0, here.rfind("/tests/")) + "/assets/manifest", &m, &error))
      for (const auto& s : m.sprites) {
        n.byIndex[s.index] = s.name;
        n.byName[s.name] = s.index;
      }
    return n;
  }();
  return names;
}
const bool kCharacterSpriteNamesRead = !ManifestSprites().byIndex.empty();

// Has the signature the builtin table calls, so it can stand in for the real body. It looks only
// at the first argument, the sprite index; an index the manifest lacks returns the text
// "<undefined>" and raises no error.
void CharacterSpriteGetName(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  auto it = ManifestSprites().byIndex.find(Arg_GetInt32(args, 0));
  ScriptValue_SetString(r, it == ManifestSprites().byIndex.end() ? "<undefined>" : it->second.c_str());
}

}  // namespace character_fixture_local

CharacterFileTest::CharacterFileTest() {
  Run(qsl_Script_DebugLogInitialise, {}, Make(oDebug));
  ReplaceBuiltin("sprite_get_name", character_fixture_local::CharacterSpriteGetName);
  // The start script's table of gun sprites by name, which the item reader restores guns from.
  ConfigureGunSprites();
  Global(gv::LootDepth) = -5;
  Global(gv::FloatingObjectsDepth) = -30;
  Global(gv::CurrencyMultiplier) = 1;
  SetWordLists();
  SetItemTables();
  Run(qsl_Script_SetUpColours);
  Run(qsl_Script_InitialiseEnums);
  Global(gv::UniqueItemCount) = 0;
  Run(qsl_Script_SetupItemIndexAndNameArrays);
  Run(qsl_Script_SetDefaultLockStatusForTechnologies);
  Global(gv::Forenames)[0] = "Ada";
  Global(gv::ForenameCount) = 1;
  Global(gv::Surnames)[0] = "Byron";
  Global(gv::SurnameCount) = 1;
  Global(gv::PlayerDepth) = -55;
  Global(gv::PlayerFactionIndex) = 2;
  // Must match the ".dat" that PathOf appends, or the tests would look for files under another
  // name than the scripts use.
  Global(gv::SaveFileExtension) = ".dat";
  // With this at 1 and DeveloperMode at 0 a plain Save writes an encoded file; the mutation test
  // sets DeveloperMode to 1 to get a readable one.
  Global(gv::EncodeSaves) = 1;
  Global(gv::DeveloperMode) = 0;
  Global(gv::DeveloperShortcut) = 0;
  Global(gv::TrailerMode) = 0;
  // The top of the range that loaded ammunition is held to: the roster test's "Ammo[1] = 900"
  // comes back as 50.
  Global(gv::MaxAmmo) = 50;
  Global(gv::BigShipSpeedLimit) = 200;
  Global(gv::BigShipCruiseSpeed) = 100;
  Global(gv::Player) = oNoone;
  On(galaxy_->id, iv::DeactivatedObjects)[0] = oNoone;
  std::filesystem::create_directories(host_.SaveArea() + "/Galaxy 1/Characters");
  // The factions are the ship host's, in the start's table; three of the enemies have a station
  // each, far out.
  Global(gv::FactionCount) = 5;
  Global(gv::EnemyFactionCount) = 3;
  for (int f = 0; f < 3; ++f) {
    // The stations stand in a row at x = 10000, 20000 and 30000, all at y = 5000. Each one's place
    // in the controller's Stations array equals its faction index.
    CInstance* station = Make(oStation, 10000.0f * float(f + 1), 5000);
    On(station->id, iv::FactionIndex) = f;
    On(station->id, iv::Name) = "Station " + Value(Global(gv::FactionNames)[f]).Text();
    On(galaxy_->id, iv::Stations)[f] = station->id;
    stations_.push_back(station);
  }
  // Has to agree with the loop above, which filled places 0 to 2.
  On(galaxy_->id, iv::StationCount) = 3;
  // A pod in flight with fuel: the files report it intact.
  pod_ = Make(oPlayerShip);
  On(pod_->id, iv::EmergencyFuel) = 0;
  On(pod_->id, iv::SpecialPodType) = 2;
  On(pod_->id, iv::ThrustColour) = 65280;
  On(pod_->id, iv::MaxFuel) = 140;
  Global(gv::PlayerShip) = pod_->id;
}

// Later tests in the same process use the same table, so a body left replaced would change their
// results too.
CharacterFileTest::~CharacterFileTest() {
  for (const auto& [name, body] : replaced_) BuiltinTable_ReplaceBody(name.c_str(), body);
}

// The qualified name starts the lookup at ModulesShipTest, past whatever a class between it and
// this one declares.
void CharacterFileTest::ForgetCalls() { ModulesShipTest::ForgetCalls(); }

void CharacterFileTest::ReplaceBuiltin(const char* name, BuiltinFunction body) {
  // The present body is noted before the next line overwrites it; in the other order the
  // destructor would restore the replacement. The name must exist in the table, since its entry is
  // read straight away.
  replaced_.push_back({name, BuiltinTable_Entry(BuiltinTable_Find(name))->body});
  BuiltinTable_ReplaceBody(name, body);
}

CInstance* CharacterFileTest::Character(const char* forename, const char* surname) {
  CInstance* c = NewPerson(oPlayer);
  On(c->id, iv::Forename) = forename;
  On(c->id, iv::Surname) = surname;
  // Name is stored apart from its two parts, so a test that changes the surname has to set Name as
  // well. The file is found by Name: "Ada Lovelace" is saved as "Ada Lovelace.dat".
  On(c->id, iv::Name) = std::string(forename) + " " + surname;
  On(c->id, iv::Status) = "Active";
  On(c->id, iv::OriginalOwner) = -1;
  // State 3 goes with having no mission here; GiveMission overwrites both this and
  // PersonalMission.
  On(c->id, iv::PersonalMissionState) = 3;
  On(c->id, iv::PersonalMission) = oNoone;
  On(c->id, iv::Save) = 1;
  return c;
}

CInstance* CharacterFileTest::NewItem(int32_t objectIndex) { return NewPerson(objectIndex); }

// The links run one way, from character to mission to ship, and SavedAndGone follows them to find
// the ship again. Any mission the character already had is only unlinked, not destroyed.
CInstance* CharacterFileTest::GiveMission(CInstance* character) {
  CInstance* mission = Make(oMission);
  CInstance* ship = NewPerson(oShip);
  const Value m = mission->id, s = ship->id;
  On(m, iv::Type) = "Rescue";
  On(m, iv::Context) = "Home";
  On(m, iv::EnemyFactionIndex) = 1;
  On(m, iv::Bonus) = 50;
  On(m, iv::Pay) = 400;
  On(m, iv::Target) = "Bob";
  On(m, iv::LovedOne) = "brother";
  On(m, iv::Description) = "Bring him home";
  On(m, iv::Difficulty) = 3;
  On(m, iv::Started) = 0;
  On(m, iv::Ship) = s;
  On(s, iv::MinGuardsPerCluster) = 3;
  On(s, iv::AlarmTime) = 45;
  On(s, iv::TimeLimit) = -1;
  On(s, iv::SentriesPerSegment) = 1;
  On(s, iv::HasHeatSensors) = 1;
  On(s, iv::DesiredSegmentCount) = 8;
  On(s, iv::PracticeTutorialShip) = 0;
  On(s, iv::KeycardGuardRole) = 2;
  // The kit is a two-dimensional array; just these three cells are set here, two of them in row 2.
  On(s, iv::GuardKit)(0, 0) = 1;
  On(s, iv::GuardKit)(2, 4) = 1;
  On(s, iv::GuardKit)(2, 5) = 1;
  On(character->id, iv::PersonalMission) = m;
  On(character->id, iv::PersonalMissionState) = 1;
  return mission;
}

// Gives nearly every saved field a value of its own, so that a field lost or swapped on the way
// through a file shows up. Items are made loose, filled in, and only then put in the inventory or
// stash.
CInstance* CharacterFileTest::FullCharacter() {
  CInstance* c = Character();
  const Value id = c->id;
  On(id, iv::BleedOutTime) = 25;
  On(id, iv::Money) = 250;
  On(id, iv::Ammo)[0] = 12;
  On(id, iv::Ammo)[1] = 3;
  On(id, iv::Accolades) = "Ghost";
  On(id, iv::PersonalMissionRescueAgent) = "";
  On(id, iv::PersonalMissionCost) = 100;
  On(id, iv::PersonalMissionIntel) = 1;
  On(id, iv::CapturedByFactionIndex) = 1;
  // The two fractions, 12.5 and 0.5, are exact in binary, so a comparison after loading needs no
  // tolerance for how they are stored.
  const struct {
    InstanceSlot slot;
    double value;
  } stats[] = {{iv::Kills, 4},           {iv::Knockouts, 7},          {iv::TimesInjured, 2},
               {iv::MissionsCompleted, 5}, {iv::MissionsTaken, 6},      {iv::ClausesTaken, 3},
               {iv::ClausesCompleted, 1},  {iv::Alarms, 9},             {iv::LivingWitnesses, 8},
               {iv::AveragePay, 12.5},     {iv::TotalLiberationProgress, 0.5},
               {iv::EasyMissionsCompleted, 2}, {iv::MediumMissionsCompleted, 1}};
  for (const auto& s : stats) On(id, s.slot) = s.value;
  On(id, iv::SpecialPodType) = 3;
  On(id, iv::PodSkin) = "Gold";
  On(id, iv::PodThrustColour) = 255;
  On(id, iv::PodMaxFuel) = 120;

  CInstance* gun = NewItem(oGun);
  On(gun->id, iv::Name) = "Ada's Pistol";
  On(gun->id, iv::BaseName) = "Pistol";
  On(gun->id, iv::Value) = 150;
  On(gun->id, iv::Rarity) = 2;
  On(gun->id, iv::TimesUsed) = 11;
  Run(qsl_Script_AddTraitToItem, {"Silenced", gun->id});
  Run(qsl_Script_AddTraitToItem, {"Rechargeable", gun->id});
  // Set after the traits, so the count ends at 2 whatever adding them did to it.
  On(gun->id, iv::Uses) = 2;
  gun->sprite_index = sPistol;
  Run(qsl_Script_MatchTextColourToRarity, {}, gun);
  Run(qsl_Script_AddToInventory, {gun->id, id});

  CInstance* gadget = NewItem(oStealthShield);
  On(gadget->id, iv::Name) = "Odd Thing";
  On(gadget->id, iv::BaseName) = "Stealth Shield";
  On(gadget->id, iv::Value) = 80;
  On(gadget->id, iv::Rarity) = 1;
  Run(qsl_Script_AddTraitToItem, {"Medium Capacity", gadget->id});
  On(gadget->id, iv::Uses) = 1;
  On(gadget->id, iv::Mysterious) = 1;
  // Kept as text because a double cannot hold all 17 digits: at this size neighbouring doubles are
  // 16 apart, and the final 1 would be lost.
  On(gadget->id, iv::OriginalOwner) = "76561190000000001";
  On(gadget->id, iv::OriginalCharacter) = "Old Friend";
  gadget->image_index = 3;
  Run(qsl_Script_MatchTextColourToRarity, {}, gadget);
  Run(qsl_Script_AddToInventory, {gadget->id, id});

  // Assigned as the game assigns them: the primary item leads the list from place 1.
  Run(qsl_Script_AssignAsPrimaryItem, {gun->id, id});
  Run(qsl_Script_AssignAsSecondaryItem, {gadget->id, id});

  // Goes to the stash and takes no slot, which is why a loaded copy has an InventoryCount of 2 and
  // a StashCount of 1.
  CInstance* sword = NewItem(oSword);
  On(sword->id, iv::Name) = "Old Blade";
  On(sword->id, iv::BaseName) = "Sword";
  On(sword->id, iv::Value) = 60;
  On(sword->id, iv::Rarity) = 3;
  Run(qsl_Script_AddTraitToItem, {"Ignores Armour", sword->id});
  Run(qsl_Script_MatchTextColourToRarity, {}, sword);
  Run(qsl_Script_AddToStash, {sword->id, id});

  GiveMission(c);
  return c;
}

// The new names and status are set before the save, so "Cole" ends up in the file of "Ada Cole".
// The forename is always Ada.
void CharacterFileTest::SavedAndGone(const char* surname, const char* status) {
  CInstance* c = FullCharacter();
  On(c->id, iv::Surname) = surname;
  On(c->id, iv::Name) = std::string("Ada ") + surname;
  On(c->id, iv::Status) = status;
  Save(c);
  // Read while the character still exists, because the ship is reached through its
  // PersonalMission.
  const Value ship = On(On(c->id, iv::PersonalMission), iv::Ship);
  Run(qsl_Script_DestroyShip, {ship});
  Run(qsl_Script_DestroyContents, {c->id});
}

std::vector<std::string> CharacterFileTest::CharacterNames() const {
  std::vector<std::string> names;
  for (CInstance* p : LiveOf(oPlayer)) names.push_back(On(p->id, iv::Name).Text());
  return names;
}

// Passes the character alone, leaving path and encoding to the script; SaveAs gives both.
void CharacterFileTest::Save(CInstance* character) {
  On(character->id, iv::Save) = 1;
  Run(qsl_Script_SaveCharacter, {character->id});
}

void CharacterFileTest::SaveAs(CInstance* character, const std::string& path, double encoded) {
  On(character->id, iv::Save) = 1;
  Run(qsl_Script_SaveCharacter, {character->id, path, encoded});
}

// The new character is the instance the script runs on, not an argument as in Save. It comes from
// NewPerson and not from Character, so the fields that Character fills cannot hide something the
// file failed to set.
CInstance* CharacterFileTest::Load(const std::string& path) {
  CInstance* c = NewPerson(oPlayer);
  Run(qsl_Script_LoadCharacterFromFile, {path}, c);
  return c;
}

CInstance* CharacterFileTest::Load(const std::string& path, double encoded) {
  CInstance* c = NewPerson(oPlayer);
  Run(qsl_Script_LoadCharacterFromFile, {path, encoded}, c);
  return c;
}

namespace character_fixture_local {
// The path is taken by value because it is rewritten: "Galaxy 1\Characters\Ada Cole.dat" becomes
// "Galaxy 1/Characters/Ada Cole.dat" below the save area.
std::string OnDisk(const std::string& saveArea, std::string path) {
  for (char& ch : path)
    if (ch == '\\') ch = '/';
  return saveArea + "/" + path;
}
}  // namespace character_fixture_local

std::string CharacterFileTest::Bytes(const std::string& path) const { return ReadTestFile(character_fixture_local::OnDisk(host_.SaveArea(), path)); }

// Creates the parent folders first, so a path in a new folder works. ASSERT_TRUE needs a void
// function, and on failure it leaves only Put: the calling test goes on, marked as failed.
void CharacterFileTest::Put(const std::string& path, const std::string& bytes) {
  const std::string full = character_fixture_local::OnDisk(host_.SaveArea(), path);
  std::filesystem::create_directories(std::filesystem::path(full).parent_path());
  ASSERT_TRUE(WriteTestFile(full, bytes));
}

bool CharacterFileTest::There(const std::string& path) const {
  return std::filesystem::exists(character_fixture_local::OnDisk(host_.SaveArea(), path));
}

// Reads the header as plain text up to the first blank line, which is kept, and decodes the body
// after it only if the header held exactly "Encoded = 1".
std::vector<std::string> CharacterFileTest::Lines(const std::string& path) const {
  std::vector<std::string> lines;
  std::istringstream in(Bytes(path));
  bool encoded = false, header = true;
  for (std::string line; std::getline(in, line);) {
    // getline removes the "\n" but leaves the "\r" of the files' line ends, which would spoil the
    // comparison with "Encoded = 1" and the test for a blank line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (header) {
      if (line == "Encoded = 1") encoded = true;
      if (line.empty()) header = false;
      // Dropped so that saves made at different times compare equal. The check covers the header
      // alone, so a body line such as "TimesUsed = 11" stays.
      if (line.rfind("Time", 0) == 0) continue;
      lines.push_back(line);
      continue;
    }
    // Blank body lines separate the blocks and are passed on undecoded.
    lines.push_back(encoded && !line.empty() ? base64_decode(Value(line)).Text() : line);
  }
  return lines;
}

// Walks the ids upwards from 100001 to the last one given out, so the result is in order of
// creation; ids with no instance are skipped. The object index must match exactly, so instances of
// descendant objects are not found.
std::vector<CInstance*> CharacterFileTest::LiveOf(int32_t objectIndex) const {
  std::vector<CInstance*> found;
  for (int32_t id = 100001; id <= host_.LastId(); ++id) {
    CInstance* in = InstanceTable_Lookup(id);
    if (in && in->IsLive() && in->object_index == objectIndex) found.push_back(in);
  }
  return found;
}

int CharacterFileTest::Count(int32_t objectIndex) const { return static_cast<int>(LiveOf(objectIndex).size()); }
