// A character's file: a plain header that says whether the body is encoded, the character and pod
// sections, one block per carried and stashed item and the personal mission's sections. Saving
// rewrites it whole through the runner's writer, which replaces the file only once the new one is
// complete, so a save that cannot open its file keeps the old one. The roster scan brings every
// saved character of the active galaxy into the room and keeps the retired ones or the others.
// A failed SaveCharacter stays armed and gives back the mission being played. LoadCharacterFromFile
// reads the plain header as written and obeys its "Encoded" line whatever the developer option
// (character_lines.h). The roster scan LoadCharacters drops characters with their items, stash,
// mission and the mission's ship. Names with separators, colons, control characters or ".." become
// "_" in their file names. A file of the galaxy's folder is judged before it is read
// (JudgeCharacterFile): one not read whole is told and copied into "Set aside" in its folder
// before the next save writes it again, and one that holds no character is moved there by the
// roster scan and seats nobody, since its seat would show a name the game does not play. A
// character writes only the file it was read from or made (CharacterFilename), and the scan seats
// nobody for a file whose character's own file is another, or for one a character in the room
// already has (known by the file, not by the name), so a seat's name belongs to one file.
#include "game/save/character_lines.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "game/notices/notices.h"
#include "game/save/save.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/startup/startup.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

Value CharacterFileLines::Next(const Value& file) { return Decode(FileReadLine(file)); }

Value CharacterFileLines::Decode(const Value& raw) {
  if (place_ == Place::kBefore) {
    if (TextIs(raw, "<Header>")) {
      place_ = Place::kHeader;
      return raw;
    }
    place_ = Place::kBody;
  } else if (place_ == Place::kHeader) {
    if (TextIs(raw, "")) {
      place_ = Place::kBody;
      return raw;
    }
    // Header lines are written plain; an encoded line has no blank and no leading "<".
    if (string_pos(" = ", raw) > 0 || string_char_at(raw, 1) == "<") return raw;
    place_ = Place::kBody;
  }
  return encoded_ ? base64_decode(raw) : raw;
}

namespace character_file_local {

constexpr double kPersonalMissionOver = 3;
constexpr double kPodLost = 2;
constexpr double kWhite = 16777215;
constexpr double kLongestBleedOut = 30;
constexpr double kHighestSpecialPod = 4;
// The header line that promises the end section, and the end section itself: a reader that knows
// neither passes over both (a header key it does not read, a section it does not handle).
constexpr const char* kEndMarkKey = "EndMark";
constexpr const char* kEndSection = "End";


// A reload that finds no file gives no mission: the character then has none. A first save finds no
// file yet, which is no fault to tell of.
Value ReloadPersonalMission(const Value& path) {
  if (!file_exists(path)) return oNoone;
  Value mission = LoadMissionFromFile(path, SelfId());
  return mission.IsUndefined() ? Value(oNoone) : mission;
}

// The mission being played goes back to the character when the file got an older copy of it.
void RestoreRetained(const Value& retained) {
  if (!(Exists(retained) && Self(iv::PersonalMission) != retained)) return;
  DebugLog("Restoring ongoing personal mission", "SaveSystem");
  for (With w(Self(iv::PersonalMission)); w.Next();) DestroyInstance();
  Self(iv::PersonalMission) = retained;
}

// The header, the character and the pod sections (the person saved is self).
// The career statistics, in the order the character section writes them; the reader takes the same
// keys back (and a few more of its own).
struct StatisticKey {
  const char* key;
  InstanceSlot slot;
};
const StatisticKey kStatistics[] = {{"Kills", iv::Kills},
                                    {"Knockouts", iv::Knockouts},
                                    {"TimesInjured", iv::TimesInjured},
                                    {"MissionsCompleted", iv::MissionsCompleted},
                                    {"MissionsTaken", iv::MissionsTaken},
                                    {"ClausesTaken", iv::ClausesTaken},
                                    {"ClausesCompleted", iv::ClausesCompleted},
                                    {"Alarms", iv::Alarms},
                                    {"LivingWitnesses", iv::LivingWitnesses},
                                    {"AveragePay", iv::AveragePay},
                                    {"TotalLiberationProgress", iv::TotalLiberationProgress},
                                    {"EasyMissionsCompleted", iv::EasyMissionsCompleted},
                                    {"MediumMissionsCompleted", iv::MediumMissionsCompleted}};

// What a read of a character's file found, before the loader reads it.
struct Judged {
  bool character = false;  // a character section naming the forename and the surname
  std::string damage;      // what the player is told of it; "" for a file read whole
  int characters = 0;      // how many character sections it holds
  Value name = "";         // the name its last forename and surname lines give
};

// The keys the writer puts in the header, in the character section whatever the character holds
// (the statistics besides), in the pod section, in every item block, in a mission's and in its
// ship's.
const char* const kHeaderKeys[] = {"Time", "TimeNumber", "Encoded"};
const char* const kItemKeys[] = {"Type", "Name", "BaseName", "TimesUsed", "Value", "Rarity", "TextColour"};
const char* const kCharacterKeys[] = {"Status", "Forename", "Surname", "Skin", "Head", "BleedOutTime", "Money",
                                      "Ammo[0]", "Ammo[1]", "Ammo[2]", "Ammo[3]", "Accolades",
                                      "PersonalMissionRescueAgent", "PersonalMissionCost", "PersonalMissionState",
                                      "PersonalMissionIntel"};
const char* const kPodKeys[] = {"PodState", "SpecialPodType", "PodSkin", "PodThrustColour", "PodMaxFuel"};
const char* const kMissionKeys[] = {"Type", "Context", "FactionIndex", "Bonus", "Pay", "Target", "LovedOne", "Description",
                                    "Difficulty"};
const char* const kShipKeys[] = {"MinGuardsPerCluster", "AlarmTime", "TimeLimit", "SentriesPerSegment", "HasHeatSensors",
                                 "DesiredSegmentCount", "PracticeTutorialShip", "KeycardGuardRole"};
// The guard kit lists every role of the ship's guards, each with its kits.
constexpr int kGuardKitRoles = 3;

// Whether the file reads whole as the writer leaves it: every line ended; the header, the
// character and pod sections and every item block with all the keys the writer always gives them;
// each section but the personal mission's closed by an empty line; a mission with all its keys,
// and its ship's and guard kit's when it has a ship; and, in a file whose header promises it
// ("EndMark"), the end section last, so that a cut anywhere is told. A file without the promise
// was written before the end section was: it is judged by the rest alone, as it always was, and a
// cut of it right after an item block that closed, before its mission or within the last role's
// kits still reads as whole. `encoded` is how the body is read until the header says.
Judged JudgeCharacterFile(const Value& path, bool encoded) {
  Judged judged;
  Value file = file_text_open_read(path);
  if (file < 0) return judged;
  CharacterFileLines lines(encoded);
  std::string section;
  std::set<std::string> keys;
  bool ended = true, empty = true, open = false, whole = true, header = true;
  int roles = 0;
  auto holdsAll = [&](const auto& wanted) {
    for (const char* key : wanted)
      if (!keys.count(key)) return false;
    return true;
  };
  bool promised = false, ends = false;
  Value forename = "", surname = "";
  auto closeSection = [&] {
    if (section == "Header") {
      whole = whole && holdsAll(kHeaderKeys);
    } else if (section == "Item" || section == "Stash Item") {
      whole = whole && holdsAll(kItemKeys);
    } else if (section == "Character") {
      judged.character = keys.count("Forename") && keys.count("Surname");
      whole = whole && holdsAll(kCharacterKeys) &&
              std::all_of(std::begin(kStatistics), std::end(kStatistics), [&](const StatisticKey& n) { return keys.count(n.key) > 0; });
    } else if (section == "Pod") {
      whole = whole && holdsAll(kPodKeys);
    } else if (section == "Mission") {
      whole = whole && holdsAll(kMissionKeys);
    } else if (section == "Ship") {
      whole = whole && holdsAll(kShipKeys);
    } else if (section == "GuardKit") {
      whole = whole && roles == kGuardKitRoles;
    }
  };
  bool sawPod = false, sawShip = false, sawKit = false;
  while (!file_text_eof(file)) {
    const Value read = file_text_readln(file);
    std::string raw = read.IsString() ? read.Text() : std::string();
    empty = empty && raw.empty();
    if (raw.empty() || raw.back() != '\n') {
      ended = raw.empty() ? ended : false;
      if (raw.empty()) break;
    } else {
      raw.pop_back();
    }
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (header && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
    header = false;
    const Value decoded = lines.Decode(raw);
    const std::string line = decoded.IsString() ? decoded.Text() : std::string();
    if (line.empty()) {
      open = false;
      continue;
    }
    // Nothing follows the end section.
    if (ends) whole = false;
    if (line[0] == '<') {
      if (open) whole = false;
      closeSection();
      section = line.size() > 1 && line.back() == '>' ? line.substr(1, line.size() - 2) : line.substr(1);
      keys.clear();
      if (section == "Character") ++judged.characters;
      ends = section == kEndSection;
      sawPod = sawPod || section == "Pod";
      sawShip = sawShip || section == "Ship";
      sawKit = sawKit || section == "GuardKit";
      // The writer closes these with an empty line; the personal mission's end the file.
      open = section == "Character" || section == "Pod" || section == "Item" || section == "Stash Item";
      continue;
    }
    const std::size_t at = line.find(" = ");
    const std::string key = at == std::string::npos ? line : line.substr(0, at);
    keys.insert(key);
    if (section == "Header" && key == "Encoded") lines.SetEncoded(NumberData(decoded) >= 0.5);
    if (section == "Header" && key == kEndMarkKey) promised = true;
    if (section == "Character" && key == "Forename") forename = StringData(decoded);
    if (section == "Character" && key == "Surname") surname = StringData(decoded);
    if (section == "GuardKit" && key == "Role") ++roles;
    if (section == "Character" || section == "Pod" || section == "Item" || section == "Stash Item") open = true;
  }
  file_text_close(file);
  closeSection();
  if (open || !sawPod || sawShip != sawKit || (promised && !ends)) whole = false;
  judged.name = forename + " " + surname;
  if (empty) judged.damage = "it is empty";
  else if (!judged.character) judged.damage = "it holds no character";
  else if (!ended) judged.damage = "it is cut short within a line, and the character plays with what could be read";
  else if (!whole) judged.damage = "it is cut short or a part of it is missing, and the character plays with what could be read";
  return judged;
}

// A file of the save area read with the encoding it was written with: the galaxy's characters, as
// their files are written (the challenge and practice files are read plain, from the game's own
// files or the store's, and are judged by their readers).
bool JudgedOnLoad(int argumentCount, const Value& path) {
  if (argumentCount > 1) return false;
  const std::string text = string(path).Text();
  return !text.empty() && text[0] != '/' && text[0] != '\\' && text.find(':') == std::string::npos;
}

bool ReadsEncoded() { return !Global(gv::DeveloperShortcut); }

void WriteSections(const Value& file) {
  auto line = [&](const Value& text) { FileWriteEncryptedString(file, text); };
  FileWriteString(file, "<Header>");
  FileWriteString(file, "Time = " + CurrentTimeString());
  FileWriteString(file, "TimeNumber = " + string(CurrentTimeNumber()));
  FileWriteString(file, "Encoded = " + string(Global(gv::EncodeSaves)));
  FileWriteString(file, Value(kEndMarkKey) + " = 1");
  file_text_writeln(file);
  line("<Character>");
  line("Status = " + string(Self(iv::Status)));
  if (!PlayerOrItemIsLocal(SelfId())) line("OriginalOwner = " + string(Self(iv::OriginalOwner)));
  if (Self(iv::CapturedByFactionIndex) != -1)
    line("CapturedByFactionIndex = " + string(Self(iv::CapturedByFactionIndex)));
  line("Forename = " + string(Self(iv::Forename)));
  line("Surname = " + string(Self(iv::Surname)));
  line("Skin = " + string(Self(iv::Skin)));
  line("Head = " + string(Self(iv::Head)));
  line("BleedOutTime = " + string(Self(iv::BleedOutTime)));
  line("Money = " + string(Self(iv::Money)));
  for (int a = 0; a < 4; ++a) line("Ammo[" + string(a) + "] = " + string(Self(iv::Ammo)[a]));
  line("Accolades = " + string(Self(iv::Accolades)));
  line("PersonalMissionRescueAgent = " + string(Self(iv::PersonalMissionRescueAgent)));
  line("PersonalMissionCost = " + string(Self(iv::PersonalMissionCost)));
  line("PersonalMissionState = " + string(Self(iv::PersonalMissionState)));
  line("PersonalMissionIntel = " + string(Self(iv::PersonalMissionIntel)));
  for (const auto& s : kStatistics) line(Value(s.key) + " = " + string(Self(s.slot)));
  file_text_writeln(file);
  line("<Pod>");
  line("PodState = " + string(PlayerShipSaveStatus()));
  if (SelfId() == Global(gv::Player)) {
    Self(iv::PodSaveState) = PlayerShipSaveStatus();
    if (Self(iv::PodSaveState) != kPodLost) {
      Value pod = Global(gv::PlayerShip);
      Value skin = "";
      for (With w(pod); w.Next();) skin = skeleton_skin_get();
      Self(iv::SpecialPodType) = On(pod, iv::SpecialPodType);
      Self(iv::PodSkin) = skin;
      // A pod whose flame colour was never chosen is saved with the white flame a lost pod gets,
      // rather than a colour the file cannot hold.
      Value flame = On(pod, iv::ThrustColour);
      Self(iv::PodThrustColour) = flame.IsNumber() ? flame : Value(kWhite);
      Self(iv::PodMaxFuel) = On(pod, iv::MaxFuel);
    } else {
      Self(iv::SpecialPodType) = 0;
      Self(iv::PodSkin) = "";
      Self(iv::PodThrustColour) = kWhite;
    }
  }
  line("SpecialPodType = " + string(Self(iv::SpecialPodType)));
  Value skin = Self(iv::PodSkin);
  line("PodSkin = " + (skin.IsString() ? skin : Value("")));
  line("PodThrustColour = " + ColourToString(Self(iv::PodThrustColour)));
  line("PodMaxFuel = " + string(Self(iv::PodMaxFuel)));
  file_text_writeln(file);
}

// One key line of the character or pod section, with its key (the loading person is self).
void ReadKey(const Value& line, const Value& key, bool player, CharacterFileLines& lines) {
  Value mode = Self(iv::ReadMode);
  if (TextIs(mode, "Header")) {
    // The header tells how the body was written, whatever this run would write.
    if (TextIs(key, "Encoded")) {
      Global(gv::EncodeSaves) = NumberData(line);
      lines.SetEncoded(static_cast<bool>(Global(gv::EncodeSaves)));
    }
    return;
  }
  if (TextIs(mode, "Character")) {
    if (TextIs(key, "Status")) {
      DebugLog("Reading in status", "Captured");
      Self(iv::Status) = StringData(line);
      if (TextIs(Self(iv::Status), "Captured")) DebugLog("Set captured status from file", "Captured");
      return;
    }
    if (TextIs(key, "Skin")) Self(iv::Skin) = StringData(line);
    else if (TextIs(key, "Head")) Self(iv::Head) = StringData(line);
    else if (TextIs(key, "OriginalOwner")) Self(iv::OriginalOwner) = StringData(line);
    if (!player) return;
    static const StatisticKey kOwnNumbers[] = {{"CapturedByFactionIndex", iv::CapturedByFactionIndex},
                                               {"PersonalMissionCost", iv::PersonalMissionCost},
                                               {"PersonalMissionState", iv::PersonalMissionState}};
    if (TextIs(key, "Ammo[0]") || TextIs(key, "Ammo[1]")) {
      Self(iv::Ammo)[TextIs(key, "Ammo[0]") ? 0 : 1] =
          ReadBoundTold(NumberData(line), 0, Global(gv::MaxAmmo).Real(), 0, "its " + string(key).Text());
      return;
    }
    auto readFrom = [&](const auto& table) {
      for (const StatisticKey& n : table) {
        if (TextIs(key, n.key)) {
          Self(n.slot) = NumberData(line);
          return true;
        }
      }
      return false;
    };
    if (TextIs(key, "CapturedByFactionIndex") && Global(gv::EnemyFactionCount) > 0) {
      Self(iv::CapturedByFactionIndex) =
          ReadBoundTold(NumberData(line), 0, Global(gv::EnemyFactionCount).Real() - 1, 0, "its capturing faction");
      return;
    }
    if (TextIs(key, "PersonalMissionCost")) {
      Self(iv::PersonalMissionCost) = ReadBoundTold(NumberData(line), 0, kNoUpperBound, 0, "its personal mission's cost");
      return;
    }
    if (readFrom(kStatistics) || readFrom(kOwnNumbers)) return;
    if (TextIs(key, "Forename") || TextIs(key, "Surname")) {
      Self(TextIs(key, "Forename") ? iv::Forename : iv::Surname) = StringData(line);
      SetNameFromForeAndSurname(SelfId());
    } else if (TextIs(key, "BleedOutTime")) {
      // The lasting bleed-out time is brought within 30 seconds, and told; the countdown of the
      // next wound takes the value as the file gives it (45 gives 45), as it runs only while the
      // character bleeds and is filled again from the bleed-out time at healing. Only a value that
      // is no finite number is not taken: NaN never runs out and shows as "nan", an infinity never
      // ends; the countdown then takes the bleed-out time.
      const Value read = NumberData(line);
      Self(iv::BleedOutTime) = ReadBoundTold(read, 0, kLongestBleedOut, 0, "its bleed-out time");
      Self(iv::SecondsUntilBleedOut) = std::isfinite(read.Real()) ? read : Value(Self(iv::BleedOutTime));
    } else if (TextIs(key, "Money")) {
      Self(iv::Money) = ReadBoundTold(NumberData(line), 0, kNoUpperBound, 0, "its money");
    } else if (TextIs(key, "Accolades")) {
      Self(iv::Accolades) = StringData(line);
    } else if (TextIs(key, "PersonalMissionRescueAgent")) {
      Self(iv::PersonalMissionRescueAgent) = StringData(line);
    } else if (TextIs(key, "PersonalMissionIntel")) {
      Self(iv::PersonalMissionIntel) = BooleanData(line);
    }
    return;
  }
  if (TextIs(mode, "Pod") && player) {
    if (TextIs(key, "PodState")) {
      Self(iv::PodSaveState) = NumberData(line);
      return;
    }
    if (Self(iv::PodSaveState) == kPodLost) return;
    if (TextIs(key, "SpecialPodType"))
      Self(iv::SpecialPodType) = ReadBoundTold(NumberData(line), 0, kHighestSpecialPod, 0, "its pod's type");
    else if (TextIs(key, "PodSkin")) Self(iv::PodSkin) = StringData(line);
    else if (TextIs(key, "PodThrustColour")) Self(iv::PodThrustColour) = ColourData(line);
    else if (TextIs(key, "PodMaxFuel")) Self(iv::PodMaxFuel) = ReadBoundTold(NumberData(line), 0, kNoUpperBound, 0, "its pod's fuel");
  }
}

}  // namespace character_file_local

// The file is replaced only once it is complete: a save whose file cannot be opened keeps the old
// one and the mission the character plays, and stays armed for the next try.
GAME_SCRIPT(SaveCharacter) {
  using namespace character_file_local;
  Value target = Arg(0);
  if (ArgCount() > 2) Global(gv::EncodeSaves) = Arg(2);
  else Global(gv::EncodeSaves) = Global(gv::DeveloperMode) ? 0 : 1;
  for (With w(target); w.Next();) {
    if (Global(gv::TrailerMode)) {
      Global(gv::EncodeSaves) = 0;
      if (Self(iv::PersonalMissionState) > 2) return {};
    }
    DebugLog("Saving Char:", Self(iv::Name), "PodSaveBug");
    // A standard practice run's copy bears the real character's name: its save would overwrite the
    // real character's file with the practice run.
    if (PlayerInPracticeMode(SelfId())) {
      DebugLog("Aborting save", "practising", "SaveSystem");
      continue;
    }
    Value vevere = PlayerIsVevere();
    const bool challengeNotRetired = int64(Self(iv::IsChallengeCharacter)) > 0 && !TextIs(Self(iv::Status), "Retired");
    if (!Self(iv::Save) || vevere || challengeNotRetired) {
      DebugLog("Aborting save", "Save", Self(iv::Save), "PlayerIsVevere()", vevere,
               "(IsChallengeCharacter and Status != Retired)", challengeNotRetired ? 1 : 0, "SaveSystem");
      return {};
    }
    Value path = ArgCount() > 1 ? Arg(1) : FilenameFromCharacterName(Self(iv::Name));
    // The file this character was read from or last wrote ("" for one never saved).
    const Value owned = Self(iv::CharacterFilename);
    Self(iv::CharacterFilename) = path;
    DebugLog("CharacterFilename", path, "SaveSystem");
    Value retained = oNoone;
    DebugLog("Started saving character to file", path, "SaveSystem");
    // Opened before the personal mission is read back from the old file: the writer touches the
    // disk only when it closes, and a file that cannot be written (its name linked out of the save
    // area, say) is then never read back either, which would report it missing in a box that stops
    // the frames, and leave the character without the mission it plays. The failure is told in
    // the game like any other save's, and the game plays on.
    // A file that stands at the name but could not be read (no permission) holds a character the
    // game never read: it is kept as it is, never written over, and the save stays armed.
    if (SaveNotice_IsKept(path) || SaveNotice_TakenByNoFile(path)) {
      SaveNotice_NotSavedOverKept(path);
      continue;
    }
    // A character writes only the file it was read from, or one it makes: a file of its name that
    // it never read is another character's (an unsaved seat that drew a saved character's name),
    // and is never written over.
    if (ArgCount() < 2 && file_exists(path) && string_lower(string(owned)) != string_lower(path)) {
      SaveNotice_NotSavedOver(path, "the file there belongs to another character of that name, so the game leaves it as it is");
      Self(iv::CharacterFilename) = owned;
      continue;
    }
    Value file = file_text_open_write(path);
    if (file < 0) {
      DebugLog("Failed to create character file from filename", path, "SaveSystem");
      SaveNotice_CouldNotOpen(path, true);
      continue;
    }
    if (Self(iv::PersonalMissionState) < kPersonalMissionOver) {
      Value mission = Self(iv::PersonalMission);
      if (Self(iv::IsChallengeCharacter)) {
        Self(iv::PersonalMissionState) = kPersonalMissionOver;
      } else if (Exists(mission)) {
        if (On(mission, iv::Started)) {
          DebugLog("Personal mission in progress, retaining current personal mission", "before saving", "SaveSystem");
          retained = mission;
        }
        if (!Exists(On(mission, iv::Ship))) {
          DebugLog("Personal mission ship doesn't exist, reloading from file", path, "before saving", "SaveSystem");
          Self(iv::PersonalMission) = ReloadPersonalMission(path);
        }
      } else {
        DebugLog("Personal mission doesn't exist, reloading from file", path, "before saving", "SaveSystem");
        Self(iv::PersonalMission) = ReloadPersonalMission(path);
      }
    }
    WriteSections(file);
    for (Value i = 0; i < Count(Self(iv::InventoryCount)); i += 1) SaveItem(Self(iv::Inventory)[i], file, SelfId());
    for (Value i = 0; i < Count(Self(iv::StashCount)); i += 1) SaveItem(Self(iv::Stash)[i], file, SelfId(), 1);
    SaveMissionToFile(Self(iv::PersonalMission), file);
    // The end section, last: a file read back without it was cut short.
    file_text_writeln(file);
    FileWriteEncryptedString(file, "<" + Value(kEndSection) + ">");
    SaveNotice_Close(file, path, true);
    RestoreRetained(retained);
    if (Self(iv::PersonalMissionState) >= kPersonalMissionOver) {
      DebugLog("Player already completed personal mission, destroying", "SaveSystem");
      for (With m(Self(iv::PersonalMission)); m.Next();) DestroyInstance();
      Self(iv::PersonalMission) = oNoone;
    }
    Self(iv::Save) = 0;
    DebugLog("Completed saving character to file", "SaveSystem");
  }
  return {};
}

// A file that cannot be opened leaves the instance as it was, but for its name and the encoding
// flag, and the caller goes on with it.
GAME_SCRIPT(LoadCharacterFromFile) {
  using namespace character_file_local;
  Value path = Arg(0);
  if (ArgCount() > 1) Global(gv::EncodeSaves) = Arg(1);
  else Global(gv::EncodeSaves) = ReadsEncoded() ? 1 : 0;
  const bool player = Self(bv::object_index) == oPlayer;
  Self(iv::ReadMode) = "";
  Self(iv::Name) = CharacterNameFromFilename(path);
  DebugLog(player ? "Started loading player from file" : "Started loading enemy from file", path, "SaveSystem");
  SaveNotice_Reading reading(path);
  const Value madeSkin = Self(iv::Skin), madeHead = Self(iv::Head);
  Value file = file_text_open_read(path);
  if (file < 0) {
    SaveNotice_KeepUnread(path);
    return {};
  }
  // The file this character saves to from now on is the one it was read from.
  if (player) Self(iv::CharacterFilename) = path;
  // Judged before it is read, with the encoding it is read with; told once it is read (below).
  const Judged judged = JudgedOnLoad(ArgCount(), path) ? JudgeCharacterFile(path, static_cast<bool>(Global(gv::EncodeSaves)))
                                                       : Judged{true, ""};
  DebugLog("Loading file for", Self(iv::Name), "AssignOnLoad");
  Self(iv::PrimaryItem) = oNoone;
  Self(iv::SecondaryItem) = oNoone;
  DebugLog("setting PrimaryItem = onoone for character", Self(iv::Name), Self(iv::PrimaryItem), "AssignOnLoad");
  CharacterFileLines lines(static_cast<bool>(Global(gv::EncodeSaves)));
  auto readsItems = [&] { return player && !TextIs(Self(iv::Status), "Retired") && !file_text_eof(file); };
  while (!file_text_eof(file)) {
    while (TextIs(Self(iv::ReadMode), "Item") && readsItems()) LoadItemFromFile(file, 1);
    while (TextIs(Self(iv::ReadMode), "Stash Item") && readsItems()) {
      Value item = LoadItemFromFile(file, 0);
      if (Exists(item)) AddToStash(item, SelfId());
    }
    if (file_text_eof(file)) break;
    Value line = lines.Next(file);
    if (LineSetsReadMode(line)) {
      if (DebugLogWanted("Captured")) DebugLog("Line set readmode: ", Self(iv::ReadMode), "Captured");
      continue;
    }
    // Every line's key and value are put into texts for this line only while somebody reads it.
    Value key = Field(line);
    if (DebugLogWanted("FieldAndData"))
      DebugLog("Field(ThisLine) " + string(key), "Data(ThisLine) " + string(StringData(line)), "FieldAndData");
    ReadKey(line, key, player, lines);
  }
  DebugLog("PrimaryItem after loading inv of char", Self(iv::Name), Self(iv::PrimaryItem), "AssignOnLoad");
  if (Self(iv::PrimaryItem) != oNoone) {
    DebugLog("Primary item not noone, assigning", "AssignOnLoad");
    AssignAsPrimaryItem(Self(iv::PrimaryItem), SelfId());
    DebugLog("PrimaryItem", Self(iv::PrimaryItem), "AssignOnLoad");
  }
  if (Self(iv::SecondaryItem) != oNoone) AssignAsSecondaryItem(Self(iv::SecondaryItem), SelfId());
  file_text_close(file);
  if (player) {
    // NaN and values beyond any the game makes are brought back here, before the pod, the bleed-out
    // clock or a faction's tables are driven by them.
    auto limit = [](const Value& v, double low, double high) { return ReadBound(v, low, high, 0); };
    Self(iv::CapturedByFactionIndex) = limit(Self(iv::CapturedByFactionIndex), 0, Global(gv::EnemyFactionCount).Real() - 1);
    Self(iv::SpecialPodType) = limit(Self(iv::SpecialPodType), 0, kHighestSpecialPod);
    Self(iv::BleedOutTime) = limit(Self(iv::BleedOutTime), 0, kLongestBleedOut);
    Self(iv::Money) = limit(Self(iv::Money), 0, kNoUpperBound);
    Self(iv::Ammo)[0] = limit(Self(iv::Ammo)[0], 0, Global(gv::MaxAmmo).Real());
    Self(iv::Ammo)[1] = limit(Self(iv::Ammo)[1], 0, Global(gv::MaxAmmo).Real());
    Self(iv::Ammo)[2] = 0;
    Self(iv::Ammo)[3] = 0;
    Self(iv::PersonalMissionCost) = limit(Self(iv::PersonalMissionCost), 0, kNoUpperBound);
  }
  // A skin or head the skeleton does not have would not show: the character keeps the looks it was
  // made with, and the file is told of.
  Self(bv::sprite_index) = sTorsoSpine;
  if (Value(Self(iv::Skin)).IsString()) skeleton_skin_set(Self(iv::Skin));
  if (Value(Self(iv::Skin)).IsString() && skeleton_skin_get() != Self(iv::Skin)) {
    SaveNotice_Refused("its character wears a skin the game does not have (\"" + string(Self(iv::Skin)).Text() + "\")");
    Self(iv::Skin) = madeSkin;
  }
  if (Value(Self(iv::Head)).IsString()) skeleton_attachment_set("HeadTop", Self(iv::Head) + "/HeadTop");
  if (Value(Self(iv::Head)).IsString() && skeleton_attachment_get("HeadTop") != Self(iv::Head) + "/HeadTop") {
    SaveNotice_Refused("its character wears a head the game does not have (\"" + string(Self(iv::Head)).Text() + "\")");
    Self(iv::Head) = madeHead;
  }
  InitialiseSpineAnimation(Self(iv::Skin), Self(iv::Head));
  if (player) {
    if (Self(iv::PersonalMissionState) < kPersonalMissionOver) Self(iv::PersonalMission) = ReloadPersonalMission(path);
    else Self(iv::PersonalMissionState) = kPersonalMissionOver;
  } else {
    Self(iv::HasEquipment) = true;
  }
  // A file not read whole is told, and copied aside before the next save writes it again without
  // what could not be read. Told last, so what the game shows is the cause of what a cut line
  // read wrongly (an item's trait cut short) told before it.
  if (!judged.damage.empty()) SaveNotice_CopyAside(path, judged.damage);
  DebugLog(player ? "Completed loading player from file" : "Completed loading enemy from file", path, "SaveSystem");
  return {};
}

// The statuses a character can have; any other is a damaged file's.
bool KnownStatus(const Value& status) {
  for (const char* known : {"Active", "Available", "Retired", "Captured", "PendingRescue", "Dead", "CapturedNoRescue"})
    if (TextIs(status, known)) return true;
  return false;
}

// Whether a character in the room is the file's already: one whose name's file it is. Known by the
// file and not by the name the file's name gives back, since names whose separators the file name
// turns to "_", or a file named in another case, give back another name, and the file would be
// seated again at every scan.
bool FileSeated(const Value& path) {
  const Value wanted = string_lower(path);
  for (With w(oPlayer); w.Next();)
    if (string_lower(FilenameFromCharacterName(Self(iv::Name))) == wanted) return true;
  return false;
}

// A character the filter drops takes everything its load made with it: its items and stash go
// with the character, and its personal mission's ship with the mission. A seat's name belongs to
// one file: a file that holds a second character, or a character whose own file is another (a
// copy beside it, a file renamed), is told and seats nobody, and no save writes over it, so the
// character whose file it names keeps its own seat and file. Folders under a character file's
// name are listed too, to be told rather than passed by without a word.
GAME_SCRIPT(LoadCharacters) {
  using namespace character_file_local;
  const bool retiredOnly = int64(Arg(0)) > 0;
  ActivateAllStations();
  Value folder = Value(On(oGalaxy, iv::GalaxyFolder)) + "Characters\\";
  constexpr double kFoldersToo = 16;
  Value found = file_find_first(folder + "*" + Global(gv::SaveFileExtension), kFoldersToo);
  DebugLog("Looking in", On(oGalaxy, iv::GalaxyFolder), "Captured");
  while (found != "") {
    Value path = folder + found;
    DebugLog("Found", path, "Captured");
    Value name = CharacterNameFromFilename(path);
    if (!file_exists(path)) {
      // A folder, a pipe or a link to nothing under a character's name is passed by, said once and
      // left as it is: it must not end the scan, or every character listed after it would be missing.
      SaveNotice_KeepUnread(path, true);
    } else if (FileSeated(path)) {
      DebugLog(name, "already exists", "SaveSystem");
    } else if (const Judged judged = JudgeCharacterFile(path, ReadsEncoded()); !judged.character && !judged.damage.empty()) {
      // A seat for it would show the name of its file and play whoever the load made up: nobody is
      // seated for it, and it is moved aside, never written over.
      SaveNotice_MoveAside(path, judged.damage + ", so nobody is seated for it");
    } else if (judged.characters > 1) {
      SaveNotice_KeepOther(path, "holds more than one character");
    } else if (const Value own = FilenameFromCharacterName(judged.name); string_lower(own) != string_lower(path)) {
      SaveNotice_KeepOther(path, "holds the character " + string(judged.name).Text() + ", whose own file is \"" +
                                     SaveNotice_Shown(own) + "\"");
    } else {
      Value character = instance_create(0, 0, oPlayer);
      for (With w(character); w.Next();) LoadCharacterFromFile(path);
      const Value status = On(character, iv::Status);
      if (!KnownStatus(status))
        SaveNotice_Damaged(path, "its character's status \"" + string(status).Text() +
                                     "\" is none the game knows, so nobody is seated for it");
      const bool retired = TextIs(status, "Retired");
      if (retiredOnly != retired) {
        Value mission = On(character, iv::PersonalMission);
        if (Exists(mission)) DestroyShip(On(mission, iv::Ship));
        DestroyContents(character);
      }
    }
    found = file_find_next();
    DebugLog(folder + found, "CharacterFileNames");
  }
  file_find_close();
  DebugLog("Finished loading in characters", "Captured");
  return {};
}

}  // namespace game
