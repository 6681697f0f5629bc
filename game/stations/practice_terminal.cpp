// The practice terminal. In a station it offers an easy or a hard practice ship through a
// conversation; aboard a practice ship it ends practice or starts another run; in the tutorial it
// starts the practice exercises and moves them on. The conversation depends on whether the player
// is practising and on the tutorial's step; the player sits at the terminal while it is open.
// A conversation whose dialog file is missing is reported by name and not opened.
#include "game/stations/stations.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/dialog_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/tutorial_scripts.h"
#include "game/notices/notices.h"

namespace game {

namespace practice_terminal_local {

constexpr double kTerminalScale = 0.5;
constexpr double kUseRadius = 32;
// The tutorial's step at which the terminal hands over to the practice exercises.
constexpr double kTutorialPracticeStep = 38;
constexpr double kEasyShip = 8;
constexpr double kHardShip = 9;
constexpr double kRerodoSeconds = 3;

// The file a conversation is loaded from, as the dialog loader names it.
Value DialogFile(const Value& conversation) { return "Dialog\\" + string(conversation) + ".txt"; }

}  // namespace practice_terminal_local

GAME_EVENT(oPracticeTerminal, Create, 0) {
  using namespace practice_terminal_local;
  event_inherited();
  Self(bv::depth) = Global(gv::LootDepth);
  SetScale(kTerminalScale);
  Self(iv::Name) = "Practice Terminal";
  CreateUseHandle(Self(iv::Name), "", "Start Practice", 1, kUseRadius, sCursorUse);
  return {};
}

GAME_EVENT(oPracticeTerminal, Destroy, 0) {
  DestroyUseHandle();
  event_inherited();
  return {};
}

GAME_EVENT(oPracticeTerminal, Step, 0) {
  using namespace practice_terminal_local;
  const char* channel = "PracticeScenario";
  UpdateUseHandle();
  Value terminal = SelfId();
  // Invisible in a station, where the interior art shows it; drawn aboard ships.
  const bool inStation = static_cast<bool>(On(Self(iv::Parent), iv::Station));
  Self(bv::sprite_index) = inStation ? sNull : sPracticeTerminal;

  Value player = Global(gv::Player);
  const bool tutorialAtPractice = On(oTutorial, iv::State) == kTutorialPracticeStep;
  Value conversation = "PracticeTerminal";
  if (PlayerInPracticeMode()) {
    if (tutorialAtPractice)
      conversation = On(player, iv::PracticeScenarioName) == "FreeformTutorial" ? "PracticeTerminalTutorialEnd"
                                                                                 : "PracticeTerminalTutorialWin";
    else
      conversation = "PracticeTerminalWin";
  }

  if (Self(iv::Activate) > 0.5) {
    if (PlayerIsVevere()) {
      ShowUpdate("I've been doing this forty years, I'm good for practice.", kRerodoSeconds);
    } else if (tutorialAtPractice && !PlayerInPracticeMode()) {
      BeginPracticeModeScenario(terminal, "PauseTutorial");
    } else if (!file_exists(DialogFile(conversation))) {
      // A conversation that cannot be loaded is not opened: the player would sit at a terminal
      // whose only line is the loader's error.
      SaveNotice_TellOnce("The practice terminal cannot talk: \"" + SaveNotice_Shown(DialogFile(conversation)) +
                          "\" is missing.");
    } else {
      for (With p(player); p.Next();) SitIn(terminal);
      StartDialog(conversation);
      if (PlayerInPracticeMode()) UnlockAchievement("ACH_MISSION_PRACTICE");
    }
  }
  Self(iv::Activate) = 0;

  if (PlayerExists()) DebugLog("Player exists:", PlayerExists(), "Controlling:", On(player, iv::Controlling), terminal, channel);

  if (PlayerExists() && On(player, iv::Controlling) == terminal) {
    DebugLog("Player can select option!", channel);
    On(player, iv::MyImageAngle) = Self(iv::MyImageAngle);
    // The conversation has closed; no choice below can be selected outside it.
    if (On(oMenu, iv::Mode) != "Dialog") On(player, iv::Controlling) = oNoone;
    if (inStation) {
      // Practice mode closes the conversation itself.
      if (DialogOptionSelected(conversation, "EasyShip")) BeginPracticeMode(terminal, kEasyShip);
      else if (DialogOptionSelected(conversation, "HardShip")) BeginPracticeMode(terminal, kHardShip);
    } else {
      if (DialogOptionSelected(conversation, "EasyShip")) {
        StopDialog();
        On(player, iv::PracticeDifficulty) = kEasyShip;
        RestartPracticeMode();
      } else if (DialogOptionSelected(conversation, "HardShip")) {
        StopDialog();
        On(player, iv::PracticeDifficulty) = kHardShip;
        RestartPracticeMode();
      } else if (DialogOptionSelected(conversation, "EndPractice")) {
        StopDialog();
        EndPracticeMode();
      }
    }
    if (DialogOptionSelected(conversation, "NextTutorial")) {
      Value scenario = On(player, iv::PracticeScenarioName);
      if (scenario == "PauseTutorial") {
        StopDialog();
        SwitchPracticeModeScenario("ThrowTutorial");
      } else if (scenario == "ThrowTutorial") {
        StopDialog();
        SwitchPracticeModeScenario("FreeformTutorial");
      }
    } else if (DialogOptionSelected(conversation, "EndTutorial")) {
      StopDialog();
      EndPracticeMode();
      On(oTutorial, iv::PracticeCompleteSignal) = 1;
    } else if (DialogOptionSelected(conversation, "ReplayTutorial")) {
      StopDialog();
      RestartPracticeMode();
    }
  }
  event_inherited();
  return {};
}

}  // namespace game
