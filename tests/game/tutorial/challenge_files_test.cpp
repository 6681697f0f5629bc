// The three readers of a challenge character's file: the character's name, its mission's
// description and its mission's faction, each read from its own section only, the later line of a
// key winning; a missing file or missing keys are reported and give the reader's default.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/generated/tutorial_scripts.h"
#include "game/startup/crash.h"
#include "game/support/game_fixture.h"
#include "io/load_save.h"
#include "support/temp_folder.h"
#include "game/notices/notices.h"

using namespace game;

namespace {

class ChallengeFilesTest : public GameTest {
 protected:
  // A plain-text file in the save area; the readers are given its name.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(host_.SaveArea() + "/" + name, std::ios::binary) << text;
    return name;
  }
  // What the player was told since the last Forget: the main log's lines.
  std::vector<std::string> Reports() const {
    return std::vector<std::string>(host_.MainLines().begin() + static_cast<std::ptrdiff_t>(from_), host_.MainLines().end());
  }
  void Forget() {
    from_ = host_.MainLines().size();
    SaveNotice_Forget();
  }
  size_t from_ = 0;
  bool Reported(const std::string& text) const {
    for (const std::string& line : Reports())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

const char* const kWhole =
    "<Header>\nEncoded = 0\n\n<Character>\nForename = Ada\nSurname = Vos\n\n"
    "<Mission>\nDescription = Steal the plans\nFactionIndex = 2\n";

TEST_F(ChallengeFilesTest, EachReaderTakesItsKeyFromItsSectionOrReportsAndGivesItsDefault) {
  const struct {
    const char* what;
    const char* text;  // nullptr: no file
    const char* name;
    const char* description;
    double faction;
    bool nameReport, descriptionReport, factionReport;
  } cases[] = {
      {"whole", kWhole, "Ada Vos", "Steal the plans", 2, false, false, false},
      {"missing file", nullptr, " ", "", -1, false, false, false},  // told once, as unreadable
      {"no keys", "<Character>\nMoney = 3\n\n<Mission>\nPay = 9\n", " ", "", -1, true, true, true},
      {"forename only", "<Character>\nForename = Ada\n", "Ada ", "", -1, true, true, true},
      {"surname only", "<Character>\nSurname = Vos\n", " Vos", "", -1, true, true, true},
      {"keys outside their sections", "<Mission>\nForename = Ada\nSurname = Vos\n<Character>\nDescription = X\nFactionIndex = 3\n",
       " ", "", -1, true, true, true},
      {"the later line wins", "<Character>\nForename = Bo\nForename = Ada\nSurname = Vos\n<Mission>\nFactionIndex = 1\nFactionIndex = 0\nDescription = A\nDescription = B\n",
       "Ada Vos", "B", 0, false, false, false},
      {"a truncated last line", "<Character>\nForename = Ada\nSurname = Vo", "Ada Vo", "", -1, false, true, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A file of its own each time, and the notices forgotten: a repeated notice is told once.
    const std::string file = "Challenge" + std::to_string(n++) + ".dat";
    if (c.text) Write(file, c.text);
    Forget();
    EXPECT_EQ(Run(qsl_Script_LoadCharacterNameFromChallengeFile, {file}).Text(), c.name) << c.what;
    EXPECT_EQ(Reported("it names no forename and surname"), c.nameReport) << c.what;
    EXPECT_EQ(Run(qsl_Script_LoadMissionDescriptionFromCharacterFile, {file}).Text(), c.description) << c.what;
    EXPECT_EQ(Reported("its mission has no description"), c.descriptionReport) << c.what;
    EXPECT_EQ(Run(qsl_Script_LoadMissionFactionIndexFromCharacterFile, {file}).Real(), c.faction) << c.what;
    EXPECT_EQ(Reported("its mission names no faction"), c.factionReport) << c.what;
    EXPECT_EQ(Reported("could not be read"), c.text == nullptr) << c.what;
  }
}

// A galaxy file names each station's challenge file (its "ChallengeFilename"), so the name is the
// galaxy file's to choose: one that leads out of the save area and the game's folder, by an
// absolute path, by ".." in either separator, or through a link, reads nothing there.
TEST_F(ChallengeFilesTest, ANameLeadingOutOfTheGamesFoldersReadsNoFile) {
  TempFolder outside("challenge_outside");
  const std::string target = outside.Path() + "/Outside.dat";
  std::ofstream(target, std::ios::binary) << kWhole;
  const std::string fromSave = std::filesystem::relative(target, host_.SaveArea()).string();
  std::string fromGame = std::filesystem::relative(target, LoadSave_GetWorkingDirectory()).string();
  for (char& c : fromGame)
    if (c == '/') c = '\\';
  ASSERT_EQ(fromSave.rfind("..", 0), 0u) << fromSave;
  ASSERT_EQ(0, symlink(target.c_str(), (host_.SaveArea() + "/Linked.dat").c_str()));
  const std::string names[] = {target, host_.SaveArea() + "/" + fromSave, fromGame, "Linked.dat"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Forget();
    EXPECT_EQ(Run(qsl_Script_LoadCharacterNameFromChallengeFile, {name}).Text(), " ");
    EXPECT_EQ(Run(qsl_Script_LoadMissionDescriptionFromCharacterFile, {name}).Text(), "");
    EXPECT_EQ(Run(qsl_Script_LoadMissionFactionIndexFromCharacterFile, {name}).Real(), -1);
    EXPECT_TRUE(Reported("could not be read"));
  }
}

}  // namespace
