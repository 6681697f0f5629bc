// The status message request, and the use handles' own events: their square in the world and
// their prompt on the GUI layer, both fading with the use prompts' countdown.
#include "game/ui/ui.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// Only records the request; the menu's GUI event draws and times it. The same text again only
// restarts its time; a new text also replays its entrance.
GAME_SCRIPT(ShowUpdate) {
  Value text = Arg(0), seconds = Arg(1);
  Value control = ArgCount() > 2 ? Arg(2) : Value(-1);
  for (With w(oMenu); w.Next();) {
    Self(iv::SecondsToShowUpdateFor) = seconds;
    Self(iv::UpdateTextControl) = control;
    if (Self(iv::UpdateText) != text) {
      Self(iv::UpdateText) = text;
      Self(iv::SecondsSinceUpdateAppeared) = 0;
    }
  }
  return {};
}

GAME_EVENT(oUseHandle, Create, 0) {
  Self(iv::Tip) = "";
  Self(iv::Highlight) = 0;
  return {};
}

// Upright on screen while the view turns; a highlight lasts one draw.
GAME_EVENT(oUseHandle, Draw, 0) {
  Self(bv::image_angle) = -Value(Self(bv::view_angle)[0]);
  Self(bv::image_alpha) = Self(iv::Highlight) ? Value(1) : clamp(On(oMenu, iv::UseHandleTipSeconds), 0, 1);
  Self(iv::Highlight) = 0;
  draw_self();
  return {};
}

GAME_EVENT(oUseHandle, Draw, 64) {
  if (!(On(oMenu, iv::UseHandleTipSeconds) > 0)) return {};
  SetGUIxGUIy();
  if (Value(Self(iv::Tip)).IsString() && Self(iv::Tip) == "") Self(iv::Tip) = Self(iv::InteriorTip);
  DrawContextTip(Self(iv::Tip), Self(iv::GUIx), Self(iv::GUIy), Self(iv::MyObject),
                 clamp(On(oMenu, iv::UseHandleTipSeconds), 0, 1));
  return {};
}

}  // namespace game
