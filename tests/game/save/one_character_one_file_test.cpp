// A seat's name belongs to one file: new characters never draw a name that a saved character or
// another character in the room has; the roster scan seats nobody for a file that holds a second
// character or a character whose own file is another, and no save writes over a file its character
// was not read from; a damaged file hides no character listed after it; and a file the game wrote,
// cut anywhere, is told. Every file here is written by the game's own writer, then copied, renamed,
// joined with another or cut.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "character_fixture.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/notices/notices.h"
#include "game/script/script.h"
#include "io/load_save.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "platform/fs/fs.h"
#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "support/fuzz_corpus.h"
#include "support/temp_folder.h"
#include "support/without_file_override.h"

using namespace game;

namespace one_character_one_file_test {

std::string Text(const Value& target, InstanceSlot slot) { return On(target, slot).Text(); }

// The parts of a file the game wrote between its plain empty lines: the header, the character
// section, the pod section, each item block, and the mission's sections.
std::vector<std::string> Parts(const std::string& bytes) {
  std::vector<std::string> parts;
  for (size_t at = 0; at <= bytes.size();) {
    const size_t end = bytes.find("\r\n\r\n", at);
    if (end == std::string::npos) {
      parts.push_back(bytes.substr(at));
      break;
    }
    parts.push_back(bytes.substr(at, end + 2 - at));
    at = end + 4;
  }
  return parts;
}
std::string Joined(const std::vector<std::string>& parts) {
  std::string bytes;
  for (size_t i = 0; i < parts.size(); ++i) bytes += parts[i] + (i + 1 < parts.size() ? "\r\n" : "");
  return bytes;
}


// A file's raw lines with what each reads as: the header's plain, the body's base64 decoded.
struct FileLine {
  std::string raw, text;
};
std::vector<FileLine> Read(const std::string& bytes) {
  std::vector<FileLine> lines;
  bool body = false;
  for (const std::string& raw : RawLines(bytes)) {
    std::string bare = raw.substr(0, raw.find_last_not_of("\r\n") + 1);
    if (raw.find_first_not_of("\r\n") == std::string::npos) bare.clear();
    lines.push_back({raw, body && !bare.empty() ? base64_decode(Value(bare)).Text() : bare});
    if (bare.empty()) body = true;
  }
  return lines;
}

class OneCharacterOneFileTest : public CharacterFileTest {
 protected:
  // The files of the characters folder, by name, as they are now.
  std::vector<std::pair<std::string, std::string>> Folder() const {
    std::vector<std::pair<std::string, std::string>> files;
    const std::string root = host_.SaveArea() + "/Galaxy 1/Characters";
    for (const auto& e : std::filesystem::directory_iterator(root))
      if (e.is_regular_file()) files.push_back({e.path().filename().string(), ReadTestFile(e.path().string())});
    std::sort(files.begin(), files.end());
    return files;
  }
  void Empty() {
    std::filesystem::remove_all(host_.SaveArea() + "/Galaxy 1/Characters");
    std::filesystem::create_directories(host_.SaveArea() + "/Galaxy 1/Characters");
  }
  void DropEveryone() {
    for (CInstance* p : LiveOf(oPlayer)) Run(qsl_Script_DestroyContents, {p->id});
    for (CInstance* s : LiveOf(oShip)) Run(qsl_Script_DestroyShip, {s->id});
  }
  // A character as the game writes it: saved, then gone from the room; its file's bytes.
  std::string Written(const char* forename, const char* surname, double money) {
    CInstance* c = Character(forename, surname);
    On(c->id, iv::Money) = money;
    Save(c);
    const std::string bytes = Bytes(PathOf(std::string(forename) + " " + surname));
    Run(qsl_Script_DestroyContents, {c->id});
    return bytes;
  }
  bool HoldsMoney(const std::string& path, double money) const {
    const std::vector<std::string> lines = Lines(path);
    return std::find(lines.begin(), lines.end(), "Money = " + string(Value(money)).Text()) != lines.end();
  }
};

// Characters made one after another, none of them saved yet, with name lists of one name each (the
// draws can only repeat): each has a name of its own, unlike every saved character's and every
// other one's in the room, within the five words the tries add.
TEST_F(OneCharacterOneFileTest, NewCharactersNeverDrawANameTakenBySomeoneElse) {
  Written("Ada", "Byron", 5);
  std::set<std::string> names = {"Ada Byron"};
  for (int i = 0; i < 5; ++i) {
    CInstance* fresh = NewPerson(oPlayer);
    const std::string name = Text(fresh->id, iv::Name);
    EXPECT_TRUE(names.insert(name).second) << "a second \"" << name << "\"";
    EXPECT_EQ(name, Text(fresh->id, iv::Forename) + " " + Text(fresh->id, iv::Surname));
  }
}

// The roster scan over folders made of files the game wrote: Xavi Rerodo saved with 1 money, then
// again with 999; Bob Bell saved; each folder then scanned, every seated character saved again.
// Whatever the folder holds, a seat named Xavi is the one read from Xavi's own file, and no file
// but a seated character's own is written.
TEST_F(OneCharacterOneFileTest, AFileOfAnotherCharacterSeatsNobodyAndIsNeverSavedOver) {
  const std::string poorer = Written("Xavi", "Rerodo", 1);
  std::filesystem::remove(host_.SaveArea() + "/Galaxy 1/Characters/Xavi Rerodo.dat");
  CInstance* xavi = Character("Xavi", "Rerodo");
  On(xavi->id, iv::Money) = 1;
  Save(xavi);
  On(xavi->id, iv::Money) = 999;
  Save(xavi);
  const std::string richer = Bytes(PathOf("Xavi Rerodo"));
  Run(qsl_Script_DestroyContents, {xavi->id});
  const std::string bob = Written("Bob", "Bell", 7);
  // Bob's file with Xavi's character section after Bob's own.
  std::vector<std::string> twice = Parts(bob);
  twice.insert(twice.begin() + 2, Parts(richer)[1]);
  const struct {
    const char* cause;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> seats;
    const char* told;  // the file told of and what it is told
  } cases[] = {
      {"an older copy sorted first", {{"Copy of Xavi Rerodo", poorer}, {"Xavi Rerodo", richer}}, {"Xavi Rerodo"},
       "\"Galaxy 1/Characters/Copy of Xavi Rerodo.dat\" holds the character Xavi Rerodo, whose own file is "
       "\"Galaxy 1/Characters/Xavi Rerodo.dat\": nobody is seated for it"},
      {"a character's file under another's name", {{"Zora Zed", richer}}, {},
       "\"Galaxy 1/Characters/Zora Zed.dat\" holds the character Xavi Rerodo"},
      {"an older copy under another's name beside the real one", {{"Xavi Rerodo", richer}, {"Zora Zed", poorer}},
       {"Xavi Rerodo"}, "\"Galaxy 1/Characters/Zora Zed.dat\" holds the character Xavi Rerodo"},
      {"a file with a second character", {{"Bob Bell", Joined(twice)}, {"Xavi Rerodo", richer}}, {"Xavi Rerodo"},
       "\"Galaxy 1/Characters/Bob Bell.dat\" holds more than one character: nobody is seated for it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cause);
    SaveNotice_Forget();
    Empty();
    for (const auto& [name, bytes] : c.files) Put(PathOf(name), bytes);
    const auto before = Folder();
    const int told = ToldContaining(c.told);
    Run(qsl_Script_LoadCharacters, {0});
    EXPECT_EQ(CharacterNames(), c.seats);
    EXPECT_EQ(ToldContaining(c.told), told + 1);
    for (CInstance* seat : LiveOf(oPlayer)) {
      EXPECT_EQ(On(seat->id, iv::Money).Real(), 999);
      Save(seat);
      Save(seat);
    }
    // Only Xavi's own file was written (its time lines), and it still holds its 999.
    const auto after = Folder();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      if (after[i].first == "Xavi Rerodo.dat" && !c.seats.empty()) continue;
      EXPECT_EQ(after[i], before[i]) << after[i].first << " was written";
    }
    if (!c.seats.empty()) {
      EXPECT_TRUE(HoldsMoney(PathOf("Xavi Rerodo"), 999));
    }
    DropEveryone();
  }
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// A character that was never read from the file of its name (an unsaved seat whose name a saved
// character has) does not write over that file, whichever way it came by the name: it is told
// once, stays armed, and the file keeps what it held.
TEST_F(OneCharacterOneFileTest, ACharacterWritesOnlyTheFileItWasReadFromOrMade) {
  const std::string saved = Written("Xavi", "Rerodo", 999);
  CInstance* other = Character("Xavi", "Rerodo");
  On(other->id, iv::Money) = 1;
  const std::string notice = "Could not save \"Galaxy 1/Characters/Xavi Rerodo.dat\": the file there belongs to another "
                             "character of that name, so the game leaves it as it is.";
  const int told = ToldContaining(notice);
  Save(other);
  Save(other);
  EXPECT_EQ(Bytes(PathOf("Xavi Rerodo")), saved);
  EXPECT_EQ(ToldContaining(notice), told + 1);
  EXPECT_EQ(On(other->id, iv::Save).Real(), 1);
  // The one read from the file saves to it, again and again.
  CInstance* read = Load(PathOf("Xavi Rerodo"));
  On(read->id, iv::Money) = 1000;
  Save(read);
  EXPECT_TRUE(HoldsMoney(PathOf("Xavi Rerodo"), 1000));
  On(read->id, iv::Money) = 1001;
  Save(read);
  EXPECT_TRUE(HoldsMoney(PathOf("Xavi Rerodo"), 1001));
  // A new character makes a file of its own, then keeps saving it.
  CInstance* fresh = Character("Yuri", "Yale");
  Save(fresh);
  On(fresh->id, iv::Money) = 3;
  Save(fresh);
  EXPECT_TRUE(HoldsMoney(PathOf("Yuri Yale"), 3));
}

// A damaged file sorted before whole ones: every whole character is seated all the same, and the
// damaged one is told. The notices look at the folder in a list of their own, so the scan's walk
// goes on.
TEST_F(OneCharacterOneFileTest, ADamagedFileSortedFirstHidesNoCharacterAfterIt) {
  const std::string aaron = Written("Aaron", "Abbot", 5);
  const std::string bea = Written("Bea", "Bell", 5), cy = Written("Cy", "Cole", 5);
  std::vector<std::string> negative = RawLines(aaron);
  for (std::string& line : negative) {
    if (line == base64_encode(Value("Money = 5")).Text() + "\r\n") line = base64_encode(Value("Money = -5")).Text() + "\r\n";
  }
  std::string joined;
  for (const std::string& l : negative) joined += l;
  ASSERT_NE(joined, aaron);
  const struct {
    const char* cause;
    std::string text;
    std::vector<std::string> seats;
  } cases[] = {
      {"cut", aaron.substr(0, aaron.size() / 2), {"Aaron Abbot", "Bea Bell", "Cy Cole"}},
      {"emptied", "", {"Bea Bell", "Cy Cole"}},
      {"money of -5", joined, {"Aaron Abbot", "Bea Bell", "Cy Cole"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cause);
    SaveNotice_Forget();
    Empty();
    Put(PathOf("Aaron Abbot"), c.text);
    Put(PathOf("Bea Bell"), bea);
    Put(PathOf("Cy Cole"), cy);
    const int told = ToldContaining("\"Galaxy 1/Characters/Aaron Abbot.dat\" is damaged");
    Run(qsl_Script_LoadCharacters, {0});
    std::vector<std::string> seats = CharacterNames();
    std::sort(seats.begin(), seats.end());
    EXPECT_EQ(seats, c.seats);
    EXPECT_EQ(ToldContaining("\"Galaxy 1/Characters/Aaron Abbot.dat\" is damaged"), told + 1);
    DropEveryone();
  }
  // A folder under a character's name is told, and seats nobody.
  SaveNotice_Forget();
  Empty();
  std::filesystem::create_directories(host_.SaveArea() + "/Galaxy 1/Characters/Aaron Abbot.dat");
  Put(PathOf("Bea Bell"), bea);
  Run(qsl_Script_LoadCharacters, {0});
  EXPECT_EQ(CharacterNames(), std::vector<std::string>{"Bea Bell"});
  EXPECT_EQ(ToldContaining("\"Galaxy 1/Characters/Aaron Abbot.dat\" could not be read: nobody is seated for it, and the "
                           "game leaves the file as it is."),
            1);
  DropEveryone();
}

// The scripts' file search is one list: a notice that looks whether something stands at a name
// leaves it where it was.
TEST_F(OneCharacterOneFileTest, ANoticeLeavesTheScriptsFileSearchWhereItWas) {
  for (const char* name : {"Ann A", "Ben B", "Cat C"}) Put(PathOf(name), "x");
  const Value folder = "Galaxy 1\\Characters\\";
  EXPECT_EQ(file_find_first(folder + "*.dat", 0).Text(), "Ann A.dat");
  EXPECT_FALSE(SaveNotice_TakenByNoFile(folder + "Nobody.dat"));
  EXPECT_EQ(file_find_next().Text(), "Ben B.dat");
  EXPECT_EQ(file_find_next().Text(), "Cat C.dat");
  EXPECT_EQ(file_find_next().Text(), "");
  file_find_close();
}

// A character whose status is none the game knows has no seat, and is told.
TEST_F(OneCharacterOneFileTest, AnUnknownStatusIsTold) {
  CInstance* zed = Character("Zed", "Zombie");
  On(zed->id, iv::Status) = "Zombie";
  Save(zed);
  Run(qsl_Script_DestroyContents, {zed->id});
  Run(qsl_Script_LoadCharacters, {0});
  EXPECT_EQ(ToldContaining("\"Galaxy 1/Characters/Zed Zombie.dat\" is damaged: its character's status \"Zombie\" is "
                           "none the game knows, so nobody is seated for it."),
            1);
  EXPECT_EQ(Run(qsl_Script_CharacterIsChooseable, {oPlayer}).Real(), 0);
}


// A full character's file as the game writes it, cut after each of its lines, and with each of its
// key lines left out in turn: every one is told once as damaged, and a copy of it as it was is kept
// aside before anything writes the file again. Only the lines the writer leaves out for some
// characters can go unnoticed: an item's optional lines, a guard role's kits, the practice layout,
// a shared character's owner and a captive's faction; and the end section's promise, without which
// the file reads as one written before the end section was, which has lost nothing.
TEST_F(OneCharacterOneFileTest, EveryCutOfAFileTheGameWroteIsTold) {
  CInstance* ada = FullCharacter();
  Save(ada);
  const std::string path = PathOf("Ada Lovelace");
  const std::string whole = Bytes(path);
  DropEveryone();
  const std::vector<FileLine> lines = Read(whole);
  std::vector<std::pair<std::string, std::string>> rows;
  std::string kept;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    kept += lines[i].raw;
    rows.push_back({"cut after line " + std::to_string(i + 1) + " \"" + lines[i].text + "\"", kept});
  }
  const std::set<std::string> optional = {"OriginalOwner", "CapturedByFactionIndex", "OriginalCharacter", "Mysterious",
                                          "MysteriousImageIndex", "GunSprite", "Uses", "Slot", "Trait", "PracticeLayout",
                                          "Kit", "EndMark"};
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t at = lines[i].text.find(" = ");
    if (at == std::string::npos || optional.count(lines[i].text.substr(0, at))) continue;
    std::string without;
    for (size_t j = 0; j < lines.size(); ++j)
      if (j != i) without += lines[j].raw;
    rows.push_back({"without line " + std::to_string(i + 1) + " \"" + lines[i].text + "\"", without});
  }
  ASSERT_GT(rows.size(), 100u);
  const std::string told = "\"Galaxy 1/Characters/Ada Lovelace.dat\" is damaged";
  const std::string aside = host_.SaveArea() + "/Galaxy 1/Characters/Set aside/Ada Lovelace (set aside 1).dat";
  for (const auto& [what, bytes] : rows) {
    SCOPED_TRACE(what);
    SaveNotice_Forget();
    std::filesystem::remove_all(host_.SaveArea() + "/Galaxy 1/Characters/Set aside");
    Put(path, bytes);
    const int before = ToldContaining(told);
    Load(path);
    EXPECT_GE(ToldContaining(told), before + 1);
    EXPECT_EQ(ReadTestFile(aside), bytes);
    DropEveryone();
  }
  // The whole file, and the same file as the game wrote it before the end section was (without
  // its promise and its end), read without a word.
  std::string older;
  for (size_t i = 0; i + 2 < lines.size(); ++i)
    if (lines[i].text != "EndMark = 1") older += lines[i].raw;
  ASSERT_EQ(lines.back().text, "<End>");
  ASSERT_EQ(lines[lines.size() - 2].text, "");
  for (const std::string& bytes : {whole, older}) {
    SaveNotice_Forget();
    std::filesystem::remove_all(host_.SaveArea() + "/Galaxy 1/Characters/Set aside");
    Put(path, bytes);
    const int before = ToldContaining(told);
    Load(path);
    EXPECT_EQ(ToldContaining(told), before);
    EXPECT_FALSE(std::filesystem::exists(aside));
    DropEveryone();
  }
}

// A bleed-out time beyond the 30 seconds a character can have is brought within them and told;
// the countdown of the next wound takes the file's value as it is, unless it is no finite number.
TEST_F(OneCharacterOneFileTest, TheBleedOutCountdownTakesTheFilesValue) {
  CInstance* ada = Character();
  On(ada->id, iv::BleedOutTime) = 25;
  Save(ada);
  const std::string path = PathOf("Ada Lovelace");
  const std::string whole = Bytes(path);
  DropEveryone();
  // ("nan" reads as the number 0, as every number the parser cannot take does.)
  const struct {
    const char* value;
    double time, countdown;
    bool told;
  } rows[] = {{"45", 30, 45, true}, {"25", 25, 25, false}, {"-4", 0, -4, true}, {"nan", 0, 0, false},
              {"1e999", 30, 30, true}};
  const std::string line = base64_encode(Value("BleedOutTime = 25")).Text();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.value);
    SaveNotice_Forget();
    std::string bytes = whole;
    bytes.replace(bytes.find(line), line.size(), base64_encode(Value(std::string("BleedOutTime = ") + r.value)).Text());
    Put(path, bytes);
    const int before = ToldContaining("its bleed-out time");
    CInstance* c = Load(path);
    EXPECT_EQ(On(c->id, iv::BleedOutTime).Real(), r.time);
    EXPECT_EQ(On(c->id, iv::SecondsUntilBleedOut).Real(), r.countdown);
    EXPECT_EQ(ToldContaining("its bleed-out time"), before + (r.told ? 1 : 0));
    DropEveryone();
  }
}

// What the player is told of a save that did not happen says what happened: the file kept for
// the reason it is kept, "kept" never twice; a character not saved is told even when another file
// failed first for the same cause; and a name within the save area or the program's folder is
// shown as the save area names it.
TEST_F(OneCharacterOneFileTest, ANoticeSaysWhatHappened) {
  // A damaged file of which no copy can be made: "Set aside" is a plain file.
  CInstance* ada = FullCharacter();
  Save(ada);
  const std::string path = PathOf("Ada Lovelace");
  const std::string whole = Bytes(path);
  DropEveryone();
  const std::string cut = whole.substr(0, whole.size() / 2);
  Put(path, cut);
  Put("Galaxy 1\\Characters\\Set aside", "a file");
  SaveNotice_Forget();
  CInstance* read = Load(path);
  const std::string notice = "Could not save \"Galaxy 1/Characters/Ada Lovelace.dat\": the file there is damaged and no "
                             "copy of it could be made, so the game leaves it as it is.";
  const int before = ToldContaining(notice);
  Save(read);
  Save(read);
  EXPECT_EQ(ToldContaining(notice), before + 1);
  EXPECT_EQ(Bytes(path), cut);
  for (const std::string& line : host_.MainLines()) {
    if (line.rfind("Could not save", 0) == 0) {
      EXPECT_EQ(line.find("kept"), std::string::npos) << line;
    }
  }
  DropEveryone();
  std::filesystem::remove(host_.SaveArea() + "/Galaxy 1/Characters/Set aside");

  // A save area on a read-only file system: the options fail first, the character is told too.
  SaveNotice_Forget();
  Put(path, whole);
  CInstance* again = Load(path);
  const std::string cause = "the save folder is on a read-only file system";
  Fs_InjectWriteFault(EROFS);
  SaveNotice_CouldNotSave("Options.txt", cause, false);
  Save(again);
  Save(again);
  Fs_InjectWriteFault(0);
  EXPECT_EQ(ToldContaining("Could not save \"Galaxy 1/Characters/Ada Lovelace.dat\": " + cause + "; the previous one is kept."), 1);
  EXPECT_EQ(Bytes(path), whole);
  DropEveryone();

  // Names as the save area names them; a file beside the program by its whole path.
  EXPECT_EQ(SaveNotice_Shown(std::string(Platform_GetSaveFolder()) + "Galaxy 1/Characters/Ada Lovelace.dat"),
            "Galaxy 1/Characters/Ada Lovelace.dat");
  EXPECT_EQ(SaveNotice_Shown(std::string(Platform_GetGameFolder()) + "DefaultControls.txt"),
            std::string(Platform_GetGameFolder()) + "DefaultControls.txt");
  EXPECT_EQ(SaveNotice_Shown("Galaxy 1\\Characters\\Ada Lovelace.dat"), "Galaxy 1/Characters/Ada Lovelace.dat");
}

// A file the player cannot read under a character's name: nobody is seated for it, and the
// player is told so.
TEST_F(OneCharacterOneFileTest, AnUnreadableCharacterFileSeatsNobodyAndIsTold) {
  Written("Ada", "Shut", 5);
  const std::string disk = host_.SaveArea() + "/Galaxy 1/Characters/Ada Shut.dat";
  ASSERT_EQ(chmod(disk.c_str(), 0), 0);
  {
    WithoutFileOverride modes;
    if (!modes.Holds()) {
      chmod(disk.c_str(), 0644);
      GTEST_SKIP() << "root here cannot give up reading past a file's mode";
    }
    SaveNotice_Forget();
    Run(qsl_Script_LoadCharacters, {0});
  }
  chmod(disk.c_str(), 0644);
  EXPECT_EQ(Count(oPlayer), 0);
  EXPECT_EQ(ToldContaining("\"Galaxy 1/Characters/Ada Shut.dat\" could not be read: nobody is seated for it, and the game "
                           "leaves the file as it is."),
            1);
}

// A new ship's creation draws the easiest level's guard kits (a gun for the boss among them):
// here every ship the game makes is given the boss's gun, as a draw may give it.
BuiltinFunction g_madeBy = nullptr;
void CreateArmingShips(ScriptValue* r, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_madeBy(r, self, other, argc, args);
  const Value made = Value(*r);
  if (InstanceTable_Lookup(static_cast<int32_t>(made.Real())) && On(made, bv::object_index).Real() == oShip) On(made, iv::GuardKit)(2, 0) = 1;
}

// A personal mission read back has the guard kit it was saved with, whatever kits the new ship's
// creation drew: saved again, the file is the same, start after start.
TEST_F(OneCharacterOneFileTest, AMissionsGuardKitComesBackAsItWasSaved) {
  CInstance* ada = Character();
  GiveMission(ada);
  Save(ada);
  const std::string path = PathOf("Ada Lovelace");
  DropEveryone();
  // Read once and saved: the capturing faction the load gives an uncaptured character is written
  // from then on (the load brings -1 into the factions' range).
  Save(Load(path));
  DropEveryone();
  const std::string first = Bytes(path);
  const std::vector<std::string> firstLines = Lines(path);
  g_madeBy = BuiltinTable_Entry(BuiltinTable_Find("instance_create"))->body;
  ReplaceBuiltin("instance_create", CreateArmingShips);
  for (int start = 0; start < 3; ++start) {
    SCOPED_TRACE(start);
    CInstance* c = Load(path);
    const Value ship = On(On(c->id, iv::PersonalMission), iv::Ship);
    for (int role = 0; role < 3; ++role)
      for (int kit = 0; kit < 14; ++kit) {
        const bool saved = (role == 0 && kit == 0) || (role == 2 && (kit == 4 || kit == 5));
        EXPECT_EQ(On(ship, iv::GuardKit)(role, kit).Real() > 0.5, saved) << role << "," << kit;
      }
    Save(c);
    EXPECT_EQ(Lines(path), firstLines);
    DropEveryone();
  }
}
// Saves that fail for one cause are told once, whichever files fail so, but a character's file is
// told in its own right: the player learns each character that was not saved.
TEST_F(OneCharacterOneFileTest, AFailingCauseIsToldOnceButEachCharacterInItsOwnRight) {
  SaveNotice_Forget();
  const int before = ToldContaining("Could not save");
  SaveNotice_CouldNotOpen("Options.txt");
  SaveNotice_CouldNotOpen("Progress.dat");
  EXPECT_EQ(ToldContaining("Could not save"), before + 1);
  SaveNotice_CouldNotOpen(Value(PathOf("Ada One")), true);
  SaveNotice_CouldNotOpen(Value(PathOf("Ada One")), true);
  SaveNotice_CouldNotOpen(Value(PathOf("Ada Two")), true);
  EXPECT_EQ(ToldContaining("Could not save"), before + 3);
  SaveNotice_Forget();
}

// A file that holds no character and could not be moved aside (a plain file named "Set aside"
// stands where its folder would be) is never written over, whoever saves under its name later.
TEST_F(OneCharacterOneFileTest, AFileThatCouldNotBeMovedAsideIsNeverSavedOver) {
  SaveNotice_Forget();
  Put(PathOf("Ada Empty"), "");
  Put("Galaxy 1\\Characters\\Set aside", "a file");
  Run(qsl_Script_LoadCharacters, {0});
  EXPECT_EQ(Count(oPlayer), 0);
  EXPECT_EQ(ToldContaining("\"Galaxy 1/Characters/Ada Empty.dat\" is damaged: it is empty, so nobody is seated for it; it "
                           "could not be moved aside"),
            1);
  // Read again by name (a captive restored, say) and saved: the file stays as it was.
  CInstance* read = Load(PathOf("Ada Empty"));
  Save(read);
  EXPECT_EQ(Bytes(PathOf("Ada Empty")), "");
  EXPECT_EQ(ToldContaining("Could not save \"Galaxy 1/Characters/Ada Empty.dat\": the file there is damaged and could not "
                           "be moved aside, so the game leaves it as it is."),
            1);
  std::filesystem::remove(host_.SaveArea() + "/Galaxy 1/Characters/Set aside");
}

// Something that is no file in the program's folder under a name the game reads is found there
// too, as in the save area.
TEST_F(OneCharacterOneFileTest, WhatStandsInTheProgramsFolderIsFoundToo) {
  const std::string folder = std::string(Platform_GetGameFolder()) + "H7 Taken.txt";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(SaveNotice_TakenByNoFile("H7 Taken.txt"));
  EXPECT_FALSE(SaveNotice_TakenByNoFile("H7 Free.txt"));
  std::filesystem::remove_all(folder);
}

// A file of another character is told once a run, however often the roster is scanned (at every
// station entered).
TEST_F(OneCharacterOneFileTest, AFileOfAnotherCharacterIsToldOnce) {
  const std::string xavi = Written("Xavi", "Rerodo", 9);
  std::filesystem::remove(host_.SaveArea() + "/Galaxy 1/Characters/Xavi Rerodo.dat");
  Put(PathOf("Zora Zed"), xavi);
  SaveNotice_Forget();
  for (int scan = 0; scan < 3; ++scan) Run(qsl_Script_LoadCharacters, {0});
  EXPECT_EQ(ToldContaining("\"Galaxy 1/Characters/Zora Zed.dat\" holds the character Xavi Rerodo"), 1);
  EXPECT_EQ(Count(oPlayer), 0);
}

// A character already seated is known by its file, not its name: a name whose file name differs
// from it (a separator made "_", another case of the file's name) is seated once however often the
// roster is scanned (at every station entered), and its one file is written by its one seat.
TEST_F(OneCharacterOneFileTest, ACharacterIsSeatedOnceWhateverItsFileIsNamed) {
  const struct {
    const char* surname;
    const char* file;  // the file the game reads it from
    const char* saved;  // the file the game writes it to
  } cases[] = {{"A/B", "Ada A_B", "Ada A_B"}, {"C:D", "Ada C_D", "Ada C_D"}, {"Lovelace", "ada lovelace", "Ada Lovelace"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    DropEveryone();
    Empty();
    Save(Character("Ada", c.surname));
    const std::string bytes = Bytes(PathOf(c.saved));
    ASSERT_FALSE(bytes.empty());
    DropEveryone();
    Empty();
    Put(PathOf(c.file), bytes);
    SaveNotice_Forget();
    for (int scan = 0; scan < 3; ++scan) Run(qsl_Script_LoadCharacters, {0});
    ASSERT_EQ(CharacterNames(), std::vector<std::string>{std::string("Ada ") + c.surname});
    EXPECT_EQ(Folder().size(), 1u);
  }
}

// Files that three lives of the game wrote in play (lives/: kept at the end of the death
// playthrough's second life, of the mission's and of a later start's), each read and written by
// the game's own reader and writer twice. The first pass changes only what loading sets by rule:
// the faction index of a character never captured, read as 0 and written so, and the empty hands'
// colour, which is never read and comes from the item's rarity; the second gives the first back
// byte for byte, so a file the game wrote and read once stays as it is however often it is played.
TEST_F(OneCharacterOneFileTest, FilesOfThreeLivesComeBackByteForByte) {
  const std::filesystem::path lives = TestSourcePath(__FILE__).parent_path() / "lives";
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(lives)) names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names, (std::vector<std::string>{"Devov Blunt", "Devov Haven", "Vance Orchard"}));
  // A mission's ship made anew draws a kit of its own, as the game's ship creation does.
  g_madeBy = BuiltinTable_Entry(BuiltinTable_Find("instance_create"))->body;
  ReplaceBuiltin("instance_create", CreateArmingShips);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    DropEveryone();
    Empty();
    const std::string path = PathOf(name);
    Put(path, ReadTestFile((lives / (name + ".dat")).string()));
    const std::vector<std::string> written = Lines(path);
    CInstance* read = Load(path);
    ASSERT_EQ(Text(read->id, iv::Name), name);
    Save(read);
    const std::string once = Bytes(path);
    const std::vector<std::string> first = Lines(path);
    Run(qsl_Script_DestroyContents, {read->id});
    Save(Load(path));
    EXPECT_EQ(Bytes(path), once);
    EXPECT_EQ(Lines(path), first);

    // The first pass against the file as play wrote it, line by line (the time lines left out).
    std::vector<std::string> changed;
    size_t at = 0;
    std::string type;
    for (const std::string& line : first) {
      if (line.rfind("Type = ", 0) == 0) type = line;
      if (at < written.size() && line == written[at]) {
        ++at;
        continue;
      }
      changed.push_back(type + " | " + line);
      if (at < written.size() && line.rfind("TextColour = ", 0) == 0 && written[at].rfind("TextColour = ", 0) == 0) ++at;
    }
    EXPECT_EQ(at, written.size()) << "a line of the file as written is missing after the first pass";
    ASSERT_EQ(changed.size(), 2u) << ::testing::PrintToString(changed);
    EXPECT_EQ(changed[0], " | CapturedByFactionIndex = 0");
    EXPECT_EQ(changed[1].rfind("Type = oHands | TextColour = ", 0), 0u) << changed[1];
  }
}

}  // namespace one_character_one_file_test
