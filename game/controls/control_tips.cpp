// The control tips: requests for a control's row (made every step it is wanted), the restart of
// a group's or of every row's timers, and the list of rows drawn at the left edge of the GUI
// layer, each the icon of the control's binding and a short text, showing, fading and sliding
// in on real-time timers. A list too long to climb from the middle of a short window starts lower.
#include "game/controls/controls.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/startup/startup.h"
#include "game/generated/utilities_scripts.h"

namespace game {
namespace {

constexpr int kTipLineHeight = 30;
constexpr double kTipIconScale = 0.65;
// The list climbs from the middle of the screen; a list long enough to climb higher than this (on
// a window 600 high, seven rows or more) starts that much lower instead, so its top row stays
// clear of the pause menu's play time in the top left corner.
constexpr double kHighestRow = 110;

// Whether a control's row is drawn this frame, and so takes a line: asked for, not yet expired
// (or kept), and bound to something the list has an icon for. Reads only.
bool RowIsDrawn(const Value& i) {
  if (!(Self(iv::ControlApplies)[i] > 0.5)) return false;
  if (!(Self(iv::ControlShownForSeconds)[i] < Self(iv::SecondsToShowControlsFor) || Self(iv::ControlPersists)[i] > 0.5))
    return false;
  if (int64(Self(iv::GamepadMode)) > 0) return Self(iv::GamepadButton)[i] != -1;
  return Self(iv::GamepadMode) == 0 && (Self(iv::MouseButton)[i] != -1 || Self(iv::KeyboardButton)[i] != -1);
}

// How far above the first row the last one is drawn: a line a row after the first, and the gap
// between groups.
Value ListHeight() {
  Value height = 0, previousGroup = -1;
  for (Value i = 0; i < Self(iv::ControlCount); i += 1) {
    if (!RowIsDrawn(i)) continue;
    Value group = Self(iv::ControlGroupMembership)[i];
    if (previousGroup != -1) {
      height += kTipLineHeight;
      if (previousGroup != group) height += round(kTipLineHeight * kTipIconScale);
    }
    previousGroup = group;
  }
  return height;
}

}  // namespace

GAME_SCRIPT(DrawControlList) {
  Value mode = On(oMenu, iv::Mode);
  bool open = int64(On(oMenu, iv::HUD)) > 0 && (int64(Global(gv::ControlList)) > 0 || mode == "Menu") &&
              mode != "Inventory";
  if (!open) return {};
  draw_set_valign(fa_middle);
  draw_set_halign(fa_left);
  draw_set_colour(c_white);
  draw_set_font(fControlList);
  Value y = max(Value(Self(bv::view_hport)[0]) / 2 - kTipLineHeight, kHighestRow + ListHeight());
  Value previousGroup = -1;
  for (Value i = 0; i < Self(iv::ControlCount); i += 1) {
    Value group = Self(iv::ControlGroupMembership)[i];
    if (!(Self(iv::ControlApplies)[i] > 0.5)) {
      Self(iv::ControlShownForSeconds)[i] = -1;
      continue;
    }
    Self(iv::ControlApplies)[i] = 0;
    if (i == Self(iv::ZoomIn) && DebugLogWanted("TipProgress"))
      DebugLog("Seconds:", Self(iv::ControlShownForSeconds)[i], "TipProgress");
    bool visible = Self(iv::ControlShownForSeconds)[i] < Self(iv::SecondsToShowControlsFor) ||
                   Self(iv::ControlPersists)[i] > 0.5;
    if (!visible) continue;
    if (DebugLogWanted("ControlGroupShowTimes")) DebugLog("Control vis check passed", "ControlGroupShowTimes");
    Value secondsLeft = Self(iv::SecondsToShowControlsFor) - Self(iv::ControlShownForSeconds)[i];
    Value alpha = FractionalProgress(secondsLeft, 0, Self(iv::SecondsToFadeControls), true);
    if (Self(iv::ControlPersists)[i] > 0.5) alpha = 1;
    if (Self(iv::ControlSlidesIn)[i] > 0.5) {
      Value slide = clamp(Self(iv::ControlShownForSeconds)[i] / Value(Self(iv::SecondsToSlideControls)), 0, 1);
      if (slide < 1) alpha = slide;
      Self(iv::ControlTipX) =
          lerp(Self(iv::CenteredControlGroupX), Self(iv::NormalControlGroupX), SpeedRampsDownLinearly(slide));
    } else {
      Self(iv::ControlTipX) = Self(iv::NormalControlGroupX);
    }
    bool gamepad = int64(Self(iv::GamepadMode)) > 0;
    if (gamepad && Self(iv::GamepadButton)[i] != -1) {
      Self(iv::ControlSprite) = sXboxControls;
      Self(iv::ControlImageIndex) = GetXboxIconIndex(Self(iv::GamepadButton)[i]);
    } else if (Self(iv::GamepadMode) == 0 && Self(iv::MouseButton)[i] != -1) {
      Self(iv::ControlSprite) = sMouseControls;
      Self(iv::ControlImageIndex) = GetMouseIconIndex(Self(iv::MouseButton)[i]);
    } else if (Self(iv::GamepadMode) == 0 && Self(iv::KeyboardButton)[i] != -1) {
      Self(iv::ControlSprite) = sKeyControls;
      Self(iv::ControlImageIndex) = GetKeyIconIndex(Self(iv::KeyboardButton)[i]);
    } else {
      continue;
    }
    if (previousGroup != -1 && previousGroup != group) y -= round(kTipLineHeight * kTipIconScale);
    draw_sprite_ext(Self(iv::ControlSprite), Self(iv::ControlImageIndex), Self(iv::ControlTipX), y, kTipIconScale,
                    kTipIconScale, 0, c_white, alpha);
    Self(iv::ControlTipX) += 20;
    if (Self(iv::ControlTipText)[i] == "") Self(iv::ControlTipText)[i] = Self(iv::ControlNames)[i];
    draw_set_alpha(alpha);
    draw_text(Self(iv::ControlTipX), y, Self(iv::ControlTipText)[i]);
    y -= kTipLineHeight;
    previousGroup = group;
    Self(iv::ControlShownForSeconds)[i] += RealSecondsPassed();
    if (i == Self(iv::ZoomIn) && DebugLogWanted("TipProgress")) DebugLog("Got to timer increasing bit", "TipProgress");
  }
  for (Value g = 0; g < Self(iv::ControlGroupCount); g += 1) {
    if (DebugLogWanted("ControlGroupShowTimes")) DebugLog(Self(iv::ControlGroupShownTime)[g], "ControlGroupShowTimes");
    Self(iv::ControlGroupShownTime)[g] += RealSecondsPassed();
    if (Self(iv::ControlGroupX)[g] > Self(iv::NormalControlGroupX)) {
      Value slide = clamp(Self(iv::ControlGroupShownTime)[g] / Value(Self(iv::SecondsToSlideControls)), 0, 1);
      Self(iv::ControlGroupX)[g] =
          lerp(Self(iv::CenteredControlGroupX), Self(iv::NormalControlGroupX), SpeedRampsDownLinearly(slide));
    }
  }
  return {};
}

GAME_SCRIPT(ShowControlTip) {
  Value control = Arg(0);
  int32_t given = ArgCount();
  Value newTip = Arg(1), persists = Arg(2), slidesIn = Arg(3);
  for (With w(oControls); w.Next();) {
    if (!IsControlIndex(control)) continue;
    Value isNew = 0;
    if (Self(iv::ControlShownForSeconds)[control] == -1) {
      isNew = 1;
      if (control == Self(iv::ZoomIn) && DebugLogWanted("TipProgress"))
        DebugLog("New because ControlShownForSeconds[ThisControlIndex] == -1", isNew, "TipProgress");
    }
    Self(iv::ControlApplies)[control] = 1;
    if (given > 1) {
      if (newTip != Self(iv::ControlTipText)[control] && newTip != "") {
        isNew = 1;
        if (control == Self(iv::ZoomIn) && DebugLogWanted("TipProgress"))
          DebugLog("New because NewTip != ControlTipText[ThisControlIndex]", isNew, "TipProgress");
      }
      Self(iv::ControlTipText)[control] = newTip;
    } else {
      Self(iv::ControlTipText)[control] = "";
    }
    Self(iv::ControlSlidesIn)[control] = 0;
    if (given > 2) {
      Self(iv::ControlPersists)[control] = persists;
      if (DebugLogWanted("TipProgress")) DebugLog("Control persisting:", persists, "TipProgress");
    }
    if (given > 3) Self(iv::ControlSlidesIn)[control] = slidesIn;
    if (isNew > 0.5) Self(iv::ControlShownForSeconds)[control] = 0;
  }
  return {};
}

// A group number outside the organised groups changes nothing.
GAME_SCRIPT(ShowControlGroup) {
  Value group = Arg(0);
  for (With w(oControls); w.Next();) {
    if (!group.IsNumber() || group < 0 || !(group < Self(iv::ControlGroupCount))) continue;
    if (Self(iv::ControlGroupShownTime)[group] > Self(iv::SecondsToShowControlsFor))
      Self(iv::ControlGroupX)[group] = Self(iv::CenteredControlGroupX);
    Self(iv::ControlGroupShownTime)[group] = 0;
  }
  return {};
}

GAME_SCRIPT(ShowControlList) {
  for (With w(oControls); w.Next();)
    for (Value i = 0; i < Self(iv::ControlCount); i += 1) {
      Self(iv::ControlShownForSeconds)[i] = 0;
      Self(iv::ControlSlidesIn)[i] = 0;
    }
  return {};
}

}  // namespace game
