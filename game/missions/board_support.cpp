// Small pieces of the mission board: the tabs of the listings' details box, the test whether the
// player has the listings open, and the mission computer's empty step script.
#include "game/missions/missions.h"
#include "game/ui/ui.h"
#include "game/generated/builtins.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace board_support_local {

constexpr double kMargin = 20;
constexpr double kHalfHeight = 25;
constexpr double kGap = 30;
constexpr int kGrey = 8421504;
constexpr int kBlack = 0;

}  // namespace board_support_local

// One tab, drawn at DetailsTabX on the row at DetailsTextY; resting the cursor on it selects it.
// The outline shows the tab selected before this frame's hover, so a newly hovered tab is drawn
// selected from the next frame. The hover area is the drawn box.
GAME_SCRIPT(MissionDetailsTab) {
  using namespace board_support_local;
  Value name = Arg(0), glint = Arg(1);
  draw_set_alpha(1);
  draw_set_font(fInventory);
  draw_set_halign(fa_left);
  draw_set_valign(fa_middle);
  Value w = string_width(name);
  Value left = Self(iv::DetailsTabX);
  Value centreY = Self(iv::DetailsTextY);
  Value top = centreY - kHalfHeight, bottom = centreY + kHalfHeight;
  Value right = left + w + Value(2 * kMargin);
  // The tab open is the computer's, read through its object: the tab is drawn with the mission as self.
  const bool selected = On(oMissionComputer, iv::Mode) == name;
  if (glint) SetGlintShader(0.8, Global(gv::ElectricYellow));
  draw_set_colour(kBlack);
  draw_rectangle(left, top, right, bottom, false);
  CoverGui(left, top, right, bottom);
  draw_set_colour(c_white);
  draw_text(left + kMargin, centreY, name);
  draw_set_colour(selected ? Value(Global(gv::ElectricYellow)) : Value(kGrey));
  draw_rectangle(left, top, right, bottom, true);
  Value result = false;
  if (CursorWithinGUICoordinates(left, top, right, bottom)) {
    On(oMissionComputer, iv::Mode) = name;
    On(oMissionComputer, iv::DetailsScrollY) = 0;
    result = true;
  }
  Self(iv::DetailsTabX) += w + Value(kMargin + kMargin + kGap);
  shader_reset();
  return result;
}

GAME_SCRIPT(PlayerIsInMissionListingsMenu) { return PlayerControllingObject() == oMissionComputer; }

// Nothing calls it; the computer's step event does the work.
GAME_SCRIPT(MissionComputerStep) { return {}; }

}  // namespace game
