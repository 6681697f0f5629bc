// Text on black boxes sized to it, so it reads over anything; context tips under a point; control
// prompts with their key's icon.
#include "game/ui/ui.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// Returns the box's height, so callers can stack boxes.
GAME_SCRIPT(DrawTextInABox) {
  Value x = Arg(0), y = Arg(1), text = Arg(2), colour = Arg(3), wrap = Arg(4);
  Value centred = ArgCount() > 5 ? Arg(5) : Value(0);
  Value fixedWidth = ArgCount() > 6 ? Arg(6) : Value(0);
  Value valign = ArgCount() > 7 ? Arg(7) : Value(0);
  Value padding = ArgCount() > 8 ? Arg(8) : Value(15);
  draw_set_halign(centred ? fa_center : fa_left);
  draw_set_valign(int64(valign));
  draw_set_alpha(1);
  draw_set_colour(0);
  draw_set_font(fInventory);
  Value w = fixedWidth ? wrap : string_width_ext(text, -1, wrap);
  Value h = string_height_ext(text, -1, wrap);
  Value left = x - padding;
  if (centred) left -= w / 2;
  Value top = y - padding;
  if (valign == 1) top -= h / 2;
  Value boxHeight = h + 2 * padding;
  draw_rectangle(left, top, left + w + 2 * padding, top + boxHeight, false);
  CoverGui(left, top, left + w + 2 * padding, top + boxHeight);
  draw_set_colour(colour);
  draw_text_ext(x, y, text, -1, wrap);
  return boxHeight;
}

GAME_SCRIPT(DrawTutorialText) {
  Value x = Arg(0), y = Arg(1), text = Arg(2), colour = Arg(3), wrap = Arg(4);
  Value centred = ArgCount() > 5 ? Arg(5) : Value(1);
  Value fixedWidth = ArgCount() > 6 ? Arg(6) : Value(0);
  draw_set_halign(centred ? fa_center : fa_left);
  draw_set_valign(fa_top);
  draw_set_alpha(1);
  draw_set_colour(0);
  draw_set_font(fInventory);
  Value w = fixedWidth ? wrap : string_width_ext(text, -1, wrap);
  Value h = string_height_ext(text, -1, wrap);
  Value left = x - 7;
  if (centred) left -= w / 2;
  draw_rectangle(left - 2, y - 7, left + w + 14, y + h + 7, false);
  draw_set_colour(colour);
  draw_text_ext(x, y, text, -1, wrap);
  return w;
}

// For a one-line text the caller draws centred at (x, y), top-aligned, in its own font.
GAME_SCRIPT(DrawABlackBoxAround) {
  Value x = Arg(0), y = Arg(1), text = Arg(2), padding = Arg(3);
  Value halfWidth = (string_width(text) + 10) / 2;
  Value h = string_height(text);
  draw_set_colour(0);
  draw_rectangle(x - halfWidth - (padding - 3), y - padding, x + halfWidth + (padding - 3), y + h + padding, false);
  return y + h + padding;
}

// Hangs 10 pixels below the point, in the colour of the thing it describes.
Value PromptLeftInside(const Value& left, const Value& width) {
  return max(0, min(left, Value(Self(bv::view_wport)[0]) - width));
}

// Centred under the point where the window leaves room; against the edge a point near it is by.
GAME_SCRIPT(DrawContextTip) {
  Value text = Arg(0), x = Arg(1), y = Arg(2), owner = Arg(3), alpha = Arg(4);
  if (text.IsString() && text == "") return {};
  draw_set_halign(fa_left);
  draw_set_valign(fa_middle);
  draw_set_font(fCursorTips);
  const double margin = 10;
  Value w = string_width(text) + 2 * margin, h = string_height(text) + margin;
  Value left = PromptLeftInside(x - w / 2, w), top = y + 10;
  draw_set_colour(0);
  draw_set_alpha(alpha * 0.8);
  draw_rectangle(left, top, left + w, top + h, false);
  draw_set_colour(On(owner, iv::TextColour));
  draw_set_alpha(alpha);
  draw_text(round(left + margin), round(top + h / 2), text);
  return {};
}

GAME_SCRIPT(DrawCursorTip) {
  Value handle = On(oCursor, iv::CursorObject);
  if (!Exists(handle) || Global(gv::TrailerMode)) return {};
  for (With w(handle); w.Next();) {
    SetGUIxGUIy();
    DrawContextTip(Self(iv::Tip), Self(iv::GUIx), Self(iv::GUIy), Self(iv::MyObject), 1);
  }
  return {};
}

// The icon of the control's binding, then the label, on one black box; 0 and nothing drawn while
// the HUD is hidden.
GAME_SCRIPT(DrawControlTip) {
  Value control = Arg(0), label = Arg(1), x = Arg(2), y = Arg(3), colour = Arg(4);
  Value centred = ArgCount() > 5 ? Arg(5) : Value(1);
  if (!(On(oMenu, iv::HUD) > 0.5)) return 0;
  const double scale = 0.65, icon = 50 * scale, gap = 5, rightPadding = 15;
  draw_set_font(fInventory);
  draw_set_halign(fa_left);
  draw_set_valign(fa_middle);
  Value tw = string_width(label), th = string_height(label);
  Value w = gap + icon + gap + tw + rightPadding;
  Value h = max(icon, th) + 2 * gap;
  Value left = centred ? x - w / 2 : x;
  Value top = y - h / 2;
  draw_set_colour(0);
  draw_set_alpha(1);
  draw_rectangle(left, top, left + w, top + h, false);
  DrawControlSpriteFor(control, left + gap + icon / 2, y, scale, 1, c_white);
  draw_set_colour(colour);
  draw_text(left + gap + icon + gap, y, label);
  return h;
}

}  // namespace game
