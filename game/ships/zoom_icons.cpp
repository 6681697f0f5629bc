// Small things in space drawn as icons whose size on screen stays the same at every zoom, from a
// chosen zoom outwards, and the range ring and tinted frame that the pod and missiles draw. Icons
// are skipped while the HUD is hidden.
#include "game/ships/ships.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/ui_scripts.h"

namespace game {

namespace zoom_icons_local {

bool HudShown() { return Value(On(oMenu, iv::HUD)).Int() > 0; }

void DrawIcon(const Value& sprite, const Value& angle, const Value& alpha) {
  Value scale = 1 / On(oCamera, iv::CurrentZoom);
  draw_sprite_ext(sprite, 0, Self(bv::x), Self(bv::y), scale, scale, angle, c_white, alpha);
}

}  // namespace zoom_icons_local

GAME_SCRIPT(DrawAsIconBelowZoom) {
  Value sprite = Arg(0), zoom = Arg(1), angle = Arg(2), always = Arg(3);
  if (!(always.Int() > 0) && On(oCamera, iv::CurrentZoom) >= zoom) return 0;
  if (!zoom_icons_local::HudShown() || !Truth(MenuModeIs("Game", "Inventory"))) return 0;
  draw_set_blend_mode(bm_add);
  zoom_icons_local::DrawIcon(sprite, angle, 0.8);
  draw_set_blend_mode(bm_normal);
  return 1;
}

GAME_SCRIPT(DrawAsIconAtViewSize) {
  Value sprite = Arg(0), viewSize = Arg(1), angle = Arg(2), always = Arg(3), additive = Arg(4);
  if (!(always.Int() > 0) && !(Self(bv::view_hview)[0] > viewSize)) return 0;
  if (!zoom_icons_local::HudShown()) return 0;
  if (Truth(additive)) draw_set_blend_mode(bm_add);
  zoom_icons_local::DrawIcon(sprite, angle, 0.7);
  if (Truth(additive)) draw_set_blend_mode(bm_normal);
  return 1;
}

// Opaque when zoomed far out, fading away towards the larger of the two zooms.
GAME_SCRIPT(DrawThermalTraceAtLowZoom) {
  Value fullZoom = Arg(0), fadeZoom = Arg(1);
  Value zoom = On(oCamera, iv::CurrentZoom);
  Value alpha = 1 - FractionalProgressBetween(zoom, fadeZoom, fullZoom);
  if (!(alpha > 0) || !zoom_icons_local::HudShown()) return {};
  Value scale = 1.2 * Self(iv::Scale) * fullZoom / zoom;
  draw_sprite_ext(sModuleTrace, 0, Self(bv::x), Self(bv::y), scale, scale, Self(bv::image_angle), c_white, alpha);
  return {};
}

GAME_SCRIPT(ZoomIndependentScale) { return Arg(0) / On(oCamera, iv::CurrentZoom); }

// The ring drawn in the sprite is 486 pixels across.
GAME_SCRIPT(DrawRangeCircleOn) {
  Value target = Arg(0), radius = Arg(1), colour = Arg(2), alpha = Arg(3);
  if (!Truth(On(oMenu, iv::HUD))) return {};
  Self(iv::CircleFactor) = radius * 2 / 486;
  draw_set_blend_mode(bm_add);
  draw_sprite_ext(sRangeRing, 0, On(target, bv::x), On(target, bv::y), Self(iv::CircleFactor), Self(iv::CircleFactor), 0,
                  colour, alpha);
  draw_set_blend_mode(bm_normal);
  return {};
}

GAME_SCRIPT(DrawSpriteFrameColoured) {
  draw_sprite_ext(Arg(0), Arg(2), Self(bv::x), Self(bv::y), Self(bv::image_xscale), Self(bv::image_yscale),
                  Self(bv::image_angle), Arg(1), 1);
  return {};
}

GAME_SCRIPT(SetSurfaceToParents) {
  Crash("SetSurfaceToParents appears to be unused");
  return {};
}

}  // namespace game
