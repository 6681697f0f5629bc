// The tip on show: each step the tips controller decides whether tips show at all, re-chooses
// when due, and slides the box in from below the screen (or, for a tip just learned, lets the old
// text leave in green). The box stands at the bottom middle, or under one instance of the kind
// of thing the tip is about, with an arrow pointing up at it.
// The tip is frozen while tips are hidden; the throwing-mode help box DrawTipsBox and the change's
// sound mark TipChangeSound are called by nothing in play.
#include "game/ui/ui.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace tip_step_local {

constexpr double kLearned = 100;
constexpr double kWhite = 16777215;
constexpr double kBottomOffset = 100;
constexpr double kLearnedChimePriority = 4;

}  // namespace tip_step_local

// As oTips: only the instance nearest the camera is tested, so a farther one on screen does not count.
GAME_SCRIPT(NearestTipObjectOnScreen) {
  Value nearest = NearestInstance(On(oCamera, bv::x), On(oCamera, bv::y), Self(iv::TipObject)[Arg(0)], oNoone);
  if (Exists(nearest) && IsOnScreen(nearest)) return nearest;
  return oNoone;
}

// As oTips: places the box for the current tip; asks for another choice when the tip is about a
// kind of thing none of which can be pointed at.
GAME_SCRIPT(LookForObjectToAnnotate) {
  using namespace tip_step_local;
  Value current = Self(iv::CurrentTipIndex);
  Value kind = Self(iv::TipObject)[current];
  if (kind == oNoone) {
    Self(bv::x) = Value(Self(bv::view_wport)[0]) / 2;
    Self(bv::y) = Value(Self(bv::view_hport)[0]) - kBottomOffset;
    Self(iv::ObjectToAnnotate) = oNoone;
    return {};
  }
  Value target = Self(iv::ObjectToAnnotate);
  bool keep = Exists(target) && On(target, bv::object_index) == kind && IsOnScreen(target);
  if (!keep) {
    if (current == Self(iv::GuardTipIndex)) {
      // Only a patrolling guard is worth pointing at; a later one wins only when strictly nearer.
      Value cx = On(oCamera, bv::x), cy = On(oCamera, bv::y);
      Value best = oNoone, bestDistance = 0;
      for (With w(oEnemy); w.Next();) {
        if (Self(iv::State) != "Patrolling") continue;
        Value d = point_distance(Self(bv::x), Self(bv::y), cx, cy);
        if (best == oNoone || d < bestDistance) {
          best = SelfId();
          bestDistance = d;
        }
      }
      Self(iv::ObjectToAnnotate) = Exists(best) && IsOnScreen(best) ? best : Value(oNoone);
    } else {
      Self(iv::ObjectToAnnotate) = NearestTipObjectOnScreen(current);
    }
  }
  target = Self(iv::ObjectToAnnotate);
  if (Exists(target)) {
    for (With w(target); w.Next();) SetGUIxGUIy();
    Self(bv::x) = On(target, iv::GUIx);
    Self(bv::y) = On(target, iv::GUIy) + Self(iv::ArrowHeight) + Self(iv::BoxMargin) + Self(iv::BoxMargin) + 1;
    if (On(target, bv::object_index) == oPlayer) On(oMenu, iv::UsePrompts) = 0;
  } else {
    ChooseBestTip(0);
  }
  return {};
}

// As oTips. While tips are not on show no timer moves, so a sliding tip resumes where it stopped.
GAME_SCRIPT(TipStep) {
  using namespace tip_step_local;
  Value hud = On(oMenu, iv::HUD), mode = On(oMenu, iv::Mode), update = On(oMenu, iv::UpdateText),
        enabled = On(oMenu, iv::TipsEnabled);
  bool onShow = hud != 0 && (mode == "Game" || mode == "Character Select") && update == "" && enabled != 0;
  if (!onShow) {
    Self(bv::visible) = false;
    DebugLog("current tip", Self(iv::CurrentTipIndex), "TipIndexes");
    DebugLog("oMenu.HUD", hud, "oMenu.Mode", mode, "oMenu.UpdateText", update, "oMenu.TipsEnabled", enabled,
             "TipIndexes");
    return {};
  }
  Self(bv::visible) = true;
  SetTipsEnabledStatus();
  Value seconds = RealSecondsPassed();
  Self(iv::SecondsSinceTipChange) += seconds;
  Self(iv::SecondsSinceTipCheck) += seconds;
  Self(iv::SecondsPlayed) += seconds;

  // Between checks an enabled, unlearned tip stays without a new choice.
  Value current = Self(iv::CurrentTipIndex);
  if (Self(iv::SecondsSinceTipChange) > Self(iv::SecondsUntilForceChange)) {
    ChooseBestTip(1);
  } else if (Self(iv::TipEnabled)[current] != 0 && Self(iv::SecondsSinceTipCheck) < Self(iv::SecondsBetweenTipChecks)) {
    if (current != Self(iv::NoTipIndex) && !(Self(iv::TipProgress)[current] < kLearned)) {
      ChooseBestTip(0);
      Self(iv::SecondsSinceTipChange) = 0;  // the learned text leaves before the next arrives
      audio_play_sound(aCrosslinkUnderwater, kLearnedChimePriority, false);
    }
  } else {
    ChooseBestTip(0);
  }

  Self(iv::TextColour) = kWhite;
  Self(iv::DrawArrow) = 0;
  Self(iv::Tip) = Self(iv::TipText)[Self(iv::CurrentTipIndex)];
  Value since = Self(iv::SecondsSinceTipChange), fadeOut = Self(iv::SecondsToFadeOut);
  if (since < fadeOut) {
    Self(iv::Tip) = Self(iv::OldTip);
    Self(iv::TipArrivalProgress) = 1 - since / fadeOut;
    Self(iv::TextColour) = make_colour_rgb(150, 220, 140);
  } else {
    LookForObjectToAnnotate();
    since = Self(iv::SecondsSinceTipChange);
    if (since < fadeOut + Self(iv::SecondsToFadeIn)) {
      Self(iv::TipArrivalProgress) = (since - fadeOut) / Self(iv::SecondsToFadeIn);
    } else {
      Self(iv::TipArrivalProgress) = 1;
      if (Exists(Self(iv::ObjectToAnnotate))) Self(iv::DrawArrow) = 1;
    }
    if (Self(iv::CurrentTipIndex) == Self(iv::NoTipIndex)) return {};
  }
  DebugLog("current tip", Self(iv::CurrentTipIndex), "TipIndexes");
  DebugLog("TipEnabled[AutopilotTipIndex] ", Self(iv::TipEnabled)[Self(iv::AutopilotTipIndex)], "TipIndexes");
  // The step runs outside drawing, so it sets the font the box is drawn in before measuring.
  draw_set_font(fHelpText);
  Value hiddenY = Value(Self(bv::view_hport)[0]) + 2 * string_height(Self(iv::Tip));
  Self(iv::DrawY) = lerp(hiddenY, Self(bv::y), SpeedRampsDownLinearly(Self(iv::TipArrivalProgress)));
  DebugLog(Self(bv::y), "TipArrivalProgress");
  return {};
}

// As oTips, on the GUI layer.
GAME_SCRIPT(DrawTip) {
  if (!(Self(iv::TipCount) > 0)) return {};
  Value x = Self(bv::x), y = Self(iv::DrawY);
  if (Self(iv::DrawArrow) > 0.5) draw_sprite(sUpArrow15, 0, x, y - Self(iv::BoxMargin));
  draw_set_valign(fa_top);
  draw_set_font(fHelpText);
  draw_set_halign(fa_center);
  draw_set_alpha(1);
  if (Self(iv::Tip) != "") DrawABlackBoxAround(x, y, Self(iv::Tip), Self(iv::BoxMargin));
  draw_set_colour(Self(iv::TextColour));
  draw_text(x, y, Self(iv::Tip));
  return {};
}

GAME_EVENT(oTips, Step, 0) {
  TipStep();
  return {};
}

GAME_EVENT(oTips, Draw, 64) {
  DrawTip();
  return {};
}

// A help box about throwing mode, at the right of the screen and centred down it; nothing in
// play draws it.
GAME_SCRIPT(DrawTipsBox) {
  constexpr double kWidth = 300, kMargin = 10, kRightGap = 30;
  draw_set_alpha(1);
  draw_set_colour(0);
  draw_set_font(fInventory);
  draw_set_valign(fa_top);
  draw_set_halign(fa_left);
  Value text = "Press T to enter throwing mode. It pauses the game and lets you throw what's in your primary or "
               "secondary slot.";
  Value right = Value(Self(bv::view_wport)[0]) - kRightGap;
  Value left = right - kWidth;
  Value boxHeight = string_height_ext(text, -1, kWidth - 2 * kMargin) + 2 * kMargin;
  Value top = (Value(Self(bv::view_hport)[0]) - boxHeight) / 2;
  draw_rectangle(left, top, right, top + boxHeight, false);
  draw_set_colour(c_white);
  draw_text_ext(left + kMargin, top + kMargin, text, -1, kWidth - 2 * kMargin);
  return {};
}

// Marks the change's sound as played without playing one; nothing in play calls it.
GAME_SCRIPT(TipChangeSound) {
  if (Self(iv::SoundPlayed) == 0) Self(iv::SoundPlayed) = 1;
  return {};
}

}  // namespace game
