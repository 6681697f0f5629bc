// A lethal wound: the body bleeds only while it drifts in space (the Floating state counts down
// and sheds drops); healing stops it and, outside practice and the special pod's autodoc, costs
// the character survival time for later wounds, never below 0.
#include "game/player/player.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace bleeding_local {

// The special pod "Zadadedi Derud", whose autodoc heals without lasting damage.
constexpr int kAngelPod = 3;
constexpr double kMessageSeconds = 7;
constexpr double kTipSeconds = 0.5;
constexpr double kDropSpeed = 120;
constexpr double kGetUpWithin = 0.5;

}  // namespace bleeding_local

GAME_SCRIPT(HealPlayerIfBleeding) {
  using namespace bleeding_local;
  Value autodoc = Arg(0);
  for (With w(Global(gv::Player)); w.Next();) {
    if (Self(iv::Bleeding)) {
      if (PlayerInPracticeMode()) {
        BlackBoxLog(Self(iv::Name) + " condition stabilised.");
        ShowUpdate("Condition stabilised, No lasting damage in simulation.", kMessageSeconds);
      } else if (Value(autodoc.Int()) > 0 && On(Global(gv::PlayerShip), iv::SpecialPodType) == kAngelPod) {
        BlackBoxLog(Self(iv::Name) + " healed by autodoc.");
        ShowUpdate("Condition stabilised, Zudoz Adizure Riviviv prevented lasting damage.", kMessageSeconds);
      } else {
        BlackBoxLog(Self(iv::Name) + (autodoc ? " condition stabilised by autodoc." : " condition stabilised."));
        Self(iv::BleedOutTime) = Self(iv::BleedOutTime) - Self(iv::BleedOutTimeReduction);
        Self(iv::BleedOutTime) = max(0, Self(iv::BleedOutTime));
        ShowUpdate("Condition stabilised.#Blood lost, survival time for future incidents is now " +
                       string(round(Self(iv::BleedOutTime))) + "s.",
                   kMessageSeconds);
      }
      Self(iv::SecondsUntilBleedOut) = Self(iv::BleedOutTime);
      Self(iv::Bleeding) = 0;
    }
    Value state = Self(iv::State);
    if (state.IsString() && state == "Unconscious") Self(iv::SecondsUntilGetUp) = min(kGetUpWithin, Self(iv::SecondsUntilGetUp));
  }
  return {};
}

// The drop leaves backwards from the body's motion, spread over 170 to 190 degrees from it.
GAME_SCRIPT(CreateBloodDrop) {
  Value drop = instance_create(Self(bv::x), Self(bv::y), oBloodDrop);
  Value spread = random(20);
  Value direction = Mod(point_direction(0, 0, Self(iv::xSpeed), Self(iv::ySpeed)) + 170 + spread, 360);
  On(drop, iv::xSpeed) = Self(iv::xSpeed) + lengthdir_x(bleeding_local::kDropSpeed, direction);
  On(drop, iv::ySpeed) = Self(iv::ySpeed) + lengthdir_y(bleeding_local::kDropSpeed, direction);
  return {};
}

GAME_SCRIPT(CanShowRescueTips) {
  using namespace bleeding_local;
  if (!(Value(Value(Self(iv::Bleeding)).Int()) >= 1) || Self(iv::Dead)) return {};
  Value text = "PASSING OUT IN " + string(ceil(Self(iv::SecondsUntilBleedOut)));
  if (Exists(Global(gv::PlayerShip)) && On(oCamera, iv::Object) != oPlayerShip) {
    if (InInventoryMenu()) ShowUpdate("Remote control your pod", kTipSeconds);
    else ShowUpdate("Pause!", kTipSeconds, On(oControls, iv::Inventory));
  }
  AlertBar(text, Self(iv::SecondsUntilBleedOut) / Self(iv::BleedOutTime), 255, -1, c_white, 0.7,
           On(oAlertBars, iv::BleedPriority));
  return {};
}

}  // namespace game
