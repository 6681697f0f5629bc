// The game's own mouse cursor, drawn on the GUI layer with the picture the menu code chooses, and
// the player's reticule, drawn in the world over the auto-aim target with a faint ring showing
// how far the noise of a hit carries.
#include "game/camera/camera.h"
#include "game/generated/player_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

GAME_EVENT(oCursor, Create, 0) {
  Self(bv::depth) = Global(gv::CursorDepth);
  SetGUIxGUIy();
  Self(iv::CursorSprite) = sNull;
  Self(iv::MovedByCameraThisFrame) = 0;
  Self(iv::CursorObject) = oNoone;
  return {};
}

// Runs after the controls have read the mouse and sticks this step.
GAME_EVENT(oCursor, Step, 1) {
  if (!Self(iv::MovedByCameraThisFrame)) {
    // In a frame in which the world was re-centred the positions stay as the re-centring
    // shifted them.
    UpdateCursorPosition();
  }
  Self(iv::MovedByCameraThisFrame) = 0;
  DebugLog(On(oControls, iv::GamepadMode), "oControls.GamepadMode");
  ChooseCursor();
  if (PlayerExists()) {
    Value player = Global(gv::Player);
    DebugLog("CursorDistance", point_distance(On(player, bv::x), On(player, bv::y), Self(bv::x), Self(bv::y)),
             "ThrowSpeedRequired");
  }
  return {};
}

// At whole GUI pixels and scale 1, whatever the zoom.
GAME_EVENT(oCursor, Draw, 64) {
  draw_sprite_ext(Self(iv::CursorSprite), Self(iv::CursorIndex), round(Self(iv::GUIx)), round(Self(iv::GUIy)), 1, 1,
                  Self(iv::CursorDirection), Self(iv::CursorColour), 1);
  return {};
}

GAME_EVENT(oReticule, Create, 0) {
  Self(bv::depth) = Global(gv::ReticuleDepth);
  Self(iv::OnSignal) = 0;
  Self(iv::OnState) = 0;
  Self(iv::Target) = oNoone;
  return {};
}

// Shows only in a frame whose step signalled it; upright on screen however the view is turned.
GAME_EVENT(oReticule, Draw, 0) {
  Self(iv::OnState) = Self(iv::OnSignal);
  Value target = Self(iv::Target);
  if (Self(iv::OnState) && Exists(target)) {
    Self(bv::x) = On(target, bv::x);
    Self(bv::y) = On(target, bv::y);
    Self(bv::image_blend) = Global(gv::ExcitingOrange);
    Value upright = -Value(Self(bv::view_angle)[0]);
    draw_sprite_ext(Self(bv::sprite_index), Self(bv::image_index), Self(bv::x), Self(bv::y), Self(bv::image_xscale),
                    Self(bv::image_yscale), upright, Self(bv::image_blend), 1);
    if (Self(iv::NoiseRadius) > 0) {
      // The ring's diameter is twice the noise radius.
      Value scale = Self(iv::NoiseRadius) * 2 / sprite_get_width(sRangeRing);
      draw_sprite_ext(sRangeRing, 0, Self(bv::x), Self(bv::y), scale, scale, upright, c_white, 0.2);
    }
  }
  Self(iv::OnSignal) = 0;
  return {};
}

}  // namespace game
