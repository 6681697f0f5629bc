// The three readers of a challenge character's file: the character's name, its mission's
// description and its mission's faction, each read from its own section only, the later line of a
// key winning; a missing file or missing keys are reported and give the reader's default.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game/generated/tutorial_scripts.h"
#include "game/startup/crash.h"
#include "game/support/game_fixture.h"

using namespace game;

namespace {

class ChallengeFilesTest : public GameTest {
 protected:
  // A plain-text file in the save area; the readers are given its name.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(host_.SaveArea() + "/" + name, std::ios::binary) << text;
    return name;
  }
  std::vector<std::string> Reports() const {
    std::vector<std::string> out;
    for (const std::string& line : host_.ScriptLines())
      if (line.rfind("Crash: ", 0) == 0) out.push_back(line.substr(7));
    return out;
  }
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
      {"missing file", nullptr, " ", "", -1, true, true, true},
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
    // A file of its own each time, and the reports forgotten: a repeated report is shown once.
    const std::string file = "Challenge" + std::to_string(n++) + ".dat";
    if (c.text) Write(file, c.text);
    host_.ClearScriptLines();
    Crash_ForgetReportedMessages();
    EXPECT_EQ(Run(qsl_Script_LoadCharacterNameFromChallengeFile, {file}).Text(), c.name) << c.what;
    EXPECT_EQ(Reported("Didn't find both parts of name in file"), c.nameReport) << c.what;
    EXPECT_EQ(Run(qsl_Script_LoadMissionDescriptionFromCharacterFile, {file}).Text(), c.description) << c.what;
    EXPECT_EQ(Reported("didn't find a mission description"), c.descriptionReport) << c.what;
    EXPECT_EQ(Run(qsl_Script_LoadMissionFactionIndexFromCharacterFile, {file}).Real(), c.faction) << c.what;
    EXPECT_EQ(Reported("didn't find a mission faction index"), c.factionReport) << c.what;
    EXPECT_EQ(Reported("Could not open character file"), c.text == nullptr) << c.what;
  }
}

}  // namespace
