// The consoles aboard: terminals (a security terminal hands out a keycard of its level for its
// ship; the intel terminal lowers the cost of the personal mission once), the nav computer (only a
// prompt: the player's control code acts on it) and the bypass panel that switches its camera.
#include "game/interior/interior.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

#include <cmath>

namespace game {

namespace consoles_local {

// Text and other non-numbers give false, and a fraction is cut off before the test: 0.9 becomes 0
// and gives false, while 1.2 becomes 1 and gives true.
bool IntPartAboveZero(const Value& v) { return v.IsNumber() && std::trunc(v.Real()) > 0; }
// Colours are packed with red in the lowest byte, so 255 is pure red and 16777215 (255 in each of
// three bytes) leaves a sprite untinted.
constexpr double kWhite = 16777215, kRed = 255;

}  // namespace consoles_local

GAME_EVENT(oTerminal, Create, 0) {
  event_inherited();
  Self(bv::depth) = Global(gv::TerminalDepth);
  Self(iv::User) = oNoone;
  Self(iv::Suckable) = 0;
  Self(iv::Activate) = 0;
  Self(iv::HasIntel) = 0;
  // -1 stands for a terminal without a level. The step and the keycard hand-out test for exactly
  // -1, so 0 counts as a level there.
  Self(iv::Security) = -1;
  Self(iv::UseHandle) = oNoone;
  Self(iv::OriginalShip) = oNoone;
  return {};
}

GAME_EVENT(oTerminal, Destroy, 0) {
  DestroyUseHandle();
  return {};
}

// The prompt is made by the first step that finds a level or intel, so a terminal given either
// after creation gets it then.
GAME_EVENT(oTerminal, Step, 0) {
  // The texts are chosen once, when the handle is made. A level takes precedence over intel: a
  // terminal that has both by then shows the unlock prompt, and neither change is picked up in the
  // texts later.
  if (Self(iv::UseHandle) == oNoone) {
    if (Self(iv::Security) == -1 && Truth(Self(iv::HasIntel))) {
      CreateUseHandle("Terminal with intel", "", "Search for intel", 1, 32, sCursorUse);
    } else if (Self(iv::Security) != -1) {
      Value level = string(Self(iv::Security));
      CreateUseHandle(Value("Use this terminal to unlock all level ") + level + " doors", "",
                      Value("Unlock all level ") + level + " doors", 1, 32, sCursorUse);
    }
  }
  Value handle = Self(iv::UseHandle);
  if (handle != oNoone) {
    // The prompt is live while the terminal offers more than the player already has for this ship,
    // or while intel is left. A level 2 terminal is usable at player level 1; at level 2 the test
    // 2 > 2 fails and only intel could keep it live.
    bool interactive = Self(iv::Security) > SecurityLevel(Global(gv::Player), Self(iv::Parent)) || Truth(Self(iv::HasIntel));
    On(handle, iv::Interactive) = interactive ? 1 : 0;
    UpdateUseHandle();
  }
  // Activate stays set through this branch, so one use of a terminal with both intel and a level
  // gives the intel here and the keycard below. Clearing HasIntel is what keeps the reduction from
  // being paid again.
  if (consoles_local::IntPartAboveZero(Self(iv::Activate)) && consoles_local::IntPartAboveZero(Self(iv::HasIntel))) {
    Self(iv::HasIntel) = 0;
    Value player = Global(gv::Player);
    On(player, iv::PersonalMissionCost) = On(player, iv::PersonalMissionCost) - Global(gv::PersonalMissionIntelCostReduction);
    // The cost never ends below zero: a cost of 300 with a reduction of 500 goes to -200 and is
    // then raised to 0. The message still names the full 500.
    On(player, iv::PersonalMissionCost) = max(On(player, iv::PersonalMissionCost), 0);
    ShowUpdate(Value("Intel Found! Personal Mission cost reduced by ") +
                   NumberToCurrency(Global(gv::PersonalMissionIntelCostReduction)) + ", now:" +
                   NumberToCurrency(On(player, iv::PersonalMissionCost)),
               6);
    PlaySound(aHackBeep);
  }
  if (Truth(Self(iv::Activate)) && Self(iv::Security) != -1 && Truth(PlayerExists()))
    GiveThisPersonAKeycard(Global(gv::Player), Self(iv::Security));
  // Cleared in every step, even when nothing was given, so a use of an empty terminal is not held
  // over until it gets a level or intel.
  Self(iv::Activate) = 0;
  return {};
}

GAME_EVENT(oTerminal, Draw, 0) {
  draw_self();
  if (Global(gv::Debug) > 0.5) {
    draw_set_alpha(1);
    draw_set_font(fDebugLarge);
    draw_text(Self(bv::x), Self(bv::y), string(Self(iv::Security)));
  }
  // The level must be above 0 because the keycard frame is the level minus 1: level 1 draws frame
  // 0. HasParent comes before the tests that read the ship, so they are skipped for a terminal
  // aboard nothing.
  if (Self(iv::Security) > 0 && Truth(HasParent(SelfId())) &&
      Self(iv::Security) > SecurityLevel(Global(gv::Player), Self(iv::Parent)) &&
      Truth(ShouldDrawOnBoardIcons(Self(iv::Parent)))) {
    // Mode 1 adds the sprite's colour to what is already drawn. It has to be set back to 0
    // afterwards, or later drawing would be additive too.
    draw_set_blend_mode(1);
    Value scale = 0.55 * ScaleMultiplierForSecurityLevel(Self(iv::Security));
    // The icon sits 32 units behind the terminal's facing: at image_angle 0 the direction is 180,
    // which gives x - 32 and the same y.
    Value x = Self(bv::x) + lengthdir_x(32, Self(bv::image_angle) + 180);
    Value y = Self(bv::y) + lengthdir_y(32, Self(bv::image_angle) + 180);
    draw_sprite_ext(sKeycard, Self(iv::Security) - 1, x, y, scale, scale, Self(bv::image_angle) + 90, consoles_local::kWhite, 1);
    // With additive blending this second pass at alpha 0.3 brightens the icon to about 1.3 times a
    // single draw.
    draw_sprite_ext(sKeycard, Self(iv::Security) - 1, x, y, scale, scale, Self(bv::image_angle) + 90, consoles_local::kWhite, 0.3);
    draw_set_blend_mode(0);
  }
  if (Truth(Self(iv::HasIntel))) draw_sprite_ext(sDust2, 0, Self(bv::x), Self(bv::y), 1, 1, 0, consoles_local::kRed, 0.5);
  return {};
}

// Event 64 is the Draw GUI pass, which does not use room coordinates, so the label is placed by
// GUIx and GUIy rather than by x and y.
GAME_EVENT(oTerminal, Draw, 64) {
  if (consoles_local::IntPartAboveZero(Self(iv::HasIntel)) && Truth(ShouldDrawOnBoardIcons(Self(iv::Parent)))) {
    SetGUIxGUIy();
    Annotate(Self(iv::GUIx), Self(iv::GUIy), "Personal Mission Intel", Global(gv::PersonalMissionColour));
  }
  return {};
}

GAME_EVENT(oNavComputer, Create, 0) {
  event_inherited();
  Self(bv::depth) = Global(gv::TerminalDepth);
  Self(iv::Suckable) = 0;
  Self(iv::Activate) = 0;
  // Nothing in this prompt depends on values set after creation, so it is made at once, unlike a
  // terminal's.
  CreateUseHandle("Nav Computer", "", UseText("Set course for a station"), 1, 32, sCursorUse);
  SetScale(0.5);
  return {};
}

GAME_EVENT(oNavComputer, Destroy, 0) {
  DestroyUseHandle();
  return {};
}

GAME_EVENT(oNavComputer, Step, 0) {
  UpdateUseHandle();
  return {};
}

GAME_EVENT(oBypassPanel, Create, 0) {
  event_inherited();
  Self(bv::depth) = Global(gv::SecurityCameraDepth);
  CreateUseHandle("Bypass Panel", "", UseText("Disable camera"), 1, 50, sCursorUse);
  Self(iv::MyCamera) = oNoone;
  Self(iv::Activate) = 0;
  SetScale(0.5);
  Self(iv::Suckable) = 0;
  return {};
}

GAME_EVENT(oBypassPanel, Destroy, 0) {
  DestroyUseHandle();
  return {};
}

// A panel whose camera is gone takes the use silently.
GAME_EVENT(oBypassPanel, Step, 0) {
  UpdateUseHandle();
  if (Self(iv::Activate) == 1) {
    // The use is consumed before the camera is looked up, so it cannot linger and act on a camera
    // assigned later.
    Self(iv::Activate) = 0;
    Value camera = Self(iv::MyCamera);
    if (Truth(Exists(camera))) {
      // Each use flips the camera and stores exactly 0 or 1: from 1 it goes to 0, and the next use
      // brings it back to 1, although the prompt speaks only of disabling.
      On(camera, iv::On) = On(camera, iv::On) <= 0.5 ? 1 : 0;
      audio_play_sound(aHackBeep, 3, false);
    }
  }
  return {};
}

}  // namespace game
