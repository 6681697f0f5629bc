// Buttons placed at GUI pixels that report whether the cursor is over them; they test no click.
#include "game/ui/ui.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"

namespace game {
namespace {

// All four edges are outside.
Value CursorInside(const Value& left, const Value& top, const Value& right, const Value& bottom) {
  Value gx = On(oCursor, iv::GUIx), gy = On(oCursor, iv::GUIy);
  return gx > left && gx < right && gy > top && gy < bottom;
}

}  // namespace

// The left and top edges are outside, the right and bottom ones inside.
GAME_SCRIPT(AbsoluteButton) {
  Value x = Arg(0), y = Arg(1), text = Arg(2), colour = Arg(3), width = Arg(4), height = Arg(5);
  draw_set_halign(fa_center);
  draw_set_valign(fa_middle);
  draw_set_alpha(1);
  draw_set_colour(0);
  draw_set_font(fInventory);
  Value left = x - width / 2, top = y - height / 2;
  Value bottom = top + height, right = left + width;
  Value hovered = CursorWithinGUICoordinates(left, top, right, bottom);
  draw_set_alpha(0.5);
  draw_rectangle(left, top, right, bottom, false);
  draw_set_alpha(1);
  draw_rectangle(left, top, right, bottom, true);
  draw_set_colour(colour);
  draw_text_ext(x, y, text, -1, width);
  return hovered;
}

// Black at rest, white under the cursor; the text is always white. "Big Menu Button" centres
// the text in a much larger box.
GAME_SCRIPT(ButtonHovered) {
  Value text = Arg(0), x = Arg(1), y = Arg(2);
  Value style = ArgCount() > 3 ? Arg(3) : Value("");
  draw_set_valign(fa_middle);
  draw_set_halign(fa_left);
  draw_set_colour(0);
  Value w = string_width(text), h = string_height(text);
  Value left = x - 18, right = x + w + 18, top = y - 14 - h / 2, bottom = y + 14 + h / 2;
  if (style.IsString() && style == "Big Menu Button") {
    draw_set_halign(fa_center);
    left = x - 80 - w / 2;
    right = x + 80 + w / 2;
    top = y - 50 - h / 2;
    bottom = y + 50 + h / 2;
  }
  Value hovered = CursorInside(left, top, right, bottom);
  draw_set_alpha(1);
  draw_set_colour(hovered ? c_white : 0);
  draw_rectangle(left, top, right, bottom, false);
  draw_set_alpha(1);
  draw_set_colour(c_white);
  draw_text(x, y, text);
  return hovered;
}

// Faint at rest, opaque under the cursor; the caller's horizontal alignment stays.
GAME_SCRIPT(SimpleButtonHovered) {
  Value text = Arg(0), x = Arg(1), y = Arg(2);
  draw_set_valign(fa_middle);
  draw_set_colour(0);
  Value w = string_width(text), h = string_height(text);
  Value left = x - 8, right = x + w + 8, top = y - 4 - h / 2, bottom = y + 4 + h / 2;
  Value hovered = CursorInside(left, top, right, bottom);
  draw_set_alpha(hovered ? 1 : 0.4);
  draw_rectangle(left, top, right, bottom, false);
  draw_set_alpha(1);
  draw_set_colour(c_white);
  draw_text(x, y, text);
  return hovered;
}

}  // namespace game
