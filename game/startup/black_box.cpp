// The black box: the player-facing event log kept by oBlackBox, and the short-lived messages
// that slide from where something happened into a list at the bottom left of the screen.
#include "game/startup/startup.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// The time stamp of a black-box entry: hours, minutes and seconds, two digits each.
static Value ClockStamp() {
  return AddLeadingZeroesUpTo(Self(bv::current_hour), 2) + ":" + AddLeadingZeroesUpTo(Self(bv::current_minute), 2) +
         ":" + AddLeadingZeroesUpTo(Self(bv::current_second), 2);
}

// The entry count and the text array have to be in place before the closing BlackBoxLog call,
// which writes to this same instance: with the count at 0, the activation message replaces the
// empty text in entry 0.
GAME_SCRIPT(BlackBoxCreate) {
  Self(iv::BlackBoxCount) = 0;
  Self(iv::BlackBoxText)[0] = "";
  Self(iv::ShowFullLog) = false;
  Self(iv::ShowLogCount) = 0;
  Self(iv::StandardShowTime) = 4;
  BlackBoxLog("Black Box activated, now logging.");
  return {};
}

// Appends one stamped line to the full log; when no oBlackBox instance exists the loop body never
// runs and the text is dropped.
GAME_SCRIPT(BlackBoxLog) {
  Value text = Arg(0);
  for (With w(oBlackBox); w.Next();) {
    Self(iv::BlackBoxText)[Self(iv::BlackBoxCount)] = ClockStamp() + " " + text;
    Self(iv::BlackBoxCount) += 1;
  }
  return {};
}

// Queues a short-lived message with its starting point. An x of -1 means it has no place of origin
// and will start directly in the list.
GAME_SCRIPT(ShowLog) {
  Value text = Arg(0), x = Arg(1), y = Arg(2);
  for (With w(oBlackBox); w.Next();) {
    Value n = Self(iv::ShowLogCount);
    Self(iv::ShowLogText)[n] = text;
    Self(iv::ShowLogTime)[n] = Self(iv::StandardShowTime);
    DebugLog("x", Self(bv::x), "y", Self(bv::y), "ShowLog");
    // SetGUIxGUIy takes no arguments and leaves its result in this instance's GUIx and GUIy, so
    // the box itself is moved to the event first.
    Self(bv::x) = x;
    Self(bv::y) = y;
    if (Self(bv::x) == -1) {
      Self(iv::ShowLogX)[n] = -1;
      Self(iv::ShowLogY)[n] = Self(bv::y);
    } else {
      SetGUIxGUIy();
      DebugLog("GUIx", Self(iv::GUIx), "GUIy", Self(iv::GUIy), "ShowLog");
      Self(iv::ShowLogX)[n] = Self(iv::GUIx);
      Self(iv::ShowLogY)[n] = Self(iv::GUIy);
    }
    Self(iv::ShowLogCount) += 1;
  }
  return {};
}

GAME_SCRIPT(BlackBoxDraw) {
  if (On(oMenu, iv::HUD) > 0.5) {
    draw_set_colour(c_white);
    draw_set_font(fHelpText);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_alpha(0.5);
    Value column = Global(gv::Debug) > 0.5 ? 500 : 20;
    if (Self(iv::ShowFullLog) > 0.5) {
      // The newest entry is lowest and older ones climb by 20 until the top: a port 200 high shows
      // eight, at rows 150 down to 10.
      Value row = Self(bv::view_hport)[0] - 50;
      for (Value i = 1; i <= Self(iv::BlackBoxCount) && row > 0; i += 1) {
        draw_text(column, row, Self(iv::BlackBoxText)[Self(iv::BlackBoxCount) - i]);
        row -= 20;
      }
    } else {
      Value row = Self(bv::view_hport)[0] - 100;
      for (Value i = 1; i <= Self(iv::ShowLogCount) && row > 0; i += 1) {
        Value k = Self(iv::ShowLogCount) - i;
        if (Self(iv::ShowLogTime)[k] > 0) {
          // The slide is timed over the first quarter second: with 3.9 of the 4 seconds left, a
          // message is 0.1 seconds into it.
          Value progress = FractionalProgress(Self(iv::StandardShowTime) - Self(iv::ShowLogTime)[k], 0, 0.25, true);
          if (Self(iv::ShowLogX)[k] == -1) {
            Self(iv::ShowLogX)[k] = column;
            Self(iv::ShowLogY)[k] = row;
          }
          // Opaque until the last second, then alpha equals the time left, so 0.4 seconds gives
          // 0.4.
          draw_set_alpha(min(1, Self(iv::ShowLogTime)[k]));
          draw_text(lerp(Self(iv::ShowLogX)[k], column, progress), lerp(Self(iv::ShowLogY)[k], row, progress),
                    Self(iv::ShowLogText)[k]);
          // Time runs down only when a message is drawn, so messages wait while the HUD is hidden
          // or the full log is up.
          Self(iv::ShowLogTime)[k] -= RealSecondsPassed();
        }
        // Outside the test above, so an expired message still keeps its row.
        row -= 20;
      }
    }
  }
  // Cleared after every draw, so the full log stays up only while something sets the flag again
  // each frame.
  Self(iv::ShowFullLog) = false;
  return {};
}

GAME_EVENT(oBlackBox, Create, 0) {
  BlackBoxCreate();
  return {};
}

// Draw event 64 is GameMaker's Draw GUI event, which is why ShowLog stores GUI coordinates.
GAME_EVENT(oBlackBox, Draw, 64) {
  BlackBoxDraw();
  return {};
}

}  // namespace game
