// Sprite sizing and drawing: a uniform scale and a radius that matches it, drawing an instance with
// its own image settings, a sprite stretched between two points, a white wash over the screen,
// fades over ranges of zoom, and whether shaders and on-board icons are to be drawn.
#include "game/world/world.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {

GAME_SCRIPT(SetScale) {
  Value scale = Arg(0);
  Self(bv::image_xscale) = scale;
  Self(bv::image_yscale) = scale;
  Self(iv::Scale) = scale;
  return {};
}

GAME_SCRIPT(SetScaleAndRadius) {
  SetScale(Arg(0));
  SetGenerousRadius();
  return {};
}

// With both scales at 1 the sprite's width is its own.
GAME_SCRIPT(SetScaleAndRadiusToFitWidth) {
  Self(bv::image_xscale) = 1;
  Self(bv::image_yscale) = 1;
  Self(iv::Scale) = Arg(0) / Self(bv::sprite_width);
  SetScaleAndRadius(Self(iv::Scale));
  return {};
}

// The full larger extent, not half of it.
GAME_SCRIPT(SetGenerousRadius) {
  Value sprite = Self(bv::sprite_index);
  Self(iv::Radius) = max(sprite_get_width(sprite) * Self(bv::image_xscale), sprite_get_height(sprite) * Self(bv::image_yscale));
  return {};
}

GAME_SCRIPT(GetRadius) {
  Self(iv::Radius) = (Self(bv::bbox_right) - Self(bv::bbox_left)) / 2;
  return {};
}

GAME_SCRIPT(SetSpriteSize) {
  Value sprite = Self(bv::sprite_index);
  Self(iv::SpriteSize) = max(sprite_get_width(sprite), sprite_get_height(sprite));
  return {};
}

GAME_SCRIPT(GetScaleToFitSpriteInto) {
  Value sprite = Arg(0);
  return Arg(1) / max(sprite_get_width(sprite), sprite_get_height(sprite));
}

GAME_SCRIPT(CenterSpritesOrigin) {
  Value sprite = Arg(0);
  sprite_set_offset(sprite, sprite_get_width(sprite) / 2, sprite_get_height(sprite) / 2);
  return {};
}

GAME_SCRIPT(LastFrameOfOurSprite) { return sprite_get_number(Self(bv::sprite_index)) - 1; }

// Below zoom z the object keeps the size on screen it has at z.
GAME_SCRIPT(DrawFullSizeAtZoomLessThan) {
  Value z = Arg(0);
  Value zoom = On(oCamera, iv::CurrentZoom);
  Value scale = zoom < z ? Self(iv::Scale) * z / zoom : Value(Self(iv::Scale));
  Self(bv::image_xscale) = scale;
  Self(bv::image_yscale) = scale;
  return {};
}

GAME_SCRIPT(DrawSpriteNormally) {
  draw_sprite_ext(Self(bv::sprite_index), Self(bv::image_index), Self(bv::x), Self(bv::y), Self(bv::image_xscale),
                  Self(bv::image_yscale), Self(bv::image_angle), Self(bv::image_blend), Self(bv::image_alpha));
  return {};
}

GAME_SCRIPT(DrawThisSpriteNormally) {
  draw_sprite_ext(Arg(0), Self(bv::image_index), Self(bv::x), Self(bv::y), Self(bv::image_xscale),
                  Self(bv::image_yscale), Self(bv::image_angle), Self(bv::image_blend), Self(bv::image_alpha));
  return {};
}

GAME_SCRIPT(DrawSpriteColoured) {
  draw_sprite_ext(Arg(0), Self(bv::image_index), Self(bv::x), Self(bv::y), Self(bv::image_xscale),
                  Self(bv::image_yscale), Self(bv::image_angle), Arg(1), Self(bv::image_alpha));
  return {};
}

// Frame 0 from (x1, y1), pointing at (x2, y2) and stretched along its x axis to reach it; length
// is the sprite's own length along that axis.
GAME_SCRIPT(DrawSpriteBetween) {
  Value sprite = Arg(0), x1 = Arg(1), y1 = Arg(2), x2 = Arg(3), y2 = Arg(4), length = Arg(5);
  Value xscale = point_distance(x1, y1, x2, y2) / length;
  Value yscale = Arg(6) ? xscale : Value(1);
  draw_sprite_ext(sprite, 0, x1, y1, xscale, yscale, point_direction(x1, y1, x2, y2), Arg(7), Arg(8));
  return {};
}

GAME_SCRIPT(DrawWhiteOut) {
  Value colour = ArgCount() > 1 ? Arg(1) : Value(c_white);
  draw_set_blend_mode(bm_add);
  draw_sprite_ext(sWhiteSprite, 0, 0, 0, Self(bv::view_wport)[0], Self(bv::view_hport)[0], 0, colour, Arg(0));
  draw_set_blend_mode(bm_normal);
  return {};
}

GAME_SCRIPT(ShaderIsSupported) { return shaders_are_supported() && shader_is_compiled(Arg(0)); }

GAME_SCRIPT(ShouldDrawOnBoardIcons) {
  return On(Arg(0), iv::ExteriorAlpha) == 0 && Self(bv::view_hview)[0] < 10000;
}

// 0 at or below a0 and at or above a3, rising from a0 to a1, 1 from a1 to a2, falling to a3.
GAME_SCRIPT(AlphaFadeRanges) {
  Value a0 = Arg(0), a1 = Arg(1), a2 = Arg(2), a3 = Arg(3);
  Value zoom = On(oCamera, iv::CurrentZoom);
  if (a1 <= zoom && zoom <= a2) return 1;
  Value alpha = 0;
  if (a0 < zoom && zoom < a1) alpha = FractionalProgress(zoom, a0, a1, true);
  if (a2 < zoom && zoom < a3) alpha = FractionalProgress(zoom, a3, a2, true);
  return alpha;
}

}  // namespace game
