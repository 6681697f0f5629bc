// The alert bar: one captioned bar low in the middle of the screen warning of something running
// out. Requesters ask for it every step they want it; the highest priority of the step wins (the
// last of equal ones), and the drawing clears the request.
#include "game/ui/ui.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

namespace game {

namespace alert_bars_local {

constexpr double kBarHeight = 10;
constexpr double kCaptionGap = 5;
constexpr double kEmptyPartAlpha = 0.05;

}  // namespace alert_bars_local

GAME_SCRIPT(AlertBar) {
  Value priority = Arg(6);
  for (With w(oAlertBars); w.Next();) {
    if (!(priority >= Value(Self(iv::Priority)))) continue;
    Self(iv::Priority) = priority;
    Self(iv::Text) = Arg(0);
    Self(iv::Fraction) = Arg(1);
    Self(iv::Colour) = Arg(2);
    Self(iv::Threshold) = Arg(3);
    Self(iv::ThresholdColour) = Arg(4);
    Self(iv::Alpha) = Arg(5);
  }
  return {};
}

GAME_SCRIPT(DrawAlertBars) {
  using namespace alert_bars_local;
  if (Self(iv::Priority) > 0 && int64(On(oMenu, iv::HUD)) > 0) {
    draw_set_blend_mode(bm_add);
    Value left = 0.4 * Global(gv::ScreenWidth);
    Value width = 0.2 * Global(gv::ScreenWidth);
    Value right = left + width;
    Value bottom = 0.66 * Global(gv::ScreenHeight);
    Value top = bottom - kBarHeight;
    Value fillEnd = round(left + width * Self(iv::Fraction));
    draw_set_alpha(Self(iv::Alpha));
    draw_set_colour(Self(iv::Colour));
    draw_rectangle(left, top, fillEnd, bottom, false);
    draw_set_alpha(Self(iv::Alpha) * kEmptyPartAlpha);
    draw_rectangle(fillEnd + 1, top, right, bottom, false);
    draw_set_alpha(Self(iv::Alpha));
    draw_set_font(fAlertBar);
    draw_set_halign(fa_left);
    draw_set_valign(fa_bottom);
    draw_set_colour(c_white);
    draw_text(left, top - kCaptionGap, Self(iv::Text));
    draw_set_blend_mode(bm_normal);
  }
  Self(iv::Priority) = 0;
  return {};
}

// Nothing calls it: the bar has nothing to set up.
GAME_SCRIPT(AlertBarCreate) { return {}; }

GAME_EVENT(oAlertBars, Create, 0) {
  Self(iv::Priority) = 0;
  Self(iv::BleedPriority) = 100;
  Self(iv::HacksPriority) = 97;
  return {};
}

GAME_EVENT(oAlertBars, Draw, 64) {
  DrawAlertBars();
  return {};
}

}  // namespace game
