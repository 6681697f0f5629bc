// Character files written and read back on the people's test host: a full character saved,
// loaded into a fresh character and saved again gives the same file; every pairing of how a file
// was written and how it is read; the save's personal mission bookkeeping and a save that cannot
// open its file; names that would leave the characters folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "character_fixture.h"
#include "code/arg_getters.h"
#include "core/console.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"
#include "object/instance.h"
#include "game/notices/notices.h"
#include "support/temp_folder.h"
#include "support/without_file_override.h"
#include "written_values.h"

using namespace game;

namespace character_file_test {

// The file without its two time lines, which follow the clock.
std::string WithoutTime(const std::string& bytes) {
  std::string out;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    end = end == std::string::npos ? bytes.size() : end + 1;
    const std::string line = bytes.substr(at, end - at);
    if (line.rfind("Time = ", 0) != 0 && line.rfind("TimeNumber = ", 0) != 0) out += line;
    at = end;
  }
  return out;
}

double Real(const Value& target, InstanceSlot slot) { return On(target, slot).Real(); }
double Real(const Value& target, BuiltinVar var) { return On(target, var).Real(); }
std::string Text(const Value& target, InstanceSlot slot) { return On(target, slot).Text(); }

std::vector<std::string> TraitsOf(const Value& item) {
  std::vector<std::string> traits;
  for (int i = 0; i < Real(item, iv::TraitCount); ++i) traits.push_back(On(item, iv::Traits)[i].Text());
  return traits;
}

class CharacterFileRoundTrip : public CharacterFileTest {};

TEST_F(CharacterFileRoundTrip, AFullCharacterSavedLoadedAndSavedAgainIsTheSameFile) {
  CInstance* ada = FullCharacter();
  Save(ada);
  const std::string path = PathOf("Ada Lovelace");
  ASSERT_TRUE(There(path));
  const std::string first = Bytes(path);
  EXPECT_EQ(Real(ada->id, iv::Save), 0);
  EXPECT_EQ(Text(ada->id, iv::CharacterFilename), path);
  // The header is plain, the body base64.
  EXPECT_EQ(first.rfind("<Header>\r\nTime = ", 0), 0u) << first.substr(0, 80);
  EXPECT_NE(first.find("\r\nEncoded = 1\r\nEndMark = 1\r\n\r\n"), std::string::npos);
  EXPECT_EQ(first.find("Money"), std::string::npos);

  CInstance* fresh = Load(path);
  const Value id = fresh->id;
  EXPECT_EQ(Text(id, iv::Name), "Ada Lovelace");
  EXPECT_EQ(Text(id, iv::Status), "Active");
  EXPECT_EQ(Text(id, iv::Forename), "Ada");
  EXPECT_EQ(Text(id, iv::Surname), "Lovelace");
  EXPECT_EQ(Real(id, iv::BleedOutTime), 25);
  EXPECT_EQ(Real(id, iv::SecondsUntilBleedOut), 25);
  EXPECT_EQ(Real(id, iv::Money), 250);
  EXPECT_EQ(On(id, iv::Ammo)[0].Real(), 12);
  EXPECT_EQ(On(id, iv::Ammo)[1].Real(), 3);
  EXPECT_EQ(Text(id, iv::Accolades), "Ghost");
  EXPECT_EQ(Real(id, iv::CapturedByFactionIndex), 1);
  EXPECT_EQ(Real(id, iv::PersonalMissionCost), 100);
  EXPECT_EQ(Real(id, iv::PersonalMissionState), 1);
  EXPECT_EQ(Real(id, iv::PersonalMissionIntel), 1);
  EXPECT_EQ(Real(id, iv::AveragePay), 12.5);
  EXPECT_EQ(Real(id, iv::TotalLiberationProgress), 0.5);
  EXPECT_EQ(Real(id, iv::Alarms), 9);
  EXPECT_EQ(Real(id, iv::MediumMissionsCompleted), 1);
  EXPECT_EQ(Real(id, iv::PodSaveState), 0);
  EXPECT_EQ(Real(id, iv::SpecialPodType), 3);
  EXPECT_EQ(Text(id, iv::PodSkin), "Gold");
  EXPECT_EQ(Real(id, iv::PodThrustColour), 255);
  EXPECT_EQ(Real(id, iv::PodMaxFuel), 120);

  // The gun in the primary slot at place 1, the mysterious gadget in the secondary one, the sword
  // stashed.
  ASSERT_EQ(Real(id, iv::InventoryCount), 2);
  const Value gadget = On(id, iv::Inventory)[0], gun = On(id, iv::Inventory)[1];
  EXPECT_EQ(Real(id, iv::PrimaryItem), gun.Real());
  EXPECT_EQ(Real(id, iv::SecondaryItem), gadget.Real());
  EXPECT_EQ(Real(gun, bv::object_index), oGun);
  EXPECT_EQ(Text(gun, iv::Name), "Ada's Pistol");
  EXPECT_EQ(Text(gun, iv::BaseName), "Pistol");
  EXPECT_EQ(Real(gun, iv::Value), 150);
  EXPECT_EQ(Real(gun, iv::Rarity), 2);
  EXPECT_EQ(Real(gun, iv::TimesUsed), 11);
  EXPECT_EQ(TraitsOf(gun), (std::vector<std::string>{"Lethal", "Silenced", "Rechargeable"}));
  EXPECT_NE(Real(gun, iv::Capacity), -1);
  EXPECT_EQ(Real(gun, iv::Uses), 2);
  EXPECT_EQ(Real(gun, bv::sprite_index), sPistol);
  EXPECT_EQ(Real(gun, iv::Owner), id.Real());
  EXPECT_EQ(Real(gadget, bv::object_index), oStealthShield);
  EXPECT_EQ(Real(gadget, iv::Mysterious), 1);
  EXPECT_EQ(Real(gadget, bv::sprite_index), sMysteryObject);
  EXPECT_EQ(Real(gadget, bv::image_index), 3);
  EXPECT_EQ(Real(gadget, bv::image_speed), 0);
  EXPECT_EQ(Real(gadget, iv::Scale), 0.3);
  EXPECT_EQ(Text(gadget, iv::Description), "You have no idea what this is or does.");
  EXPECT_EQ(Text(gadget, iv::OriginalOwner), "76561190000000001");
  EXPECT_EQ(Text(gadget, iv::OriginalCharacter), "Old Friend");
  EXPECT_EQ(Real(gadget, iv::Uses), 1);
  EXPECT_EQ(Real(gadget, iv::TextColour), Global(gv::AppealingGreen).Real());
  ASSERT_EQ(Real(id, iv::StashCount), 1);
  const Value sword = On(id, iv::Stash)[0];
  EXPECT_EQ(Real(sword, bv::object_index), oSword);
  EXPECT_EQ(Text(sword, iv::Name), "Old Blade");
  // The traits its creation gives a longblade, then the one it was saved with.
  EXPECT_EQ(TraitsOf(sword),
            (std::vector<std::string>{"Lethal", "Slow Recovery", "Long Dash Range", "Quiet Strike", "Ignores Armour"}));
  EXPECT_EQ(Real(sword, iv::Rarity), 3);
  EXPECT_EQ(Real(sword, iv::TextColour), Global(gv::RarityColours)[3].Real());

  // The personal mission, its ship waiting near the faction's station, its guard kit.
  const Value mission = On(id, iv::PersonalMission);
  ASSERT_EQ(Run(qsl_Script_Exists, {mission}).Real(), 1);
  EXPECT_EQ(Text(mission, iv::Type), "Rescue");
  EXPECT_EQ(Text(mission, iv::Context), "Home");
  EXPECT_EQ(Real(mission, iv::EnemyFactionIndex), 1);
  EXPECT_EQ(Text(mission, iv::EnemyFactionName), "the Foundry");  // faction 1 of the start's table, with its article
  EXPECT_EQ(Real(mission, iv::Pay), 400);
  EXPECT_EQ(Real(mission, iv::Bonus), 50);
  EXPECT_EQ(Text(mission, iv::Target), "Bob");
  EXPECT_EQ(Text(mission, iv::LovedOne), "brother");
  EXPECT_EQ(Text(mission, iv::Description), "Bring him home");
  EXPECT_EQ(Real(mission, iv::Difficulty), 3);
  EXPECT_EQ(Real(mission, iv::IsPersonalMission), 1);
  EXPECT_EQ(Real(mission, iv::Station), stations_[1]->id);
  const Value ship = On(mission, iv::Ship);
  EXPECT_EQ(Real(ship, iv::MinGuardsPerCluster), 3);
  EXPECT_EQ(Real(ship, iv::AlarmTime), 45);
  EXPECT_EQ(Real(ship, iv::TimeLimit), -1);
  EXPECT_EQ(Real(ship, iv::SentriesPerSegment), 1);
  EXPECT_EQ(Real(ship, iv::HasHeatSensors), 1);
  EXPECT_EQ(Real(ship, iv::DesiredSegmentCount), 8);
  EXPECT_EQ(Real(ship, iv::KeycardGuardRole), 2);
  EXPECT_EQ(Real(ship, iv::FactionIndex), 1);
  for (int role = 0; role < 3; ++role)
    for (int kit = 0; kit < 14; ++kit) {
      const bool armed = (role == 0 && kit == 0) || (role == 2 && (kit == 4 || kit == 5));
      EXPECT_EQ(On(ship, iv::GuardKit)(role, kit).Real() > 0.5, armed) << role << "," << kit;
    }
  // 45 seconds of alarm at the big ships' top speed from the station.
  EXPECT_NEAR(std::hypot(Real(ship, bv::x) - stations_[1]->x, Real(ship, bv::y) - stations_[1]->y), 9000, 0.01);
  EXPECT_EQ(Real(ship, iv::xReal), Real(ship, bv::x));

  // Saved again, the file is the same.
  Save(fresh);
  EXPECT_EQ(WithoutTime(Bytes(path)), WithoutTime(first));
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// Every value the writer writes for a full character (its items, stash and personal mission), each
// given another value in turn on its own line of a plain file, comes back from a load and the next
// save.
TEST_F(CharacterFileRoundTrip, EveryValueWrittenIsReadBack) {
  CInstance* ada = FullCharacter();
  // Its mission's ship laid out as a practice one, so that the line saying so is written too.
  On(On(On(ada->id, iv::PersonalMission), iv::Ship), iv::Practice) = 1;
  const std::string path = PathOf("Ada Lovelace");
  SaveAs(ada, path, 0);
  written_values::File file;
  file.read = [&] { return Bytes(path); };
  file.write = [&](const std::string& bytes) { Put(path, bytes); };
  file.reload = [&] {
    CInstance* fresh = Load(path);
    SaveAs(fresh, path, 0);
  };
  // Looks the game has (a fresh person's own are drawn at random, so these are none it drew here).
  file.other = [](const std::string& key, const std::string& value) -> std::string {
    if (key == "Skin") return "Female_SkinC_3";
    if (key == "Head") return "HeadFemale_HairC_4";
    if (key == "PodThrustColour") return " 21,255,255";  // a colour the writer gives as it read it
    if (key == "OriginalOwner") return "76561190000000002";
    if (key == "KeycardGuardRole") return value == "B" ? "A" : "B";
    return "";
  };
  file.follows = {{"Rarity", "TextColour"}};
  file.kept = {{"Time", "the clock at the save"}, {"TimeNumber", "the clock at the save"},
               {"Encoded", "how the body is written, not a value of the character"},
               {"EndMark", "the promise of the end section"},
               {"PodState", "the live pod's state at every save"},
               {"Ammo[2]", "only the first two ammunition counts are the character's own"},
               {"Ammo[3]", "only the first two ammunition counts are the character's own"},
               {"Type", "an item's object or a mission's kind, which pick the keys that follow"},
               {"TextColour", "an item's colour, made again from its rarity at every load"},
               {"Mysterious", "written only for a mysterious item, whose colour and picture follow"},
               {"GunSprite", "a gun's model, whose base name follows"},
               {"Slot", "each of the two slots is held by one item"},
               {"Trait", "an item's creation gives some of its traits again"},
               {"Role", "the guard kit's roles, in their order"},
               {"Kit", "read into the role's table, written in the table's order"},
               {"PracticeLayout", "written as 1 for any ship laid out for practice"}};
  file.restoreBetweenRows = false;  // every load builds anew
  written_values::ExpectEveryWrittenValueReadBack(file, "the character's file");
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// An active character is written without a capturing faction, and any load clamps the faction
// into the table: the reloaded character is saved with faction 0.
TEST_F(CharacterFileRoundTrip, AnUncapturedCharacterComesBackWithFactionZero) {
  CInstance* ada = Character();
  Save(ada);
  EXPECT_EQ(Lines(PathOf("Ada Lovelace"))[4], "<Character>");
  for (const std::string& line : Lines(PathOf("Ada Lovelace"))) EXPECT_EQ(line.rfind("CapturedByFactionIndex", 0), std::string::npos);
  CInstance* fresh = Load(PathOf("Ada Lovelace"));
  EXPECT_EQ(Real(fresh->id, iv::CapturedByFactionIndex), 0);
}

// Every pairing of how the file was written (plain or encoded, by the explicit argument or by the
// developer flag) and how it is read (developer option on or off, the loader's argument absent, 0
// or 1): the file's own header decides, so every one loads the whole character.
TEST_F(CharacterFileRoundTrip, EveryEncodingIsReadWhateverTheReadersFlags) {
  struct Writer {
    const char* name;
    int argument;  // -1: none, the developer flag decides
    int developer;
    bool encoded;
  } writers[] = {{"argument 0", 0, 0, false},
                 {"argument 1 in developer mode", 1, 1, true},
                 {"developer mode", -1, 1, false},
                 {"normal", -1, 0, true}};
  int round = 0;
  for (const Writer& w : writers) {
    for (int shortcut = 0; shortcut <= 1; ++shortcut) {
      for (int loaderArgument = -1; loaderArgument <= 1; ++loaderArgument) {
        SCOPED_TRACE(std::string(w.name) + " shortcut " + std::to_string(shortcut) + " loader " +
                     std::to_string(loaderArgument));
        const std::string name = "Ada Round" + std::to_string(round++);
        CInstance* ada = FullCharacter();
        On(ada->id, iv::Surname) = name.substr(4);
        On(ada->id, iv::Name) = name;
        Global(gv::DeveloperMode) = w.developer;
        On(ada->id, iv::Save) = 1;
        if (w.argument < 0) Run(qsl_Script_SaveCharacter, {ada->id});
        else Run(qsl_Script_SaveCharacter, {ada->id, PathOf(name), w.argument});
        Global(gv::DeveloperMode) = 0;
        const std::string bytes = Bytes(PathOf(name));
        EXPECT_NE(bytes.find(w.encoded ? "Encoded = 1" : "Encoded = 0"), std::string::npos);
        EXPECT_EQ(bytes.find("Money = 250") != std::string::npos, !w.encoded);

        Global(gv::DeveloperShortcut) = shortcut;
        CInstance* fresh = loaderArgument < 0 ? Load(PathOf(name)) : Load(PathOf(name), loaderArgument);
        Global(gv::DeveloperShortcut) = 0;
        EXPECT_EQ(Real(fresh->id, iv::Money), 250);
        EXPECT_EQ(Real(fresh->id, iv::InventoryCount), 2);
        EXPECT_EQ(Real(fresh->id, iv::StashCount), 1);
        EXPECT_EQ(Run(qsl_Script_Exists, {On(fresh->id, iv::PersonalMission)}).Real(), 1);
        EXPECT_EQ(Global(gv::EncodeSaves).Real(), w.encoded ? 1 : 0);
      }
    }
  }
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// A save reads the personal mission back from the old file when the mission object is gone; the
// old file may have been written under the other encoding.
TEST_F(CharacterFileRoundTrip, AMissingMissionIsReadBackFromAFileOfTheOtherEncoding) {
  CInstance* ada = FullCharacter();
  Save(ada);  // encoded
  const Value old = On(ada->id, iv::PersonalMission);
  for (const Value& doomed : {Value(On(old, iv::Ship)), old}) Run(qsl_Script_DestroyInstance, {}, Lookup(doomed));
  Global(gv::DeveloperMode) = 1;  // this save writes plain
  Save(ada);
  Global(gv::DeveloperMode) = 0;
  const std::string bytes = Bytes(PathOf("Ada Lovelace"));
  EXPECT_NE(bytes.find("Encoded = 0"), std::string::npos);
  EXPECT_NE(bytes.find("\r\n<Mission>\r\nType = Rescue\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\nKit = Armour"), std::string::npos);
  const Value mission = On(ada->id, iv::PersonalMission);
  EXPECT_EQ(Run(qsl_Script_Exists, {mission}).Real(), 1);
  EXPECT_EQ(Text(mission, iv::Target), "Bob");
}

// The retained mission: a started mission whose ship is gone is written as last saved, and the
// game keeps playing the one it had; the copy read back is destroyed.
TEST_F(CharacterFileRoundTrip, AStartedMissionWithoutItsShipIsWrittenAsLastSavedAndKept) {
  CInstance* ada = FullCharacter();
  Save(ada);
  const Value playing = On(ada->id, iv::PersonalMission);
  On(playing, iv::Started) = 1;
  On(playing, iv::Pay) = 9999;  // changed in play; the file keeps the saved terms
  Run(qsl_Script_DestroyInstance, {}, Lookup(On(playing, iv::Ship)));
  const int missions = Count(oMission);
  Save(ada);
  EXPECT_EQ(Real(ada->id, iv::PersonalMission), playing.Real());
  EXPECT_EQ(Count(oMission), missions);
  const std::vector<std::string> lines = Lines(PathOf("Ada Lovelace"));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Pay = 400"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "<Ship>"), lines.end());
}

void FailingOpenWrite(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(r, -1); }

// A save whose file cannot be opened says so once, keeps the old file, stays armed and gives the
// character back the mission it was playing.
TEST_F(CharacterFileRoundTrip, AFailedOpenKeepsTheOldFileAndTheSaveArmed) {
  CInstance* ada = FullCharacter();
  Save(ada);
  const std::string before = Bytes(PathOf("Ada Lovelace"));
  const Value playing = On(ada->id, iv::PersonalMission);
  On(playing, iv::Started) = 1;
  Run(qsl_Script_DestroyInstance, {}, Lookup(On(playing, iv::Ship)));
  On(ada->id, iv::Money) = 1;
  const int missions = Count(oMission);
  ReplaceBuiltin("file_text_open_write", FailingOpenWrite);
  Save(ada);
  EXPECT_NE(Global(gv::PatchMessage).Text().find("Could not save \"Galaxy 1/Characters/Ada Lovelace.dat\": "), std::string::npos)
      << Global(gv::PatchMessage).Text();
  EXPECT_EQ(Bytes(PathOf("Ada Lovelace")), before);
  EXPECT_EQ(Real(ada->id, iv::Save), 1);
  EXPECT_EQ(Real(ada->id, iv::PersonalMission), playing.Real());
  EXPECT_EQ(Count(oMission), missions);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// A character file no one may read (mode 000) is one the game cannot have read: the save says
// exactly that and keeps it, rather than calling it read-only, and stays armed.
TEST_F(CharacterFileRoundTrip, AFileThatCannotBeReadIsToldAsSuchAndKept) {
  CInstance* ada = FullCharacter();
  Save(ada);
  const std::string disk = host_.SaveArea() + "/Galaxy 1/Characters/Ada Lovelace.dat";
  const std::string before = Bytes(PathOf("Ada Lovelace"));
  On(ada->id, iv::Money) = 1;
  ASSERT_EQ(chmod(disk.c_str(), 0), 0);
  std::string said;
  {
    WithoutFileOverride modes;
    if (!modes.Holds()) {
      chmod(disk.c_str(), 0644);
      GTEST_SKIP() << "root here cannot give up reading past a file's mode";
    }
    SaveNotice_Forget();
    testing::internal::CaptureStderr();
    Save(ada);
    said = testing::internal::GetCapturedStderr();
  }
  chmod(disk.c_str(), 0644);
  EXPECT_NE(said.find("Could not save \"Galaxy 1/Characters/Ada Lovelace.dat\": what stands at its name cannot be read, so "
                      "the game leaves it as it is.\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("kept"), std::string::npos) << said;
  EXPECT_EQ(said.find("read-only"), std::string::npos) << said;
  EXPECT_EQ(Bytes(PathOf("Ada Lovelace")), before);
  EXPECT_EQ(Real(ada->id, iv::Save), 1);
  SaveNotice_Forget();
}

// A character file, or the characters folder, linked out of the save area takes no save through
// the link, and the save is told in the game like any other that fails: never a box that would
// stop the frames while it waits for the player, also when the mission's ship is gone (whose save
// reads the mission back from the file first). The character keeps the mission it plays.
TEST_F(CharacterFileRoundTrip, ALinkOutOfTheSaveAreaIsToldInTheGameAndWritesNothingThrough) {
  TempFolder outside("character_link_target");
  const std::string characters = host_.SaveArea() + "/Galaxy 1/Characters";
  for (const int variant : {0, 1, 2, 3}) {
    const bool wholeFolder = variant % 2 == 1, shipGone = variant >= 2;
    SCOPED_TRACE(std::string(wholeFolder ? "the folder linked" : "the file linked") +
                 (shipGone ? ", the mission's ship gone" : ""));
    CInstance* ada = FullCharacter();
    Save(ada);
    ASSERT_TRUE(There(PathOf("Ada Lovelace")));
    const Value playing = On(ada->id, iv::PersonalMission);
    if (shipGone) Run(qsl_Script_DestroyInstance, {}, Lookup(On(playing, iv::Ship)));
    const std::string target = outside / ((wholeFolder ? "Characters" : "Ada.dat") + std::to_string(variant));
    if (wholeFolder) {
      std::filesystem::rename(characters, target);
      std::filesystem::create_directory_symlink(target, characters);
    } else {
      std::filesystem::rename(characters + "/Ada Lovelace.dat", target);
      std::filesystem::create_symlink(target, characters + "/Ada Lovelace.dat");
    }
    const std::string through = ReadTestFile(wholeFolder ? target + "/Ada Lovelace.dat" : target);
    host_.ClearCalls();
    Global(gv::PatchMessage) = "";
    On(ada->id, iv::Money) = 4321;
    On(ada->id, iv::Save) = 1;
    Console_SetHeadless(false);
    Run(qsl_Script_SaveCharacter, {ada->id});
    Console_SetHeadless(true);
    EXPECT_TRUE(host_.Calls("show_message").empty()) << host_.Calls("show_message")[0].args[0];
    EXPECT_NE(Global(gv::PatchMessage).Text().find("Could not save \"Galaxy 1/Characters/Ada Lovelace.dat\": "),
              std::string::npos)
        << Global(gv::PatchMessage).Text();
    EXPECT_EQ(ReadTestFile(wholeFolder ? target + "/Ada Lovelace.dat" : target), through);
    EXPECT_EQ(Real(ada->id, iv::PersonalMission), playing.Real());
    EXPECT_EQ(Real(ada->id, iv::Save), 1);
    EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
    // The next save that works takes the notice back.
    std::filesystem::remove(characters + (wholeFolder ? "" : "/Ada Lovelace.dat"));
    if (wholeFolder) std::filesystem::create_directory(characters);
    On(ada->id, iv::Save) = 1;
    Run(qsl_Script_SaveCharacter, {ada->id});
    EXPECT_EQ(Global(gv::PatchMessage).Text(), "");
    Run(qsl_Script_DestroyInstance, {}, ada);
  }
}

TEST_F(CharacterFileRoundTrip, RefusedSavesTouchNothing) {
  CInstance* ada = Character();
  On(ada->id, iv::Save) = 0;
  Run(qsl_Script_SaveCharacter, {ada->id});
  EXPECT_FALSE(There(PathOf("Ada Lovelace")));
  // A challenge character is saved only once retired; then its mission counts as over.
  On(ada->id, iv::IsChallengeCharacter) = 1;
  On(ada->id, iv::PersonalMissionState) = 1;
  On(ada->id, iv::Save) = 1;
  Run(qsl_Script_SaveCharacter, {ada->id});
  EXPECT_FALSE(There(PathOf("Ada Lovelace")));
  EXPECT_EQ(Real(ada->id, iv::Save), 1);
  On(ada->id, iv::Status) = "Retired";
  Run(qsl_Script_SaveCharacter, {ada->id});
  EXPECT_TRUE(There(PathOf("Ada Lovelace")));
  EXPECT_EQ(Real(ada->id, iv::PersonalMissionState), 3);
  EXPECT_EQ(Real(ada->id, iv::Save), 0);
}

// While a trailer is filmed, a character is saved in plain text as long as its personal mission is
// still to be played, and not at all once the mission is over: from the state that means "over" on.
TEST_F(CharacterFileRoundTrip, ATrailersCharacterIsSavedPlainUntilItsMissionIsOver) {
  struct Case {
    double state;
    bool saved;
  } cases[] = {{0, true}, {2, true}, {3, false}, {4, false}};
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("mission state " + std::to_string(c.state));
    const std::string surname = "Trailer" + std::to_string(round++);
    CInstance* ada = Character("Ada", surname.c_str());
    On(ada->id, iv::PersonalMissionState) = c.state;
    On(ada->id, iv::Save) = 1;
    Global(gv::TrailerMode) = 1;
    Run(qsl_Script_SaveCharacter, {ada->id});
    Global(gv::TrailerMode) = 0;
    const std::string path = PathOf("Ada " + surname);
    ASSERT_EQ(There(path), c.saved);
    if (c.saved) {
      EXPECT_NE(Bytes(path).find("Encoded = 0"), std::string::npos);
    }
    EXPECT_EQ(Real(ada->id, iv::PersonalMissionState), c.state);
  }
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// A first save of a character whose personal mission is open but missing finds no file to read it
// back from, which is no fault: nothing is told, and the character is left with no mission rather
// than an unset one.
TEST_F(CharacterFileRoundTrip, AFirstSaveWithoutAMissionKeepsNone) {
  CInstance* ada = Character();
  On(ada->id, iv::PersonalMissionState) = 1;
  On(ada->id, iv::PersonalMission) = oNoone;
  const size_t lines = host_.MainLines().size();
  Save(ada);
  EXPECT_EQ(host_.MainLines().size(), lines) << host_.MainLines().back();
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(Real(ada->id, iv::PersonalMission), oNoone);
  const std::vector<std::string> saved = Lines(PathOf("Ada Lovelace"));
  EXPECT_EQ(std::find(saved.begin(), saved.end(), "<Mission>"), saved.end());
}

// Every number of the character and pod sections at the far ends a damaged file can hold: those
// that steer the pod, the bleed-out clock, a faction's tables and the shop come back bounded and
// finite.
TEST_F(CharacterFileRoundTrip, EveryNumberAtItsExtremesIsBounded) {
  const char* const kExtremes[] = {"1e308", "-1e308", "nan", "9223372036854775808", "1e999", "-1e999"};
  const double kAny = std::numeric_limits<double>::max();
  const struct {
    const char* section;
    const char* key;
    InstanceSlot slot;
    int index;  // -1: not an array
    double low, high;
  } fields[] = {
      {"Character", "CapturedByFactionIndex", iv::CapturedByFactionIndex, -1, 0, 2},
      {"Character", "BleedOutTime", iv::BleedOutTime, -1, 0, 30},
      {"Character", "BleedOutTime", iv::SecondsUntilBleedOut, -1, -kAny, kAny},
      {"Character", "Money", iv::Money, -1, 0, kAny},
      {"Character", "Ammo[0]", iv::Ammo, 0, 0, 50},
      {"Character", "Ammo[1]", iv::Ammo, 1, 0, 50},
      {"Character", "PersonalMissionCost", iv::PersonalMissionCost, -1, 0, kAny},
      {"Pod", "SpecialPodType", iv::SpecialPodType, -1, 0, 4},
      {"Pod", "PodMaxFuel", iv::PodMaxFuel, -1, 0, kAny},
  };
  for (const auto& f : fields) {
    for (const char* extreme : kExtremes) {
      SCOPED_TRACE(std::string(f.key) + " = " + extreme);
      Put(PathOf("Ada Extreme"), std::string("<Header>\r\nEncoded = 0\r\n\r\n<") + f.section + ">\r\n" + f.key +
                                     " = " + extreme + "\r\n");
      CInstance* ada = NewPerson(oPlayer);
      Run(qsl_Script_LoadCharacterFromFile, {PathOf("Ada Extreme")}, ada);
      const double v = f.index < 0 ? Real(ada->id, f.slot) : On(ada->id, f.slot)[f.index].Real();
      EXPECT_TRUE(std::isfinite(v)) << v;
      EXPECT_GE(v, f.low);
      EXPECT_LE(v, f.high);
    }
  }
}

// An item's numbers at the same extremes: its rarity picks a colour from a table, so it stays
// within the table; the others stay finite and not negative.
TEST_F(CharacterFileRoundTrip, EveryNumberOfAnItemAtItsExtremesIsBounded) {
  const char* const kExtremes[] = {"1e308", "-1e308", "nan", "9223372036854775808", "1e999", "-1e999"};
  const struct {
    const char* key;
    InstanceSlot slot;
    double high;
  } fields[] = {{"Rarity", iv::Rarity, 4}, {"Value", iv::Value, std::numeric_limits<double>::max()}, {"TimesUsed", iv::TimesUsed, std::numeric_limits<double>::max()}};
  for (const auto& f : fields) {
    for (const char* extreme : kExtremes) {
      SCOPED_TRACE(std::string(f.key) + " = " + extreme);
      Put(PathOf("Ada Item"), std::string("<Header>\r\nEncoded = 0\r\n\r\n<Character>\r\nStatus = Active\r\n\r\n"
                                          "<Item>\r\nType = oWrench\r\n") + f.key + " = " + extreme + "\r\n\r\n");
      CInstance* ada = NewPerson(oPlayer);
      Run(qsl_Script_LoadCharacterFromFile, {PathOf("Ada Item")}, ada);
      ASSERT_GE(Real(ada->id, iv::InventoryCount), 1);
      const Value item = On(ada->id, iv::Inventory)[0];
      const double v = Real(item, f.slot);
      EXPECT_TRUE(std::isfinite(v)) << v;
      EXPECT_GE(v, 0);
      EXPECT_LE(v, f.high);
    }
  }
}

// Ammunition of the two kinds the file keeps is brought into range; the other two are always 0.
TEST_F(CharacterFileRoundTrip, OnlyTheFirstTwoAmmunitionCountsAreLoaded) {
  Put(PathOf("Ada Ammo"), "<Header>\r\nEncoded = 0\r\n\r\n<Character>\r\nAmmo[0] = -4\r\nAmmo[1] = 70\r\nAmmo[2] = 9\r\n");
  CInstance* ada = NewPerson(oPlayer);
  for (int a = 0; a < 4; ++a) On(ada->id, iv::Ammo)[a] = 5;
  Run(qsl_Script_LoadCharacterFromFile, {PathOf("Ada Ammo")}, ada);
  const double expected[] = {0, 50, 0, 0};
  for (int a = 0; a < 4; ++a) EXPECT_EQ(On(ada->id, iv::Ammo)[a].Real(), expected[a]) << a;
}

// A plain item of this player's own, saved without an owner, is the section line, seven key lines,
// a line a trait (a wrench's creation gives it three) and an empty line; an item that does not exist
// writes nothing.
TEST_F(CharacterFileRoundTrip, APlainItemBlockAndAMissingOne) {
  CInstance* wrench = NewItem(oWrench);
  On(wrench->id, iv::Name) = "Wrench";
  On(wrench->id, iv::BaseName) = "Wrench";
  On(wrench->id, iv::Value) = 12.5;
  On(wrench->id, iv::TextColour) = 16777215;
  Global(gv::EncodeSaves) = 0;
  Value file = file_text_open_write("Item.txt");
  Run(qsl_Script_SaveItem, {wrench->id, file});
  Run(qsl_Script_SaveItem, {oNoone, file, oNoone, 1});
  file_text_close(file);
  EXPECT_EQ(Bytes("Item.txt"),
            "<Item>\r\nType = oWrench\r\nName = Wrench\r\nBaseName = Wrench\r\nTimesUsed = 0\r\nValue = 12.50\r\n"
            "Rarity = 0\r\nTextColour =   0,  0,255\r\nTrait = Slow Recovery\r\nTrait = Long Dash Range\r\n"
            "Trait = Concussive\r\n\r\n");
}

// A pod whose flame colour was never chosen is saved with the white flame, and the save raises
// no run-time error.
TEST_F(CharacterFileRoundTrip, APodWithNoFlameColourIsSavedWithTheWhiteFlame) {
  CInstance* ada = Character();
  Global(gv::Player) = ada->id;
  On(pod_->id, iv::ThrustColour) = Value();
  Save(ada);
  EXPECT_EQ(Real(ada->id, iv::PodThrustColour), 16777215);
  const std::vector<std::string> lines = Lines(PathOf("Ada Lovelace"));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "PodThrustColour =   0,  0,255"), lines.end());
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  Global(gv::Player) = oNoone;
}

// The playing character's pod fields come from the live pod; without a pod they are reset.
TEST_F(CharacterFileRoundTrip, ThePlayersPodIsTakenFromTheLivePod) {
  CInstance* ada = Character();
  Global(gv::Player) = ada->id;
  Save(ada);
  EXPECT_EQ(Real(ada->id, iv::SpecialPodType), 2);
  EXPECT_EQ(Real(ada->id, iv::PodThrustColour), 65280);
  EXPECT_EQ(Real(ada->id, iv::PodMaxFuel), 140);
  std::vector<std::string> lines = Lines(PathOf("Ada Lovelace"));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "PodMaxFuel = 140"), lines.end());
  Run(qsl_Script_DestroyInstance, {}, pod_);
  Save(ada);
  EXPECT_EQ(Real(ada->id, iv::SpecialPodType), 0);
  EXPECT_EQ(Real(ada->id, iv::PodThrustColour), 16777215);
  EXPECT_EQ(Real(ada->id, iv::PodMaxFuel), 140);
  lines = Lines(PathOf("Ada Lovelace"));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "PodState = 2"), lines.end());
  Global(gv::Player) = oNoone;
}

// A name with separators, a drive colon, control characters or ".." still gives a file in the
// characters folder.
TEST_F(CharacterFileRoundTrip, ANameStaysInsideTheCharactersFolder) {
  const struct {
    const char* surname;
    const char* file;
  } cases[] = {{"../../Escape", "Ada ____Escape"}, {"a/b\\c", "Ada a_b_c"}, {"C:\x01x", "Ada C__x"}, {"O'Neil", "Ada O'Neil"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.surname);
    CInstance* ada = Character("Ada", c.surname);
    Save(ada);
    EXPECT_EQ(Text(ada->id, iv::CharacterFilename), PathOf(c.file));
    EXPECT_TRUE(There(PathOf(c.file)));
  }
  EXPECT_FALSE(There("Escape.dat"));
  EXPECT_FALSE(There("../Escape.dat"));
}

// An enemy takes only the looks, status and owner of a character file.
TEST_F(CharacterFileRoundTrip, AnEnemyTakesOnlyTheLooksAndStatus) {
  CInstance* ada = FullCharacter();
  On(ada->id, iv::Status) = "Captured";
  Save(ada);
  const int guns = Count(oGun), missions = Count(oMission);
  CInstance* enemy = NewPerson(oEnemy);
  On(enemy->id, iv::Money) = 7;
  Run(qsl_Script_LoadCharacterFromFile, {PathOf("Ada Lovelace")}, enemy);
  EXPECT_EQ(Text(enemy->id, iv::Status), "Captured");
  EXPECT_EQ(Text(enemy->id, iv::Name), "Ada Lovelace");
  EXPECT_EQ(Real(enemy->id, iv::HasEquipment), 1);
  EXPECT_EQ(Real(enemy->id, iv::Money), 7);
  EXPECT_EQ(Real(enemy->id, iv::PrimaryItem), oNoone);
  EXPECT_EQ(Count(oGun), guns);
  EXPECT_EQ(Count(oMission), missions);
}

// The log lines of a load on the channels of every line it reads, "Captured" for a section line it
// takes and "FieldAndData" for any other, while both are white-listed: the loader's walk through
// the file, the item reader taking each item block with the section line that ends it. None is
// written while the channels are not read.
TEST_F(CharacterFileRoundTrip, EveryLineReadIsLoggedWhileItsChannelIsRead) {
  CInstance* ada = FullCharacter();
  const std::string path = PathOf("Ada Lovelace");
  SaveAs(ada, path, 0);
  const auto logged = [&] {
    std::vector<std::string> lines;
    for (int64_t i = 0; i < Global(gv::LogLineCount).Int(); ++i) {
      const std::string line = Global(gv::LogLines)[Value(i)].Text();
      for (const char* tag : {"[Captured] ", "[FieldAndData] "})
        if (const size_t at = line.find(tag); at != std::string::npos) lines.push_back(line.substr(at));
    }
    return lines;
  };
  Global(gv::LogToDisk) = 1;
  Load(path, 0);
  EXPECT_TRUE(logged().empty());
  std::vector<std::string> expected;
  std::vector<std::string> file;
  {
    const std::string bytes = Bytes(path);
    size_t at = 0;
    while (at < bytes.size()) {
      size_t end = bytes.find('\n', at);
      if (end == std::string::npos) end = bytes.size();
      std::string line = bytes.substr(at, end - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      file.push_back(line);
      at = end + 1;
    }
  }
  const auto section = [](const std::string& l) { return !l.empty() && l[0] == '<'; };
  const auto items = [](const std::string& l) { return l == "<Item>" || l == "<Stash Item>"; };
  std::string mode;
  for (size_t i = 0; i < file.size(); ++i) {
    const std::string& line = file[i];
    if (!section(line)) {
      const size_t sep = line.find(" = ");
      const std::string key = sep == std::string::npos ? "" : line.substr(0, sep);
      const std::string data = sep == std::string::npos ? "" : line.substr(sep + 3);
      expected.push_back("[FieldAndData] Field(ThisLine) " + key + " Data(ThisLine) " + data + " ");
      if (mode == "Character" && key == "Status") expected.push_back("[Captured] Reading in status ");
      continue;
    }
    mode = line.substr(1, line.size() - 2);
    expected.push_back("[Captured] Line set readmode:  " + mode + " ");
    // Each item block goes to the item reader, up to and with the next section line.
    for (bool inItems = items(line); inItems && i + 1 < file.size();) {
      while (++i < file.size() && !section(file[i])) {
      }
      inItems = i < file.size() && items(file[i]);
      if (i < file.size()) mode = file[i].substr(1, file[i].size() - 2);
    }
  }
  Global(gv::LogLineCount) = 0;
  Global(gv::LogLineIndex) = 0;
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "Captured"});
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "FieldAndData"});
  CInstance* again = Load(path, 0);
  EXPECT_EQ(logged(), expected);
  EXPECT_EQ(Text(again->id, iv::Name), "Ada Lovelace");
  EXPECT_EQ(Real(again->id, iv::InventoryCount), 2);
}

}  // namespace character_file_test
