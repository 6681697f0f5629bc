// A file the game reads that does not hold what it should, from the save area, from beside the
// program or from a store, is told in the game and in the main log, opens no message box (a window
// stops on one until OK) and is left on disk as it was: one row a cause the game once answered with
// a box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/generated/characters_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/dialog_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/tutorial_scripts.h"
#include "game/save/save.h"
#include "game/startup/crash.h"
#include "character_fixture.h"
#include "galaxy_save_fixture.h"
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
};

class CharacterHost : public CharacterFileTest {
 public:
  void TestBody() override {}
  using CharacterFileTest::host_;
  using CharacterFileTest::Load;
  using CharacterFileTest::Put;
  using CharacterFileTest::Run;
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

}  // namespace
