// The icons of the inventory panel: an item fitted to a square with its count of uses or rounds, a
// useable thing fitted the same way, and the player's pod as its own skeleton, upright.
// A sprite without a size draws no icon, a gone pod nothing.
#include "game/ui/ui.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"

namespace game {

namespace {

// A count with at most one decimal, the tenths floored, and no trailing zero after a point: 2.35
// reads 2.3, 3 reads 3 and 30 keeps its zero.
Value CountInTenthsText(const Value& count) {
  Value text = string(floor(count * 10) / 10);
  while (string_char_at(text, string_length(text)) == "0" && string_pos(".", text) != 0 &&
         string_length(text) > 1)
    text = string_copy(text, 1, string_length(text) - 1);
  return text;
}

}  // namespace

// An item whose sprite has no size has nothing to fit: its icon is left out, its count is not.
GAME_SCRIPT(DrawInventoryItemsSprite) {
  Value item = Arg(0), x = Arg(1), y = Arg(2), size = Arg(3);
  Value showAmmo = ArgCount() > 4 ? Arg(4) : Value(1);
  Value centreX = x + size / 2;
  Value object = On(item, bv::object_index);
  if (object == oReplacementPod && On(item, bv::sprite_index) != sPlayerShip) {
    DrawPodIcon(item, size, centreX, y);
    return {};
  }
  Value spriteSize = On(item, iv::SpriteSize);
  if (object == oGrenadeLauncher) {
    DrawGrenade(item, centreX, y, size / sprite_get_width(sGrenadeLauncher), 0, 1);
  } else if (spriteSize > 0) {
    Value scale = size / spriteSize;
    if (object == oGrenade)
      DrawGrenade(item, centreX, y, scale, 0);
    else
      draw_sprite_ext(On(item, bv::sprite_index), On(item, bv::image_index), centreX, y, scale, scale, 0,
                      On(item, bv::image_blend), 1);
  }
  if (On(item, iv::Mysterious) != 0) return {};
  Value count = -1;
  if (On(item, iv::Capacity) != -1) count = On(item, iv::Uses);
  else if (On(item, iv::Type) == "Gun" && showAmmo.Int() > 0) count = On(item, iv::Ammo);
  if (count == -1) return {};
  if (On(item, iv::Rechargeable)) count = CountInTenthsText(count) + "/" + string(On(item, iv::Capacity));
  draw_set_alpha(1);
  draw_set_colour(c_white);
  draw_set_font(fInventoryItemCounts);
  draw_set_valign(fa_middle);
  draw_set_halign(fa_center);
  draw_text(centreX, y + size / 2, string(count));
  return {};
}

GAME_SCRIPT(DrawInteractiveSprite) {
  Value thing = Arg(0), size = Arg(1), x = Arg(2), y = Arg(3);
  if (On(thing, bv::object_index) == oPlayerShip) {
    DrawPodIcon(thing, size, x, y);
    return {};
  }
  // A thing the player uses without a picture of its own (the strategy map) draws none: drawing
  // the sprite it lacks was an error that stopped the panel.
  Value sprite = On(thing, bv::sprite_index);
  if (!sprite.IsNumber() || !sprite_exists(sprite)) return {};
  Value scale = size / max(sprite_get_width(sprite), sprite_get_height(sprite));
  draw_sprite_ext(sprite, On(thing, bv::image_index), x, y, scale, scale, 0, On(thing, bv::image_blend), 1);
  return {};
}

// A pod that is gone has no sprite to size the picture by, and draws nothing.
GAME_SCRIPT(DrawPodIcon) {
  Value pod = Arg(0), size = Arg(1), x = Arg(2), y = Arg(3);
  Value sprite = On(pod, bv::sprite_index);
  if (!sprite.IsNumber()) return {};
  Value side = max(sprite_get_width(sprite), sprite_get_height(sprite));
  if (!(side > 0)) return {};
  Value scale = size / side;
  for (With w(pod); w.Next();)
    draw_skeleton(Self(bv::sprite_index), skeleton_animation_get(), skeleton_skin_get(), Self(bv::image_index), x, y,
                  scale, scale, 0, Self(bv::image_blend), Self(bv::image_alpha));
  return {};
}

}  // namespace game
