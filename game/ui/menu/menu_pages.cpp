// The menu's one GUI event: the inventory panel, the page of the current mode, then the HUD
// overlays; and the pages of the pause menu itself. A button acts in the frame of its click; the
// rest of the page is still drawn in that frame and the next frame draws the new page.
// The bug-report page opens only the address it builds from its configured head and tail and the
// escaped version; the galaxy select page acts only on the folder of the slot clicked and draws the
// placeholder for a thumbnail without a width. A change on the options page is written once the
// click or drag that made it is over.
#include <string>

#include "game/ui/ui.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/dialog_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/tutorial_scripts.h"
#include "game/settings/bug_report_form.h"

namespace game {
namespace {

// The version is the game's own text, but it lands inside a query: anything but the characters a
// query takes as they are is escaped, so the address stays the one form's address.
std::string EscapedForQuery(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The bug-report form's address: the configured head, the version, the configured tail.
Value BugReportLink() {
  Value version = string(Global(gv::PatchVersion));
  return Value(kBugReportFormHead + EscapedForQuery(version.Text()) + kBugReportFormTail);
}

// The values the options page shows, as one text: what it last wrote is kept in OptionsWritten.
Value OptionsOnThePage() {
  Value volume = On(oMusic, iv::Volume);
  return string(Global(gv::AutoZoomEnabled)) + " " + string(Global(gv::ControlList)) + " " +
         string(round((volume.IsNumber() ? volume : Value(kDefaultMusicVolume)) * 200)) + " " +
         string(Global(gv::WindowedMode)) + " " + string(Global(gv::ShadersEnabled)) + " " + string(Self(bv::room_speed));
}

}  // namespace

GAME_EVENT(oMenu, Draw, 64) {
  draw_set_colour(c_white);
  draw_set_font(fMenus);
  draw_set_halign(fa_left);
  draw_set_valign(fa_top);
  DrawInventoryList();

  Value mode = Self(iv::Mode);
  if (mode == "Menu") PauseMenu();
  else if (mode == "Problem") ProblemMenu();
  else if (mode == "Galaxy Select") GalaxySelectMenu();
  else if (mode == "Controls") ControlsMenu();
  else if (mode == "SharingOptions") ContentSharingMenu();
  else if (mode == "Options") OptionsMenu();
  else if (mode == "Cheats") CheatsMenu();
  else if (mode == "Liberation") LiberationMenuDrawGUI();
  else if (mode == "Legends") LegendsMenu();
  else if (mode == "Retirement") RetirementMenu();
  else if (mode == "Dialog") DialogDrawGUI();
  else if (mode == "Character Select") CharacterSelectGUI();
  else if (mode == "Save Warning") SaveWarningMenu();

  DrawStatusMessage();
  draw_set_font(fHelpText);
  DrawDebugPositionLine();
  return {};
}

// The galaxy over: only choosing another is left of the play buttons.
GAME_SCRIPT(PauseMenu) {
  MenuTitle();
  DrawTextInABox(15, 60, "Play time: " + TimeStringFromSeconds(On(oTime, iv::RealSeconds)), c_white, 300);
  if (On(oGalaxy, iv::Over)) {
    if (MainMenuButtonClicked("Galaxy over, choose another")) {
      LoadGalaxyThumbnails();
      Self(iv::Mode) = "Galaxy Select";
    }
  } else {
    if (InTutorial()) {
      if (MainMenuButtonClicked("Restart tutorial")) StartTutorial();
      if (MainMenuButtonClicked("Skip tutorial")) SkipTutorial();
    } else {
      if (MainMenuButtonClicked("Replay tutorial")) {
        if (!PlayerExists() || PlayerIsAboardAnyStation()) {
          StartTutorial();
        } else {
          ShowUpdate("Return to any friendly station before replaying the tutorial.", 5);
          Self(iv::Mode) = "Game";
        }
      }
      if (MainMenuButtonClicked("Change character")) {
        EndTutorial();
        QuitOrStartANewLife(0, "Menu");
      }
      if (MainMenuButtonClicked("Change galaxy")) {
        LoadGalaxyThumbnails();
        Self(iv::Mode) = "Galaxy Select";
      }
      if (IsDefectionReloadable() && MainMenuButtonClicked("Restart defection" + string(Global(gv::CurrentDefectorID))))
        RestartDefection();
    }
    if (PlayerExists() && Self(iv::ResumeMode) != "Game" && MainMenuButtonClicked("Resume"))
      Self(iv::Mode) = "Game";
  }
  if (MainMenuButtonClicked("Options")) Self(iv::Mode) = "Options";
  if (MainMenuButtonClicked("Report a bug")) Self(iv::Mode) = "Problem";
  if (!InTutorial() && MainMenuButtonClicked("Credits")) StartCredits();
  if (Global(gv::DeveloperMode) && MainMenuButtonClicked("Cheats")) Self(iv::Mode) = "Cheats";
  if (MainMenuButtonClicked("Quit")) QuitOrStartANewLife(1, "Menu");
  BackButton("Resume", Self(iv::ResumeMode));

  CreateContainer(78, 15, 20, 30, 10, 10);
  if (Global(gv::PatchMessage) != "")
    CustomBox(0, 0, 100, 0, Global(gv::PatchMessage), fInventory, Global(gv::ElectricYellow), 1, 0, 0, 0.7);
  CustomBox(0, 0, 100, 0, Global(gv::PatchNotes), fInventory, c_white, 1, 0, 0, 0.7);
  return {};
}

// Opens only the form's own address, built here; the copy is the fallback when no browser opens.
GAME_SCRIPT(ProblemMenu) {
  MenuTitle();
  CustomBox(0, 0, 50, 7,
            "This button will try to take you to our bug reporting form, but if it doesn't, you can copy it to you "
            "clipboard instead. If you've copied a crash message (thanks!) make sure to paste it somewhere before "
            "copying the link!",
            fInventory, c_white, 1, 1, 1, 0.7, -1, 0, 0, 1);
  MenuSpacerVertical(5);
  Value link = BugReportLink();
  if (MainMenuButtonClicked("Go To Bug Reporting Form")) url_open(link);
  if (MainMenuButtonClicked("Copy The Link")) clipboard_set_text(link);
  BackButton("Back", "Menu");
  return {};
}

// Each slot acts only on the folder built from its own number. A thumbnail that failed to load, or
// has no width, shows the placeholder at its width of 1.
GAME_SCRIPT(GalaxySelectMenu) {
  MenuTitle();
  for (Value i = 1; i <= 3; i += 1) {
    Value folder = "Galaxy " + string(i) + "\\";
    Value file = folder + "Galaxy.txt";
    if (file_exists(file)) {
      Value sprite = On(oGalaxy, iv::GalaxySprites)[i];
      Value width = On(oGalaxy, iv::GalaxySpriteWidths)[i];
      if (!(width > 0) || !sprite_exists(sprite)) {
        sprite = sNull;
        width = 1;
      }
      Value scale = 200 / width;
      draw_sprite_ext(sprite, 0, Self(iv::ContainerCenter) - Self(iv::ContainerWidth) / 2, Self(iv::NextTop), scale,
                      scale, 0, c_white, 1);
      Value label = "Load Galaxy " + string(i);
      if (On(oGalaxy, iv::GalaxyFolder) == folder) label = "This Galaxy";
      if (MainMenuButtonClicked(label)) {
        SaveGalaxy();
        LoadGalaxy(folder);
      }
      if (ButtonClicked(0, 0, 20, 5, "Delete Galaxy " + string(i))) {
        DeleteGalaxyFolder(folder);
        UnlockAchievement("ACH_BILLIONS_DEAD");
      }
    } else if (MainMenuButtonClicked("Create Galaxy " + string(i))) {
      SetGalaxyFolder(folder);
      for (With w(oGalaxy); w.Next();) {
        DestroyTheGalaxy();
        Self(iv::NeedToGenerate) = 1;
        Self(iv::GenerateFile) = file;
      }
      UnlockAchievement("ACH_CAULDRON");
    }
    MenuSpacerVertical(2);
  }
  Value nice = On(oGalaxy, iv::WhitelistOption);
  if (MainMenuButtonClicked(nice ? "Only using nice colour combinations" : "Using entirely random colours"))
    On(oGalaxy, iv::WhitelistOption) = nice ? 0 : 1;
  MenuSpacerVertical(2);
  if (Global(gv::DeveloperMode)) {
    if (MainMenuButtonClicked("Add these galaxy colours to whitelist")) {
      for (With w(oGalaxy); w.Next();) {
        LoadGalaxyColourWhitelist(0);
        SaveGalaxyColourWhitelist(1);
      }
    }
    if (MainMenuButtonClicked("Remove these galaxy colours from whitelist")) {
      for (With w(oGalaxy); w.Next();) {
        LoadGalaxyColourWhitelist(1);
        SaveGalaxyColourWhitelist(0);
      }
    }
  }
  BackButton("Back", "Menu");
  return {};
}

// Each toggle stores its new value at once; the window's real state is shown and written back
// every frame; a frame rate other than 60 shows as 30 and becomes 30.
GAME_SCRIPT(OptionsMenu) {
  MenuTitle();
  if (MainMenuButtonClicked("Controls")) Self(iv::Mode) = "Controls";
  if (Global(gv::SteamEnabled) && MainMenuButtonClicked("Sharing Options")) {
    Self(iv::Mode) = "SharingOptions";
    Self(iv::BlockListSelection) = "";
    Self(iv::BlockListLeftScroll) = 0;
    Self(iv::BlockListRightScroll) = 0;
  }
  Global(gv::AutoZoomEnabled) =
      OptionButton(Global(gv::AutoZoomEnabled), "Autozoom: enabled", "Autozoom: disabled");
  Global(gv::ControlList) =
      OptionButton(Global(gv::ControlList), "Control list: in-game", "Control list: only in menus");
  MusicSlider();
  Value windowed = !window_get_fullscreen();
  Global(gv::WindowedMode) = OptionButton(windowed, "Windowed mode: on", "Windowed mode: off");
  UpdateFullscreen();
  if (shaders_are_supported()) {
    Global(gv::ShadersEnabled) = OptionButton(Global(gv::ShadersEnabled), "Shaders: enabled", "Shaders: disabled");
  } else {
    OptionButton(0, "Shaders: unsupported", "Shaders: unsupported");
    Global(gv::ShadersEnabled) = 0;
  }
  Value sixty = Self(bv::room_speed) == 60;
  if (OptionButton(sixty, "60 FPS", "30 FPS")) {
    if (Self(bv::room_speed) != 60) Self(bv::room_speed) = 60;
  } else if (Self(bv::room_speed) != 30) {
    Self(bv::room_speed) = 30;
  }
  // A change is written as soon as the click or the slider's drag that made it is over, not only on
  // "Back": a game ended from outside (an interrupt, a terminate) keeps what the player chose. The
  // page's first frame only takes note of what it shows.
  Value shown = OptionsOnThePage();
  Value written = Self(iv::OptionsWritten);
  if (!written.IsString()) {
    Self(iv::OptionsWritten) = shown;
  } else if (written != shown && !ControlDown(On(oControls, iv::MenuClick), 1)) {
    SaveOptions();
    Self(iv::OptionsWritten) = shown;
  }
  BackButton("Back", "Menu");
  return {};
}

// The game's end (a terminate, an interrupt or a closed terminal end it between two frames) while
// the options page shows a change not written yet, the music slider still held in its drag: the
// change is written now, as the end of the drag would have written it.
GAME_EVENT(oMenu, Other, 3) {
  if (Self(iv::Mode) != "Options") return {};
  Value written = Self(iv::OptionsWritten), shown = OptionsOnThePage();
  if (written.IsString() && written != shown) {
    SaveOptions();
    Self(iv::OptionsWritten) = shown;
  }
  return {};
}

// Shown only over play and the screens that keep the HUD; it slides in from above the top edge
// to 80% of the height and is counted down only in the frames it is drawn.
GAME_SCRIPT(DrawStatusMessage) {
  if (!MenuModeIs("Game", "Character Select", "Inventory", "Liberation") || !(int64(Self(iv::HUD)) > 0)) return {};
  if (Self(iv::UpdateText) == "") return {};
  Value t = clamp(Self(iv::SecondsSinceUpdateAppeared) / 0.4, 0, 1);
  t = SpeedRampsDownLinearly(t);
  Value height = Self(bv::view_hport)[0];
  Value y = height * 0.8 + lerp(-height, 0, t);
  DrawTextInABox(Value(Self(bv::view_wport)[0]) / 2, y, Self(iv::UpdateText), c_white, 500, 1);
  Self(iv::SecondsToShowUpdateFor) -= RealSecondsPassed();
  Self(iv::SecondsSinceUpdateAppeared) += RealSecondsPassed();
  if (Self(iv::SecondsToShowUpdateFor) <= 0) Self(iv::UpdateText) = "";
  return {};
}

// A measuring aid for developers: a line from the marked point aboard the player's ship to the
// cursor.
GAME_SCRIPT(DrawDebugPositionLine) {
  if (Global(gv::DeveloperMode) == 0 && Global(gv::TrailerMode) == 0) return {};
  if (!PlayerExists() || !HasParent(Global(gv::Player))) return {};
  Value fore = Self(iv::DebugPositionFore), starboard = Self(iv::DebugPositionStarboard);
  if (fore == 0 && starboard == 0) return {};
  Value parent = On(Global(gv::Player), iv::Parent);
  Value px = GetX(fore, starboard, parent), py = GetY(fore, starboard, parent);
  draw_set_colour(c_white);
  draw_set_alpha(1);
  Value cx = On(oCursor, bv::x), cy = On(oCursor, bv::y);
  draw_line(GUIxOfXY(px, py), GUIyOfXY(px, py), GUIxOfXY(cx, cy), GUIyOfXY(cx, cy));
  return {};
}

}  // namespace game
