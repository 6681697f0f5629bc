// The menu controller: the game's one mode word, the per-mode step that says whether the world
// runs, opening the pause menu, and the keys every mode answers (U, held B, Ctrl+Q, Alt+F4).
// A mode word that names no mode is logged once while it stays.
#include "game/ui/ui.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/dialog_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {
namespace {

// Every mode the game enters; anything else counts as a menu mode but is worth a line once.
const char* const kKnownModes[] = {
    "Game",     "Character Select", "Dialog",      "Death Zoom", "Liberation", "Liberation Message",
    "End Game", "Credits",          "Inventory",   "Mission End Screen", "Retirement", "Legends",
    "Save Warning", "Menu",         "Options",     "Controls",   "SharingOptions", "Cheats",
    "Galaxy Select", "Problem",
};

bool IsKnownMode(const Value& mode) {
  for (const char* known : kKnownModes)
    if (mode == known) return true;
  return false;
}

// A mode word that names no mode is said once while it stays, so a typo does not go unseen yet
// does not fill the log at 60 lines a second.
void ReportUnknownMode(const Value& mode) {
  if (Self(iv::ReportedUnknownMode) == mode) return;
  Self(iv::ReportedUnknownMode) = mode;
  DebugLog("Mode names no mode", mode, "MenuModes");
}

// The name of what the camera follows, for the log: an instance's object, or the object index
// the camera holds while it follows the pod; a followed instance that is gone names nothing.
Value FollowedObjectName() {
  Value followed = On(oCamera, iv::Object);
  if (Exists(followed)) return object_get_name(On(followed, bv::object_index));
  if (followed >= 0 && followed < 100000) return object_get_name(followed);
  return "";
}

// U hides the interface in every mode. The inventory (a shop among its kinds) is a screen Escape
// neither leaves nor pauses, and hidden it is nothing but the world standing still under the
// cursor's glow, with nothing to say how to go on, so the player presses Escape: there it brings
// the interface back, and the inventory's own way out with it. Elsewhere Escape keeps its own
// answer (the pause menu, a page's back strip), and the screens that draw themselves whatever the
// interface (the mission result) still show their way on.
void ShowHiddenInterfaceOnEscape() {
  if (Self(iv::HUD) > 0.5) return;
  if (Self(iv::Mode) != "Inventory") return;
  if (!ControlPressed(On(oControls, iv::Menu), 1)) return;
  CatchControl(On(oControls, iv::Menu));
  Self(iv::HUD) = 1;
}

}  // namespace

GAME_EVENT(oMenu, Create, 0) {
  Self(bv::depth) = Global(gv::MenuDepth);
  Self(iv::Mode) = "Game";
  Self(iv::ResumeMode) = "Game";
  Self(iv::GameRunning) = 1;
  Self(iv::HUD) = 1;
  Self(iv::TipsEnabled) = 0;
  Self(iv::SaveWarningResumeMode) = "Menu";
  Self(iv::QuitAfterSaving) = 0;
  Self(iv::ControlScrollPosition) = 0;
  Self(iv::DeathZoomTime) = 1;
  Self(iv::CursorTimer) = 0;
  Self(iv::SecondsToShowUpdateFor) = 0;
  Self(iv::UpdateText) = "";
  Self(iv::SecondsSinceUpdateAppeared) = 0;
  Self(iv::UpdateTextControl) = -1;
  Self(iv::LogoSprite) = sLogo;
  Self(iv::SecondsSinceEndGame) = 0;
  Self(iv::InventoryScrollLock) = 0;
  Self(iv::LegendsScrollY) = 0;
  Self(iv::LegendsMaxScroll) = 0;
  Self(iv::CharactersToDraw) = 0;
  Self(iv::ExtraCharacters) = 0;
  Self(iv::DebugPositionFore) = 0;
  Self(iv::DebugPositionStarboard) = 0;
  Self(iv::BlockListSelection) = "";
  Self(iv::BlockListLeftScroll) = 0;
  Self(iv::BlockListRightScroll) = 0;
  Self(iv::UseHandleTipSeconds) = 0;
  Self(iv::ReportedUnknownMode) = "";
  InitialiseChooseCursor();
  return {};
}

// Only the game's own cursor is seen over the window.
GAME_SCRIPT(InitialiseChooseCursor) {
  window_set_cursor(-1);
  return {};
}

// The pause menu's own back strip would see the same press later in the frame and close the menu
// again, so the press is caught here.
GAME_SCRIPT(EscapeTogglesMenu) {
  ShowControlTip(On(oControls, iv::Menu));
  if (ControlPressed(On(oControls, iv::Menu), 1)) {
    DebugLog("EscapeTogglesMenu", "EscapeTogglesMenu");
    CatchControl(On(oControls, iv::Menu));
    On(oMenu, iv::Mode) = "Menu";
    On(oMenu, iv::HUD) = 1;
    DismissTip(On(oTips, iv::ControlListTipIndex));
  }
  return {};
}

// Every argument is compared; a string never equals a number.
GAME_SCRIPT(MenuModeIs) {
  Value mode = On(oMenu, iv::Mode);
  Value result = 0;
  for (int32_t i = 0; i < ArgCount(); ++i)
    if (mode == Arg(i)) result = 1;
  return result;
}

GAME_EVENT(oMenu, Step, 0) {
  if (keyboard_check(18) && keyboard_check(115)) Quit();

  Value mode = Self(iv::Mode);
  if (mode == "Death Zoom") {
    DeathZoom();
    Self(iv::GameRunning) = 1;
  } else if (mode == "Character Select") {
    Self(iv::ResumeMode) = "Character Select";
    CharacterSelect();
    EscapeTogglesMenu();
    Self(iv::GameRunning) = 1;
  } else if (mode == "Game") {
    Self(iv::ResumeMode) = "Game";
    EscapeTogglesMenu();
    Self(iv::GameRunning) = 1;
  } else if (mode == "Liberation" || mode == "Liberation Message") {
    Self(iv::GameRunning) = 1;
  } else if (mode == "Dialog") {
    Self(iv::ResumeMode) = "Dialog";
    DialogMenu();
    EscapeTogglesMenu();
    Self(iv::GameRunning) = 1;
  } else if (mode == "End Game") {
    Self(iv::ResumeMode) = "End Game";
    Self(iv::GameRunning) = 1;
    EscapeTogglesMenu();
    ZoomToViewSize(On(oCamera, iv::NormalMaxViewSize), On(oCamera, iv::EndGamePriority));
    Self(iv::SecondsSinceEndGame) += RealSecondsPassed();
    if (Self(iv::SecondsSinceEndGame) > 40 && !instance_exists(oScriptedLiberationShip)) StartCredits();
  } else if (mode == "Credits") {
    Self(iv::GameRunning) = 0;
    if (On(oGalaxy, iv::Over)) {
      Self(iv::ResumeMode) = "Credits";
      EscapeTogglesMenu();
    } else if (ControlPressed(On(oControls, iv::Menu), 1)) {
      EndManualZoom();
      ZoomToInterior();
      for (With w(oCreditsFull); w.Next();) DestroyInstance();
      Self(iv::Mode) = "Game";
    } else {
      ZoomToViewSize(On(oCamera, iv::NormalMaxViewSize), On(oCamera, iv::CreditsPriority));
    }
  } else {
    if (!IsKnownMode(mode)) ReportUnknownMode(mode);
    Self(iv::GameRunning) = 0;
  }

  ShowHiddenInterfaceOnEscape();

  DebugLog("Mode", Self(iv::Mode), "ResumeMode", Self(iv::ResumeMode), "MenuModes");
  if (Self(iv::UseHandleTipSeconds) > 0) Self(iv::UseHandleTipSeconds) -= RealSecondsPassed();
  if (Self(iv::Mode) != "Game") ShowControlList();
  if (Self(iv::Mode) != "Inventory") Self(iv::InventoryScrollLock) = 0;
  DebugLog(FollowedObjectName(), "CameraObjectName");
  return {};
}

// The retirement page takes typed text, so B there is a letter, not the log.
GAME_EVENT(oMenu, Keyboard, 66) {
  if (Self(iv::Mode) != "Retirement") On(oBlackBox, iv::ShowFullLog) = 1;
  return {};
}

// The retirement page always shows the HUD: U there is a letter.
GAME_EVENT(oMenu, KeyPress, 85) {
  if (Self(iv::Mode) == "Retirement") Self(iv::HUD) = 1;
  else Self(iv::HUD) = Self(iv::HUD) > 0.5 ? 0 : 1;
  return {};
}

GAME_EVENT(oMenu, KeyPress, 81) {
  if (keyboard_check(17)) QuitOrStartANewLife(1, "Menu");
  return {};
}

}  // namespace game
