// A file the game reads that does not hold what it should, from the save area, from beside the
// program or from a store, is told in the game and in the main log, opens no message box (a window
// stops on one until OK) and is left on disk as it was: one row a cause the game once answered with
// a box.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/dialog_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/tutorial_scripts.h"
#include "game/notices/notices.h"
#include "game/startup/crash.h"
#include "character_fixture.h"
#include "galaxy_save_fixture.h"
#include "platform/fs/fs.h"
#include "support/temp_folder.h"

using namespace game;

namespace {

// A galaxy file of this version that ends as the writer ends one.
std::string WholeGalaxy(const std::string& lines) { return "VersionNumber = 20170822\r\n<Galaxy>\r\n" + lines + "\r\n"; }

std::string ReadAll(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return "<no file>";
  return ReadTestFile(path);
}

// The two hosts the readers run on, one after the other in the test: the galaxy's files, and the
// character files' (the item registry, the people's skeletons, enemy factions with their stations).
class GalaxyHost : public GalaxySaveTest {
 public:
  void TestBody() override {}
  using GalaxySaveTest::host_;
  using GalaxySaveTest::Load;
  using GalaxySaveTest::Make;
  using GalaxySaveTest::Put;
  using GalaxySaveTest::Run;
  using GalaxySaveTest::galaxy_;
};

class CharacterHost : public CharacterFileTest {
 public:
  void TestBody() override {}
  using CharacterFileTest::host_;
  using CharacterFileTest::Load;
  using CharacterFileTest::Put;
  using CharacterFileTest::Run;
  using CharacterFileTest::Bytes;
  using CharacterFileTest::LiveOf;
  using CharacterFileTest::PathOf;
  using CharacterFileTest::Save;
  using CharacterFileTest::SavedAndGone;
  CInstance* Someone() { return Character("Ada", "Byron"); }
};

template <class Host>
struct Case {
  const char* cause;
  const char* file;  // in the save area, planted with `text` ("" for none)
  std::string text;
  std::function<void(Host&)> read;
  const char* notice;  // the start of what the player is told
};

// The message boxes the game opened: a headless game writes each as a "Crash: " line.
std::string Boxes(const std::vector<std::string>& lines) {
  std::string boxes;
  for (const std::string& line : lines)
    if (line.rfind("Crash: ", 0) == 0) boxes += line;
  return boxes;
}

// Each case read on a fresh notice state: told in the main log and in the game (the pause menu's
// box holds the last notice), no message box, no run-time error, and the planted file as it was.
template <class Host>
void Expect(Host& host, const std::vector<Case<Host>>& cases) {
  for (const Case<Host>& c : cases) {
    SCOPED_TRACE(c.cause);
    SaveNotice_Forget();
    Crash_ForgetReportedMessages();
    Global(gv::PatchMessage) = "";
    const std::string path = *c.file ? host.host_.SaveArea() + "/" + c.file : "";
    if (*c.file) {
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      std::ofstream(path, std::ios::binary) << c.text;
    }
    const size_t linesBefore = host.host_.MainLines().size();
    host.host_.ClearScriptLines();

    c.read(host);

    EXPECT_EQ(Boxes(host.host_.ScriptLines()), "") << "a message box was opened";
    bool logged = false, shown = false;
    const std::string patch = Global(gv::PatchMessage).Text();
    for (size_t i = linesBefore; i < host.host_.MainLines().size(); ++i) {
      const std::string& line = host.host_.MainLines()[i];
      logged = logged || line.rfind(c.notice, 0) == 0;
      shown = shown || (!patch.empty() && line.rfind(patch, 0) == 0);
    }
    EXPECT_TRUE(logged) << "the main log does not say \"" << c.notice << "...\"";
    EXPECT_TRUE(shown) << "the game shows no notice: \"" << patch << "\"";
    if (*c.file) { EXPECT_EQ(ReadAll(path), c.text) << "the file was changed"; }
    EXPECT_TRUE(host.host_.Errors().Empty()) << host.host_.Errors().Last();
  }
  SaveNotice_Forget();
}

TEST(DamagedFiles, EachIsToldInTheGameAndTheMainLogAndKeptAsItWas) {
  {
    GalaxyHost galaxy;
    const std::string dialog = "[Start]\r\nHello.\r\n1. Go on {Nowhere}\r\n[Start]\r\nAgain.\r\n";
    Expect<GalaxyHost>(galaxy, {
        {"a galaxy whose own faction holds no station", "Galaxy 1/Galaxy.txt",
         WholeGalaxy("<Station>\r\nName = A\r\nFactionIndex = 1\r\nOriginalFactionIndex = 1\r\n"),
         [](GalaxyHost& h) { h.Load("Galaxy 1\\"); }, "\"Galaxy 1/Galaxy.txt\" is damaged: none of its stations is your own"},
        {"a galaxy of no station at all", "Galaxy 1/Galaxy.txt", WholeGalaxy("BackgroundVapourCloud = sNull\r\n"),
         [](GalaxyHost& h) { h.Load("Galaxy 1\\"); }, "The galaxy holds no station"},
        {"a dialog file with a block twice and a response to nowhere", "Dialog/Damaged.txt", dialog,
         [](GalaxyHost& h) { h.Run(qsl_Script_LoadDialogFile, {"Damaged"}); },
         "\"Dialog/Damaged.txt\" is damaged: it holds the block [Start] twice"},
        {"a dialog file without a start", "Dialog/Headless.txt", "[Middle]\r\nHello.\r\n",
         [](GalaxyHost& h) { h.Run(qsl_Script_LoadDialogFile, {"Headless"}); },
         "\"Dialog/Headless.txt\" is damaged: it has no [Start] block"},
        {"the controls' bindings binding no control", "Bindings.txt", "<Nothing>\r\nName = Use\r\n",
         [](GalaxyHost& h) {
           CInstance* controls = h.Make(oControls);
           On(controls->id, iv::DefaultControlsFilename) = "Bindings.txt";
           h.Run(qsl_Script_LoadDefaultControls, {}, controls);
         },
         "\"Bindings.txt\" is damaged: it binds no control"},
        {"a challenge file naming no challenger", "Challenge.dat", "<Mission>\r\nFactionIndex = 1\r\n",
         [](GalaxyHost& h) { h.Run(qsl_Script_LoadCharacterNameFromChallengeFile, {"Challenge.dat"}); },
         "\"Challenge.dat\" is damaged: it names no forename and surname"},
        {"a challenge file whose mission has no description", "Challenge.dat",
         "<Character>\r\nForename = Ada\r\nSurname = Lovelace\r\n<Mission>\r\nFactionIndex = 1\r\n",
         [](GalaxyHost& h) { h.Run(qsl_Script_LoadMissionDescriptionFromCharacterFile, {"Challenge.dat"}); },
         "\"Challenge.dat\" is damaged: its mission has no description"},
        {"an empty name list", "", "",
         [](GalaxyHost& h) {
           Global(gv::ForenameCount) = 0;
           h.Run(qsl_Script_RandomForename);
         },
         "The name list Forenames.txt is missing or empty"},
    });
  }
  {
    CharacterHost people;
    const std::string characters = "Galaxy 1\\Characters\\";
    const std::string head = "<Header>\r\nEncoded = 0\r\n<Character>\r\nStatus = Active\r\nForename = Ada\r\n"
                             "Surname = Lovelace\r\n";
    Expect<CharacterHost>(people, {
        {"an item block with two types", "Galaxy 1/Characters/Ada Lovelace.dat",
         head + "PersonalMissionState = 3\r\n<Item>\r\nType = oGun\r\nType = oSword\r\n",
         [characters](CharacterHost& h) { h.Load(characters + "Ada Lovelace.dat"); },
         "\"Galaxy 1/Characters/Ada Lovelace.dat\" is damaged: an item block in it names a second item type"},
        {"an item of a trait the game no longer gives", "Galaxy 1/Characters/Ada Lovelace.dat",
         head + "PersonalMissionState = 3\r\n<Item>\r\nType = oGun\r\nTrait = Shiplocked\r\n",
         [characters](CharacterHost& h) { h.Load(characters + "Ada Lovelace.dat"); },
         "\"Galaxy 1/Characters/Ada Lovelace.dat\" is damaged: an item in it holds the trait \"Shiplocked\""},
        {"a skin the game does not have", "Galaxy 1/Characters/Ada Lovelace.dat",
         head + "Skin = Nobody_Skin\r\nPersonalMissionState = 3\r\n",
         [characters](CharacterHost& h) { h.Load(characters + "Ada Lovelace.dat"); },
         "\"Galaxy 1/Characters/Ada Lovelace.dat\" is damaged: its character wears a skin the game does not have"},
        {"a personal mission of an unknown kind", "Galaxy 1/Characters/Ada Lovelace.dat",
         head + "PersonalMissionState = 1\r\n<Mission>\r\nType = Haunt\r\nFactionIndex = 1\r\n<Ship>\r\n",
         [characters](CharacterHost& h) { h.Load(characters + "Ada Lovelace.dat"); },
         "\"Galaxy 1/Characters/Ada Lovelace.dat\" is damaged: its mission is of a kind the game does not know"},
        {"a character's file that is a folder", "", "",
         [characters](CharacterHost& h) {
           std::filesystem::create_directories(h.host_.SaveArea() + "/Galaxy 1/Characters/Ada Folder.dat");
           h.Load(characters + "Ada Folder.dat");
         },
         "\"Galaxy 1/Characters/Ada Folder.dat\" could not be read"},
        {"a mission whose file is gone", "", "",
         [characters](CharacterHost& h) { h.Run(qsl_Script_LoadMissionFromFile, {characters + "Nobody.dat", h.Someone()->id}); },
         "The mission saved in \"Galaxy 1/Characters/Nobody.dat\" could not be read"},
    });
  }
}

// A galaxy read with a damage whose copy aside could not be made (the disk full at that moment) is
// not saved over once saves work again: what it held is there to mend, and each save says why not.
TEST(DamagedFiles, AGalaxyOfWhichNoCopyCouldBeMadeIsNotSavedOver) {
  GalaxyHost galaxy;
  SaveNotice_Forget();
  const std::string text = WholeGalaxy("<Station>\r\nName = A\r\nFactionIndex = 1\r\nOriginalFactionIndex = 1\r\n");
  galaxy.Put("Galaxy 1/Galaxy.txt", text);
  Fs_InjectWriteFault(ENOSPC);
  galaxy.Load("Galaxy 1\\");
  Fs_InjectWriteFault(0);
  EXPECT_FALSE(std::filesystem::exists(galaxy.host_.SaveArea() + "/Galaxy 1/Galaxy (set aside 1).txt"));
  testing::internal::CaptureStderr();
  galaxy.Run(qsl_Script_SaveGalaxy);
  const std::string stderrText = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadAll(galaxy.host_.SaveArea() + "/Galaxy 1/Galaxy.txt"), text) << "the galaxy was saved over";
  EXPECT_NE(stderrText.find("Could not save \"Galaxy 1/Galaxy.txt\": the file there is damaged and no copy of it could be "
                            "made, so the game leaves it as it is.\n"),
            std::string::npos)
      << stderrText;
  EXPECT_TRUE(galaxy.host_.Errors().Empty()) << galaxy.host_.Errors().Last();
  SaveNotice_Forget();
}

// A body line of a character's file as the game encodes it.
std::string Encoded(const std::string& text) { return base64_encode(text).Text(); }

// The file's bytes with one body line replaced (the line as the writer encodes it); "" drops it.
std::string WithLine(const std::string& file, const std::string& line, const std::string& instead) {
  const std::string from = Encoded(line) + "\r\n";
  const size_t at = file.find(from);
  EXPECT_NE(at, std::string::npos) << line;
  if (at == std::string::npos) return file;
  return file.substr(0, at) + (instead.empty() ? "" : Encoded(instead) + "\r\n") + file.substr(at + from.size());
}
// The file cut right after the body line given.
std::string CutAfter(const std::string& file, const std::string& line) {
  const size_t at = file.find(Encoded(line) + "\r\n");
  EXPECT_NE(at, std::string::npos) << line;
  return file.substr(0, at + Encoded(line).size() + 2);
}

// The file without a section: its heading line through the empty line that closes it.
std::string WithoutSection(const std::string& file, const std::string& heading) {
  const size_t at = file.find(Encoded(heading) + "\r\n");
  EXPECT_NE(at, std::string::npos) << heading;
  const size_t end = at == std::string::npos ? at : file.find("\r\n\r\n", at);
  if (end == std::string::npos) return file;
  return file.substr(0, at) + file.substr(end + 4);
}

std::string Replaced(const std::string& file, const std::string& from, const std::string& to) {
  const size_t at = file.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? file : file.substr(0, at) + to + file.substr(at + from.size());
}

size_t LinesStarting(const std::vector<std::string>& lines, size_t from, const std::string& start) {
  size_t n = 0;
  for (size_t i = from; i < lines.size(); ++i) n += lines[i].rfind(start, 0) == 0;
  return n;
}

// A character's file the reader does not read whole, or that holds a value out of its range: the
// roster scan that fills the seats tells it once (standard error, the main log, the game) and keeps
// a copy aside, byte for byte, before the game saves the character again; a seat shows the name of
// the person the game then plays and saves; a file that holds no character has no seat and is moved
// aside, never written over. Options the game corrects at start are told the same way and their
// file kept aside as it was.
TEST(DamagedFiles, ACharacterFileNotReadWholeIsToldKeptAsideAndItsSeatIsWhoIsPlayed) {
  const std::string file = "Galaxy 1/Characters/Ada Lovelace.dat";
  const std::string aside = "Galaxy 1/Characters/Set aside/Ada Lovelace (set aside 1).dat";
  const std::string said = "\"" + file + "\" is damaged: ";
  {
    CharacterHost people;
    people.SavedAndGone("Lovelace", "Active");
    const std::string whole = people.Bytes(people.PathOf("Ada Lovelace"));
    const char* const kMissing = "it is cut short or a part of it is missing";
    std::string random;
    for (uint32_t x = 145, i = 0; i < 300; ++i) random += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    const struct {
      const char* cause;
      std::string text;
      const char* notice;  // what follows "<file> is damaged: "
      bool seated;
    } cases[] = {
        {"cut to 60 %", whole.substr(0, whole.size() * 6 / 10), "it is cut short", true},
        {"cut after a whole line of the pod section", CutAfter(whole, "PodState = 0"), "it is cut short", true},
        {"cut after a whole line of the mission's ship", CutAfter(whole, "<Ship>"), "it is cut short", true},
        {"cut within its last line", whole.substr(0, whole.size() - 3), "it is cut short within a line", true},
        {"cut after the guard kit's first line", CutAfter(whole, "<GuardKit>"), "it is cut short", true},
        {"a line of the character section missing", WithLine(whole, "Accolades = Ghost", ""), kMissing, true},
        {"a statistic missing", WithLine(whole, "Kills = 4", ""), kMissing, true},
        {"a line of the pod section missing", WithLine(whole, "PodMaxFuel = 120", ""), kMissing, true},
        {"the pod section run into the first item", Replaced(whole, Encoded("PodMaxFuel = 120") + "\r\n\r\n",
                                                             Encoded("PodMaxFuel = 120") + "\r\n"), kMissing, true},
        {"without its pod section", WithoutSection(whole, "<Pod>"), kMissing, true},
        {"a line of the mission missing", WithLine(whole, "Difficulty = 3", ""), kMissing, true},
        {"a line of the mission's ship missing", WithLine(whole, "AlarmTime = 45", ""), kMissing, true},
        {"emptied", "", "it is empty, so nobody is seated for it", false},
        {"random bytes", random, "it holds no character, so nobody is seated for it", false},
        {"without its <Character> line", WithLine(whole, "<Character>", ""), "it holds no character", false},
        {"without its surname", WithLine(whole, "Surname = Lovelace", ""), "it holds no character", false},
        {"money of -1e308", WithLine(whole, "Money = 250", "Money = -1e308"),
         "its money (-1e+308) is out of range and is read as 0", true},
        {"a capturing faction below the first", WithLine(whole, "CapturedByFactionIndex = 1", "CapturedByFactionIndex = -3"),
         "its capturing faction (-3) is out of range and is read as 0", true},
        {"a pod's fuel below none", WithLine(whole, "PodMaxFuel = 120", "PodMaxFuel = -5"),
         "its pod's fuel (-5) is out of range and is read as 0", true},
        {"uses of -99999", WithLine(whole, "Uses = 2", "Uses = -99999"),
         "an item's uses left (-99999) is out of range and is read as 0", true},
        {"a slot the game does not have", WithLine(whole, "Slot = PrimaryItem", "Slot = ThirdHand"),
         "an item in it names the slot \"ThirdHand\", which the game does not have", true},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.cause);
      SaveNotice_Forget();
      Global(gv::PatchMessage) = "";
      std::filesystem::remove_all(people.host_.SaveArea() + "/Galaxy 1/Characters");
      people.Put(people.PathOf("Ada Lovelace"), c.text);
      const size_t before = people.host_.MainLines().size();
      testing::internal::CaptureStderr();

      // The seats are filled from the roster scan; the chosen one is read again as a life begins.
      people.Run(qsl_Script_LoadCharacters, {0});
      const std::vector<CInstance*> seats = people.LiveOf(oPlayer);
      for (CInstance* seat : seats) people.Load(people.PathOf(On(seat->id, iv::Name).Text()));
      const std::string stderrText = testing::internal::GetCapturedStderr();

      const std::string notice = said + c.notice;
      EXPECT_EQ(LinesStarting(people.host_.MainLines(), before, notice), 1u) << "told once in the main log";
      EXPECT_NE(stderrText.find(notice), std::string::npos) << stderrText;
      EXPECT_EQ(Global(gv::PatchMessage).Text().rfind(said, 0), 0u) << "the game shows " << Global(gv::PatchMessage).Text();
      EXPECT_EQ(ReadAll(people.host_.SaveArea() + "/" + aside), c.text) << "the copy aside is not the file as planted";
      if (c.seated) {
        ASSERT_EQ(seats.size(), 1u);
        CInstance* played = seats[0];
        const std::string seat = On(played->id, iv::Name).Text();
        EXPECT_EQ(seat, On(played->id, iv::Forename).Text() + " " + On(played->id, iv::Surname).Text());
        // The game saves the one chosen: under the seat's name, as the person it plays.
        people.Save(played);
        SaveNotice_Forget();
        const size_t again = people.host_.MainLines().size();
        CInstance* saved = people.Load(people.PathOf(seat));
        EXPECT_EQ(On(saved->id, iv::Name).Text(), seat);
        EXPECT_EQ(On(saved->id, iv::Money).Real(), On(played->id, iv::Money).Real());
        EXPECT_EQ(LinesStarting(people.host_.MainLines(), again, said), 0u) << "the file saved again is whole";
        EXPECT_EQ(ReadAll(people.host_.SaveArea() + "/" + aside), c.text) << "the copy aside was written over";
      } else {
        EXPECT_TRUE(seats.empty()) << "a seat shows " << On(seats[0]->id, iv::Name).Text();
        EXPECT_NE(Global(gv::PatchMessage).Text().find("; it was moved to \"" + aside + "\" in the save folder."),
                  std::string::npos) << Global(gv::PatchMessage).Text();
        EXPECT_EQ(ReadAll(people.host_.SaveArea() + "/" + file), "<no file>") << "the file is still in its place";
      }
      EXPECT_TRUE(people.host_.Errors().Empty()) << people.host_.Errors().Last();
      for (CInstance* s : people.LiveOf(oShip)) people.Run(qsl_Script_DestroyShip, {s->id});
      for (CInstance* p : people.LiveOf(oPlayer)) people.Run(qsl_Script_DestroyContents, {p->id});
    }
    // Where no copy can be made (a plain file stands where the folder for copies goes), the file
    // cut short is told and never written over: what it held beyond what was read stays to mend.
    {
      SaveNotice_Forget();
      Global(gv::PatchMessage) = "";
      std::filesystem::remove_all(people.host_.SaveArea() + "/Galaxy 1/Characters");
      const std::string cut = whole.substr(0, whole.size() * 6 / 10);
      people.Put(people.PathOf("Ada Lovelace"), cut);
      people.Put("Galaxy 1\\Characters\\Set aside", "the player's notes");
      testing::internal::CaptureStderr();
      people.Run(qsl_Script_LoadCharacters, {0});
      const std::vector<CInstance*> seats = people.LiveOf(oPlayer);
      ASSERT_EQ(seats.size(), 1u);
      CInstance* played = people.Load(people.PathOf("Ada Lovelace"));
      people.Save(played);
      const std::string stderrText = testing::internal::GetCapturedStderr();
      EXPECT_NE(stderrText.find(said + "it is cut short"), std::string::npos) << stderrText;
      EXPECT_EQ(ReadAll(people.host_.SaveArea() + "/" + file), cut) << "the file cut short was written over";
      EXPECT_EQ(ReadAll(people.host_.SaveArea() + "/Galaxy 1/Characters/Set aside"), "the player's notes");
      EXPECT_NE(stderrText.find("Could not save \"" + file + "\""), std::string::npos) << stderrText;
      EXPECT_TRUE(people.host_.Errors().Empty()) << people.host_.Errors().Last();
      for (CInstance* s : people.LiveOf(oShip)) people.Run(qsl_Script_DestroyShip, {s->id});
      for (CInstance* p : people.LiveOf(oPlayer)) people.Run(qsl_Script_DestroyContents, {p->id});
    }
    // The game's own file, read again, is whole; so is one whose values lie at the ends of their
    // ranges.
    SaveNotice_Forget();
    std::filesystem::remove_all(people.host_.SaveArea() + "/Galaxy 1/Characters");
    people.Put(people.PathOf("Ada Lovelace"), whole);
    const size_t before = people.host_.MainLines().size();
    people.Run(qsl_Script_LoadCharacters, {0});
    EXPECT_EQ(LinesStarting(people.host_.MainLines(), before, said), 0u);
    EXPECT_EQ(people.LiveOf(oPlayer).size(), 1u);
    const std::pair<const char*, const char*> ends[] = {
        {"SpecialPodType = 3", "SpecialPodType = 0"}, {"SpecialPodType = 3", "SpecialPodType = 4"},
        {"Money = 250", "Money = 0"}, {"BleedOutTime = 25", "BleedOutTime = 0"}, {"BleedOutTime = 25", "BleedOutTime = 30"},
        {"CapturedByFactionIndex = 1", "CapturedByFactionIndex = 0"}, {"PodMaxFuel = 120", "PodMaxFuel = 0"},
        {"PersonalMissionCost = 100", "PersonalMissionCost = 0"}, {"Ammo[0] = 12", "Ammo[0] = 0"},
        {"Uses = 2", "Uses = 0"}, {"Rarity = 2", "Rarity = 0"}, {"Rarity = 2", "Rarity = 4"}};
    // The file planted as given is loaded with nothing said of it.
    auto loadsWhole = [&](const std::string& bytes) {
      SaveNotice_Forget();
      people.Put(people.PathOf("Ada Lovelace"), bytes);
      const size_t start = people.host_.MainLines().size();
      CInstance* loaded = people.Load(people.PathOf("Ada Lovelace"));
      EXPECT_EQ(LinesStarting(people.host_.MainLines(), start, said), 0u) << people.host_.MainLines().back();
      return loaded;
    };
    // Only the header's "Encoded" line says how the body is written, wherever it stands.
    std::string reordered = whole;
    reordered.replace(reordered.find("Encoded = 1\r\n"), 13, "Encoded = 1\r\nTimeNumber = 0\r\n");
    loadsWhole(reordered);
    // A byte-order mark before the header, as an editor may leave it, is no damage.
    EXPECT_EQ(On(loadsWhole("\xEF\xBB\xBF" + whole)->id, iv::Name).Text(), "Ada Lovelace");
    // The text open passes over one mark itself; a second, as an editor saving what it read with
    // its mark may leave, still stands before the header.
    EXPECT_EQ(On(loadsWhole("\xEF\xBB\xBF\xEF\xBB\xBF" + whole)->id, iv::Name).Text(), "Ada Lovelace");
    for (const auto& [from, to] : ends) {
      SCOPED_TRACE(to);
      loadsWhole(WithLine(whole, from, to));
    }
  }
  {
    GalaxyHost galaxy;
    galaxy.Make(oMenu);
    galaxy.Make(oMusic);
    galaxy.Make(oTime);
    const std::string good = "GalaxyFolder = Galaxy 2/\r\nMusicVolume = 40\r\nroom_speed = 60\r\n";
    const struct {
      const char* cause;
      std::string text;
      const char* notice;
      const char* corrected;  // the line the next save writes instead
    } cases[] = {
        {"a speed below none", "GalaxyFolder = Galaxy 2/\r\nroom_speed = -60\r\n",
         "\"Options.txt\" is damaged: its speed (room_speed = -60) is none the game runs at", "room_speed = 60\r\n"},
        {"a speed past any", "GalaxyFolder = Galaxy 2/\r\nroom_speed = 1e308\r\n",
         "\"Options.txt\" is damaged: its speed (room_speed = 1e308) is none the game runs at", "room_speed = 60\r\n"},
        {"a galaxy folder out of the save area", "GalaxyFolder = ../../../../etc/\r\nroom_speed = 60\r\n",
         "\"Options.txt\" is damaged: its galaxy folder (\"../../../../etc/\") is none of the galaxy slots",
         "GalaxyFolder = Galaxy 1/\r\n"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.cause);
      SaveNotice_Forget();
      Global(gv::PatchMessage) = "";
      std::filesystem::remove_all(galaxy.host_.SaveArea());
      galaxy.Put("Options.txt", c.text);
      const size_t before = galaxy.host_.MainLines().size();
      testing::internal::CaptureStderr();
      galaxy.Run(qsl_Script_LoadOptions);
      galaxy.Run(qsl_Script_LoadOptions);
      galaxy.Run(qsl_Script_SaveOptions);
      const std::string stderrText = testing::internal::GetCapturedStderr();
      EXPECT_EQ(LinesStarting(galaxy.host_.MainLines(), before, c.notice), 1u) << "told once in the main log";
      EXPECT_NE(stderrText.find(c.notice), std::string::npos) << stderrText;
      EXPECT_EQ(Global(gv::PatchMessage).Text().rfind(c.notice, 0), 0u) << Global(gv::PatchMessage).Text();
      EXPECT_EQ(ReadAll(galaxy.host_.SaveArea() + "/Options (set aside 1).txt"), c.text);
      EXPECT_NE(ReadAll(galaxy.host_.SaveArea() + "/Options.txt").find(c.corrected), std::string::npos);
      EXPECT_TRUE(galaxy.host_.Errors().Empty()) << galaxy.host_.Errors().Last();
    }
    // The game's own options are told nothing and kept nowhere else.
    SaveNotice_Forget();
    std::filesystem::remove_all(galaxy.host_.SaveArea());
    galaxy.Put("Options.txt", good);
    const size_t before = galaxy.host_.MainLines().size();
    galaxy.Run(qsl_Script_LoadOptions);
    EXPECT_EQ(LinesStarting(galaxy.host_.MainLines(), before, "\"Options.txt\""), 0u);
    EXPECT_EQ(ReadAll(galaxy.host_.SaveArea() + "/Options (set aside 1).txt"), "<no file>");
    EXPECT_EQ(On(galaxy.galaxy_->id, iv::GalaxyFolder).Text(), "Galaxy 2\\");
  }
  SaveNotice_Forget();
}

// Moving aside a file that holds nothing the game can use answers whether the file went: true only
// where the copy stands aside and the file is gone from its place, false where it stays as it was.
TEST(DamagedFiles, AFileMovedAsideAnswersWhetherItWent) {
  const std::string file = "Galaxy 1/Characters/Ada Lovelace.dat";
  const std::string aside = "Galaxy 1/Characters/Set aside/Ada Lovelace (set aside 1).dat";
  const struct {
    const char* cause;
    bool blocked;  // a plain file of the player's stands where the folder for files set aside goes
  } cases[] = {{"a folder for it can be made", false}, {"a plain file stands where its folder goes", true}};
  CharacterHost people;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cause);
    SaveNotice_Forget();
    std::filesystem::remove_all(people.host_.SaveArea() + "/Galaxy 1/Characters");
    people.Put(people.PathOf("Ada Lovelace"), "not a character");
    if (c.blocked) people.Put("Galaxy 1\\Characters\\Set aside", "the player's notes");
    testing::internal::CaptureStderr();
    const bool moved = SaveNotice_MoveAside(Value(people.PathOf("Ada Lovelace")), "it holds no character");
    testing::internal::GetCapturedStderr();
    const std::string there = ReadAll(people.host_.SaveArea() + "/" + file);
    const std::string kept = ReadAll(people.host_.SaveArea() + "/" + aside);
    EXPECT_EQ(moved, !c.blocked);
    EXPECT_EQ(there, c.blocked ? "not a character" : "<no file>") << "in its place";
    EXPECT_EQ(kept, c.blocked ? "<no file>" : "not a character") << "set aside";
    if (c.blocked) {
      EXPECT_EQ(ReadAll(people.host_.SaveArea() + "/Galaxy 1/Characters/Set aside"), "the player's notes");
    }
    EXPECT_TRUE(people.host_.Errors().Empty()) << people.host_.Errors().Last();
  }
  SaveNotice_Forget();
}

}  // namespace
