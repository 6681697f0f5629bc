// The capture countdown: while the player rides a ship flying to a station of another faction,
// the whole seconds until it arrives stand at the top centre of the screen. Once the ship's alarm
// is up the countdown turns urgent: an alarm border, and toward the end a red glow pulsing once a
// real second. A practice ship with its alarm up shows the border alone.
#include "game/ships/ships.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace capture_countdown_local {

constexpr double kPi = 3.141592653589793;
constexpr int kWhite = 16777215;
constexpr int kRed = 255;

}  // namespace capture_countdown_local

// The urgency swings with the pulse: up to a third with 20 seconds or more left, up to four thirds
// at 9 seconds or fewer. The event leaves the font, colour and alignment as it set them.
GAME_EVENT(oShip, Draw, 64) {
  using namespace capture_countdown_local;
  if (!(Value(On(oMenu, iv::HUD)).Int() > 0) || !Truth(InGameMode()) || PlayerParent() != Self(bv::id) ||
      Global(gv::TrailerMode) != 0)
    return {};
  Value w = Self(bv::view_wport)[0], h = Self(bv::view_hport)[0];
  Value alpha = 0;
  Value colour = Global(gv::WarningOrange);
  if (Self(iv::AlarmSecondsLeft) > -1 || Self(iv::TimeRemaining) > -1) {
    Value urgency = 0;
    Value seconds = Self(iv::TimeRemaining);
    if (Self(iv::AlarmSecondsLeft) > -1) {
      urgency = FractionalProgress(Self(iv::AlarmSecondsLeft), 20, 9, 1);
      Value pulse = (1 + sin(On(oTime, iv::RealSeconds) * 2 * kPi)) / 2;
      urgency = urgency * pulse + pulse / 3;
      alpha = 0.5 + urgency / 2;
      colour = merge_colour(Global(gv::WarningOrange), kRed, clamp(urgency + 0.1, 0, 1));
      seconds = Self(iv::AlarmSecondsLeft);
    }
    draw_set_font(fAlarmCountdown);
    draw_set_colour(colour);
    draw_set_halign(1);
    draw_set_valign(1);
    draw_text(w / 2, 120, floor(seconds));
    draw_set_font(fAlertBar);
    draw_set_colour(kWhite);
    draw_text(w / 2, 175, "SECONDS UNTIL CAPTURE");
    if (urgency > 0)
      draw_sprite_ext(sAlarmScreenGlow, 0, w / 2, h / 2, w / 512, h / 512, 0, Global(gv::WarningOrange), urgency * 0.5);
  } else if (Value(Self(iv::Practice)).Int() > 0 && Value(Self(iv::Alarm)).Int() > 0) {
    alpha = 0.5;
  }
  if (alpha > 0) {
    draw_sprite_ext(sAlarmBorderHorizontal, 0, 0, 25, w / 1700, w / 1700, 0, colour, alpha);
    draw_sprite_ext(sAlarmBorderHorizontal, 0, w, h - 25, w / 1700, w / 1700, 180, colour, alpha);
    draw_sprite_ext(sAlarmBorderVertical, 0, 25, 0, h / 1100, h / 1100, 0, colour, alpha);
    draw_sprite_ext(sAlarmBorderVertical, 0, w - 25, h, h / 1100, h / 1100, 180, colour, alpha);
  }
  return {};
}

}  // namespace game
