// The dialog files shipped beside the program: each loads without a report and has the hook
// headers its speaker polls; damaged copies of them load without a hang or a fatal error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/dialog/dialog_fixture.h"
#include "game/generated/dialog_scripts.h"
#include "game/generated/globals.h"

using namespace game;

namespace {

std::string ShippedText(const std::string& name) {
  std::ifstream in(std::string(DW_DIALOG_FOLDER) + "/" + name + ".txt", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const struct {
  const char* file;
  std::vector<const char*> hooks;
} kShipped[] = {
    {"VevereMeetPlayer", {"EngageVevere"}},
    {"VeverePersonalMissionStart", {"AcceptPersonalMission"}},
    {"VeverePersonalMissionNeedMoney", {}},
    {"VevereEndGame", {"PersonalMission", "EndGame"}},
    {"BartenderDialogueFoundry", {}},
    {"BartenderDialogueOffworld", {}},
    {"BartenderDialogueGlitchers", {}},
    {"BartenderDialogueSovereign", {}},
    {"TutorialEnd", {}},
    {"PracticeTerminal", {"EasyShip", "HardShip", "EndPractice"}},
    {"PracticeTerminalWin", {"EasyShip", "HardShip", "EndPractice"}},
    {"PracticeTerminalTutorialWin", {"NextTutorial", "ReplayTutorial"}},
    {"PracticeTerminalTutorialEnd", {"EndTutorial", "ReplayTutorial"}},
};

TEST_F(DialogTest, ShippedFilesLoadCleanWithTheirHookHeaders) {
  for (const auto& f : kShipped) {
    const std::string text = ShippedText(f.file);
    ASSERT_FALSE(text.empty()) << f.file;
    WriteDialog(f.file, text);
    host_.ClearScriptLines();
    Load(f.file);
    EXPECT_TRUE(Reports().empty()) << f.file;
    EXPECT_FALSE(TextBlocks().empty()) << f.file;
    for (const char* hook : f.hooks) {
      StandOn(hook);
      EXPECT_GT(Run(qsl_Script_GetDialogTextBlockCount).Real(), 0) << f.file << " " << hook;
    }
    Run(qsl_Script_FreeDialogData, {Global(gv::DialogData)});
  }
}

// Damage: bytes flipped, lines cut, duplicated or dropped, brackets and braces torn, tabs, NUL and
// high bytes, a very long line, no final line end.
std::string Damage(const std::string& text, std::mt19937& rng) {
  std::string out = text;
  const int edits = 1 + static_cast<int>(rng() % 8);
  for (int e = 0; e < edits && !out.empty(); ++e) {
    const size_t at = rng() % out.size();
    switch (rng() % 9) {
      case 0: out[at] = static_cast<char>(rng() % 256); break;
      case 1: out.insert(at, 1, "[]{}#=<>\t"[rng() % 9]); break;
      case 2: out.erase(at, rng() % 40); break;
      case 3: out.insert(at, out.substr(at, rng() % 80)); break;
      case 4: out.insert(at, std::string(5000 + rng() % 5000, 'x')); break;
      case 5: out.insert(at, std::string(1, '\0')); break;
      case 6: out.insert(at, "\r"); break;
      case 7: out.insert(at, "\n[Start]\n"); break;
      default: out.resize(at); break;
    }
  }
  return out;
}

TEST_F(DialogTest, DamagedCopiesOfTheShippedFilesLoadWithoutHangOrFatalError) {
  std::mt19937 rng(20261218);
  for (int i = 0; i < 300; ++i) {
    const auto& f = kShipped[i % (sizeof kShipped / sizeof kShipped[0])];
    WriteDialog("Damaged", Damage(ShippedText(f.file), rng));
    Value map = Load("Damaged");
    ASSERT_TRUE(DataExists(map, 1)) << i;
    // The drawing reads whatever header the data has; a fault is only reported.
    Run(qsl_Script_StartDialog, {"Damaged"});
    DrawGUI();
    Run(qsl_Script_StopDialog);
    Run(qsl_Script_FreeDialogData, {map});
  }
  EXPECT_TRUE(host_.Errors().Messages().empty()) << (host_.Errors().Messages().empty() ? "" : host_.Errors().Messages()[0]);
}

}  // namespace
