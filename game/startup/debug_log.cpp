// DebugLog: one line of values on a named channel, shown on screen when the channel is watched
// and kept for the log file when the channel is white-listed; and oDebug, which keeps and draws
// the on-screen lines.
#include "game/startup/startup.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {

GAME_SCRIPT(DebugLog) {
  if (ArgCount() == 0) return {};
  Value caller = SelfId();
  Value channel = Arg(ArgCount() - 1);
  for (With w(oDebug); w.Next();) {
    Self(iv::DebugChannel) = "Workshop";
    bool show = (channel == Self(iv::DebugChannel) || channel == "All") &&
                (Self(iv::ThingToDebug) == caller || Self(iv::ThingToDebug) == oNoone || channel == "All");
    bool write = Global(gv::LogToDisk) > 0.5 && SetContains(Global(gv::LogWhiteList), channel);
    if (!show && !write) continue;
    Self(iv::DebugString) = "";
    for (int32_t i = 0; i + 1 < ArgCount(); ++i) Self(iv::DebugString) = Self(iv::DebugString) + string(Arg(i)) + " ";
    if (show) {
      if (Self(iv::DebugCount) > Self(iv::DebugCountMax)) Self(iv::DebugCount) = 0;
      if (Self(iv::DebugString) == Self(iv::DebugLastLine) && Self(iv::DebugCount) > 0) {
        Self(iv::DebugRepeatedLineCount) += 1;
        Self(iv::DebugText)[Self(iv::DebugCount) - 1] =
            Self(iv::DebugString) + " x" + string(Self(iv::DebugRepeatedLineCount) + 1);
      } else {
        Self(iv::DebugRepeatedLineCount) = 0;
        Self(iv::DebugText)[Self(iv::DebugCount)] = Self(iv::DebugString);
        Self(iv::DebugCount) += 1;
      }
      Self(iv::DebugLastLine) = Self(iv::DebugString);
    }
    if (write) LogFileLine(channel, Self(iv::DebugString));
  }
  return {};
}

GAME_SCRIPT(DebugLogInitialise) {
  Self(iv::DebugChannel) = "All";
  Self(iv::DebugCountMax) = 10000;
  Self(iv::DebugText)[10000] = "";
  Self(iv::DebugCount) = 0;
  Self(iv::DebugLastLine) = "";
  Self(iv::DebugRepeatedLineCount) = 0;
  Self(iv::DebugScroll) = 0;
  Self(iv::ThingToDebug) = oNoone;
  return {};
}

GAME_SCRIPT(SetOnlyMeAsThingToDebugOnChannel) {
  Value me = SelfId();
  if (On(oDebug, iv::DebugChannel) == Arg(0)) On(oDebug, iv::ThingToDebug) = me;
  return {};
}

GAME_EVENT(oDebug, Create, 0) {
  DebugLogInitialise();
  return {};
}

GAME_EVENT(oDebug, Draw, 64) {
  if (!(Global(gv::Debug) > 0.5)) return {};
  if (keyboard_check(vk_up)) Self(iv::DebugScroll) += 10;
  if (keyboard_check(vk_down)) Self(iv::DebugScroll) -= 10;
  draw_set_alpha(1);
  draw_set_colour(c_white);
  draw_set_font(fHelpText);
  draw_set_halign(fa_left);
  draw_set_valign(fa_top);
  Value bottom = Global(gv::GameHeight) - 250 + Self(iv::DebugScroll);
  for (Value i = 0; i < Self(iv::DebugCount) && i < Self(iv::DebugCountMax); i += 1) {
    Value y = bottom - 20 * i;
    if (y > 0 && y < Self(bv::view_yport)[0] + Self(bv::view_hport)[0])
      draw_text(20, y, Self(iv::DebugText)[Self(iv::DebugCount) - 1 - i]);
  }
  draw_set_halign(fa_right);
  draw_text(Global(gv::GameWidth) - 20, 60, On(oTime, iv::Log));
  return {};
}

}  // namespace game
