// The head of every full-screen page: a faint veil, the logo near the top, and the page column
// below it. Over the galaxy's map (the camera's map zoom: the board's and the strategy map's wide
// views, a flight's) the page stands on black: the map draws its stations large, and through the
// page's translucent rows they would cross its texts, where the board itself waits undrawn.
#include "game/ui/ui.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"

namespace game {

// The logo does not move the row cursor: the two spacers make its room.
GAME_SCRIPT(MenuTitle) {
  if (InMapMode()) {
    draw_set_colour(0);
    draw_set_alpha(1);
    draw_rectangle(0, 0, Self(bv::view_wport)[0], Self(bv::view_hport)[0], false);
    draw_set_colour(c_white);
  }
  DrawWhiteOut(0.1);
  CreateContainer(10, 0, 80, 100, 10, 0);
  MenuSpacerVertical(7);
  DrawLogoAtYWithWidthAndAlpha(Self(iv::NextTop), Self(iv::ContainerWidth), 1);
  MenuSpacerVertical(9);
  return {};
}

// Centred on the GUI layer whatever the caller's container, added so it only lightens.
GAME_SCRIPT(DrawLogoAtYWithWidthAndAlpha) {
  Value logo = On(oMenu, iv::LogoSprite);
  Value scale = Arg(1) / sprite_get_width(logo);
  draw_set_blend_mode(bm_add);
  draw_sprite_ext(logo, 0, Global(gv::ScreenWidth) / 2, Arg(0), scale, scale, 0, c_white, Arg(2));
  draw_set_blend_mode(bm_normal);
  return {};
}

}  // namespace game
