// Leaving a life by choice: to change character or to quit. Safe situations leave at once (the
// character saved when aboard a station); otherwise the save warning says what would be lost and
// acts on the player's confirmation.
#include "game/characters/characters.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace quitting_local {

constexpr double kOrange = 4235519, kRed = 255, kWhite = 16777215;

// The life ends: the game quits or a new life starts.
void Leave(const Value& quit) {
  if (quit) Quit();
  else StartANewLife();
}

}  // namespace quitting_local

// 0 or 4: leave at once (0 saving first); 1 or 3: the warning, unless in developer mode.
GAME_SCRIPT(QuitOrStartANewLife) {
  Value quit = Arg(0), resume = Arg(1);
  SaveOptions();
  Value state = PlayerSaveWarningState();
  if (state == 0 || state == 4) {
    if (state == 0) SaveActivePlayer();
    quitting_local::Leave(quit);
  } else if (Global(gv::DeveloperMode)) {
    quitting_local::Leave(quit);
  } else {
    On(oMenu, iv::Mode) = "Save Warning";
    On(oMenu, iv::SaveWarningResumeMode) = resume;
    On(oMenu, iv::QuitAfterSaving) = quit;
  }
  return {};
}

// The state is taken again each frame, so the texts and what confirming does follow the
// character's situation while the warning shows.
GAME_SCRIPT(SaveWarningMenu) {
  using namespace quitting_local;
  CreateContainer(10, 30, 80, 90, 10, 10);
  Value message = "", advice = "", label = "";
  Value colour = kOrange;
  Value state = PlayerSaveWarningState();
  if (state == 3) {
    message = "All progress since you left the station will be lost.";
    advice = "Return to any friendly station to save progress.";
    label = "Progress will be lost";
  }
  if (state == 1) {
    message = "This character is in immediate danger and will die if you abandon them now.";
    advice =
        "Make sure neither the character nor their pod is damaged.#Make sure the character is not floating in "
        "space.#Return to any friendly station to repair your pod and save progress.";
    label = "Character will die";
    colour = kRed;
  }
  CustomBox(0, 0, 50, 7, message, fMenus, colour, 1, 1, 0, 1);
  Self(iv::NextTop) -= Self(iv::ContainerMinimumVerticalSeparation);
  CustomBox(0, 0, 50, 0, advice, fInventory, kWhite, 1, 1, 0, 1);
  if (MainMenuButtonClicked("Confirm (" + label + ")")) {
    if (state == 1) {
      DeleteFileByCharacterName(On(Global(gv::Player), iv::Name));
      DestroyContents(Global(gv::Player));
    }
    Leave(Self(iv::QuitAfterSaving));
  }
  CustomBackButton("Back", Self(iv::SaveWarningResumeMode), 0, 0, 50, 7);
  return {};
}

}  // namespace game
