// A seat's name belongs to one file: new characters never draw a name that a saved character or
// another character in the room has; the roster scan seats nobody for a file that holds a second
// character or a character whose own file is another, and no save writes over a file its character
// was not read from; a damaged file hides no character listed after it; and a file the game wrote,
// cut anywhere, is told. Every file here is written by the game's own writer, then copied, renamed,
// joined with another or cut.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "object/instance.h"

using namespace game;

namespace one_character_one_file_test {

std::string Text(const Value& target, InstanceSlot slot) { return On(target, slot).Text(); }

// The raw lines of a file, each with its line end.
std::vector<std::string> RawLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find('\n', at);
    end = end == std::string::npos ? bytes.size() : end + 1;
    lines.push_back(bytes.substr(at, end - at));
    at = end;
  }
  return lines;
}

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

}  // namespace one_character_one_file_test
