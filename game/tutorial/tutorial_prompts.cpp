// What the tutorial shows over the game each frame, drawn from what the director left in the
// controller: the step's tips with the icon of the control to press, sliding in from the window's
// right edge when a step begins; labels on the things the step is about, sliding up from its bottom
// edge beside them; the logo; the tutorial character's
// dialogue box. Nothing persists between frames.
#include "game/tutorial/tutorial.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/dialog_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace tutorial_prompts_local {

// A prompt's way in, one rule for the tips and the labels: it starts at the window's edge it comes
// from and goes to its place as the slide runs out, the share still to go of the way between; a place
// at or past that edge has nothing to slide. The tips come from the right edge; the labels, which hang
// under their things, from the bottom edge (not a window's width beyond either, which left a label
// off the window for most of the slide while its tip was already in).
Value SlideFromEdge(const Value& placeToEdge) { return max(0, placeToEdge) * Self(iv::TipOffsetFraction); }

// The label's arrow, its margins and a line of text: the height of an annotation under its point.
constexpr double kLabelArrowAndMargins = 15 + 5 + 5;
constexpr double kLabelDrop = 10;  // room pixels between the thing's point and the label's arrow

// Seconds the tips take to slide in, and the narrowest a box of its own width gets; the margin of
// the box round a tip's text.
constexpr double kSlideSeconds = 0.6;
constexpr double kNarrowestBox = 110;
constexpr double kBoxMargin = 15;

// A tip list the director has not filled yet counts as empty.
Value TipCount() { return Count(Self(iv::TipCount)); }

Value BoxWidth(const Value& text, const Value& width) {
  return Self(iv::UseMaxWidth) ? width : max(kNarrowestBox, string_width(text));
}

// How far the list of tips is raised to keep its lowest box above the window's bottom edge (a tip
// placed beside a row of a list that runs past the bottom of a short window); the tips keep their
// spacing.
Value Lift(const Value& width) {
  Value lift = 0;
  for (Value i = 0; i < TipCount(); i += 1) {
    Value text = Value(Self(iv::TipText)[i]);
    Value bottom = Value(Self(iv::TipY)[i]) + string_height_ext(text, -1, BoxWidth(text, width)) + kBoxMargin;
    lift = max(lift, bottom - Value(Self(bv::view_hport)[0]));
  }
  return lift;
}

void DrawTips(Value width) {
  const bool hud = static_cast<bool>(On(oMenu, iv::HUD));
  const Value lift = Lift(width);
  for (Value i = 0; i < TipCount(); i += 1) {
    Value text = Value(Self(iv::TipText)[i]);
    width = BoxWidth(text, width);
    if (!hud) continue;
    Value control = Value(Self(iv::TipControl)[i]);
    Value x = Value(Self(iv::TipX)[i]), y = Value(Self(iv::TipY)[i]) - lift;
    // A tip stays inside the window: one whose place runs past the right edge stands against it,
    // and each slides in from the right edge, not from a window's width beyond it (which left a
    // tip cut by the edge, or wholly off, for most of its slide on a wide window).
    const Value right = Value(Self(bv::view_wport)[0]) - kBoxMargin - width;
    x = min(x, max(kBoxMargin, right));
    const Value offset = SlideFromEdge(right - x);
    if (control != -1) {
      Value cx = x - 30 + offset, cy = y + 8;
      draw_set_colour(0);
      draw_set_alpha(1);
      draw_rectangle(cx - 23, cy - 23, cx + 23, cy + 24, 0);
      DrawControlSpriteFor(control, cx, cy, 0.6, 1, 16777215);
    }
    if (!(text.IsString() && text == ""))
      DrawTextInABox(x + offset, y, text, Global(gv::TutorialColour), width, 0, 1);
  }
}

}  // namespace tutorial_prompts_local

GAME_SCRIPT(TutorialAnnotation) {
  using namespace tutorial_prompts_local;
  Value instance = Arg(0), text = Arg(1);
  Value force = ArgCount() > 2 ? Arg(2) : Value(0);
  if (force.Int() > 0 || Exists(instance)) {
    SetGUIxGUIyOf(instance);
    // The drop below the thing is in room pixels, scaled by the zoom, as an annotation of an
    // object's; the label is measured in the panel font the event draws in.
    Value gx = On(instance, iv::GUIx), top = On(instance, iv::GUIy) + kLabelDrop * On(oCamera, iv::CurrentZoom);
    Value foot = top + kLabelArrowAndMargins + string_height(text);
    AnnotateWithAlpha(gx, top + SlideFromEdge(Value(Self(bv::view_hport)[0]) - foot), text, Global(gv::TutorialColour), 1);
  }
  return {};
}

namespace tutorial_prompts_local {

void Label(const Value& target, const Value& text, bool forced = false) {
  if (forced) TutorialAnnotation(target, text, 1);
  else TutorialAnnotation(target, text);
}

void DrawLabels() {
  Value s = Self(iv::State);
  if (s == 4 || s == 5) Label(Self(iv::Airlock), "Dock here");
  else if (s == 7) Label(Self(iv::Keycard), "You need this keycard");
  else if (s == 14) Label(Self(iv::FirstGuard), "Hit this guy");
  else if (s == 15) {
    Label(Self(iv::FirstGuardsGun), "Take his gun");
    Label(Self(iv::LockedDoor), "This door is locked");
  } else if (s == 21) Label(On(Self(iv::TutorialShip), iv::MyPilot), "Hit the captain");
  else if (s == 22) Label(Self(iv::BridgeModule), "Take the helm");
  else if (s == 25) {
    if (Exists(On(Self(iv::WindowModule), iv::MyWindow))) Label(Self(iv::ExitWindow), "Break the glass");
    else Label(Self(iv::ExitWindow), "Throw yourself into space");
  } else if (s == 28) Label(Global(gv::HomeStation), Global(gv::HomeStationName), true);
  else if (s == 30) Label(Global(gv::HomeStation), "Home", true);
  else if (s == 32) Label(Global(gv::Player), "Catch yourself");
  else if (s == 33) Label(Global(gv::HomeStation), "Dock here", true);
  else if (s == 34) Label(oFoundryCharacter, "Talk to Breaker");
  else if (s == 36) Label(Self(iv::VevereSeatMarker), "Retire");
  else if (s == 38) {
    if (!PlayerInPracticeMode()) Label(oPracticeTerminal, "Practice being cool");
  } else if (s == 39) {
    if (Value(Self(bv::view_hview)[0]) < 10000) {
      Label(oMissionComputer, "Take an Easy mission");
      Label(oPracticeTerminal, "Other practice sims");
    }
  } else if (s == 40) Label(oStationDockLift, "Leave when you're ready");
}

}  // namespace tutorial_prompts_local

GAME_EVENT(oTutorial, Draw, 64) {
  using namespace tutorial_prompts_local;
  if (!MenuModeIs("Game", "Inventory", "Character Select")) return {};
  draw_set_font(fInventory);
  Value width = 0;
  if (Self(iv::UseMaxWidth))
    for (Value i = 0; i < TipCount(); i += 1) width = max(width, string_width(Value(Self(iv::TipText)[i])));
  Value f = FractionalProgress(Self(iv::SlideProgress), kSlideSeconds, 0, 1);
  Self(iv::TipOffsetFraction) = SpeedRampsDownLinearly(f);
  Self(iv::TipOffset) = Value(Self(bv::view_wport)[0]) * Self(iv::TipOffsetFraction);
  DebugLog("Progress", Self(iv::Progress), "TipOffset");
  DebugLog("TipOffset", Self(iv::TipOffset), "TipOffset");
  Self(iv::SlideProgress) += RealSecondsPassed();
  DrawTips(width);
  DrawLabels();
  if (Self(iv::LogoAlpha) > 0)
    DrawLogoAtYWithWidthAndAlpha(Value(Self(bv::view_hport)[0]) - 100, Value(Self(bv::view_wport)[0]) * 0.8,
                                 Self(iv::LogoAlpha));
  if (Self(iv::DialogueCount) > 0) {
    SetupDialogContainer();
    DrawDialogTextBox("RURUV AVERUZ", sPortraitVevere, Value(Self(iv::Dialogue)[Self(iv::DialogueIndex)]));
  }
  return {};
}

}  // namespace game
