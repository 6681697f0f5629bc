// How far something has got: a ring around a point in the room, a text box with thin bars on its
// edges, and the galaxy's liberation bar.
#include "game/ui/ui.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"

namespace game {

GAME_SCRIPT(DrawProgressRing) {
  draw_set_blend_mode(bm_add);
  draw_sprite_ext(sProgressRing, round((sprite_get_number(sProgressRing) - 1) * Arg(2)), Arg(0), Arg(1), 1, 1,
                  90 - Value(Self(bv::view_angle)[0]), c_white, 0.5);
  draw_set_blend_mode(bm_normal);
  return {};
}

// The upper bar is green along the top edge, the lower one red along the bottom; a fraction of 1
// spans the box with its margins.
GAME_SCRIPT(DrawProblemProgress) {
  Value x = Arg(0), y = Arg(1), text = Arg(2), colour = Arg(3), width = Arg(4), lower = Arg(5), upper = Arg(6);
  draw_set_halign(fa_left);
  draw_set_valign(fa_top);
  draw_set_alpha(1);
  draw_set_colour(0);
  draw_set_font(fInventory);
  Value textWidth = string_width_ext(text, -1, width), textHeight = string_height_ext(text, -1, width);
  Value left = x - 15, boxWidth = textWidth + 30, top = y - 15, bottom = y + textHeight + 15;
  draw_rectangle(left, top, left + boxWidth, bottom, false);
  if (upper > 0) {
    draw_set_colour(Global(gv::AppealingGreen));
    draw_rectangle(left, top, left + boxWidth * upper, top + 5, false);
  }
  if (lower > 0) {
    draw_set_colour(255);
    draw_rectangle(left, bottom - 5, left + boxWidth * lower, bottom, false);
  }
  draw_set_colour(colour);
  draw_text_ext(x, y, text, -1, width);
  return textWidth;
}

// The progress and the extra segment are capped at the right end only; the log shows the fill's
// end before the cap.
GAME_SCRIPT(DrawLiberationProgressBar) {
  Value left = Arg(0), right = Arg(1), y = Arg(2);
  Value extra = ArgCount() > 3 ? Arg(3) : Value(0);
  Value bottom = y + 2;
  Value progress = On(oGalaxy, iv::LiberationProgress);
  Value fillX = lerp(left, right, progress);
  DebugLog("BarLeft", left, "BarRight", right, "oGalaxy.LiberationProgress", progress, "ProgressBarX", fillX,
           "LiberationBar");
  Value extraX = lerp(left, right, progress + extra);
  fillX = min(fillX, right);
  extraX = min(extraX, right);
  draw_set_alpha(1);
  draw_set_colour(0);
  draw_rectangle(left, y, right, bottom, false);
  if (progress > 0) {
    draw_set_colour(Global(gv::LiberationColour));
    draw_rectangle(left, y, fillX, bottom, false);
  }
  if (extra > 0) {
    draw_set_colour(c_white);
    draw_rectangle(fillX, y, extraX, bottom, false);
  }
  return {};
}

}  // namespace game
