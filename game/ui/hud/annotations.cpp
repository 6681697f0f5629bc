// Labels hung under things: a one-line text on a black box with an arrow pointing up at the
// thing, and the name labels of characters.
#include "game/ui/ui.h"
#include "game/generated/player_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

// The arrow covers the 15 pixels from the point down to the box; returns where the text's top goes.
GAME_SCRIPT(DrawAnnotationBoxWithAlpha) {
  const double padding = 5;
  Value x = round(Arg(0));
  Value y = round(Arg(1) + 15 + padding);
  Value boxX = ArgCount() > 4 ? Arg(4) : x;
  draw_set_alpha(Arg(3));
  draw_sprite(sUpArrow15, 0, x, y - 5);
  DrawABlackBoxAround(boxX, y, Arg(2), padding);
  return y;
}

GAME_SCRIPT(DrawAnnotationBoxAt) { return DrawAnnotationBoxWithAlpha(Arg(0), Arg(1), Arg(2), 1); }

// On whole pixels, and nothing at all while the HUD is hidden, or where the interface's panels met
// the label (its arrow, box and text) in the last frame.
GAME_SCRIPT(AnnotateWithAlpha) {
  Value x = round(Arg(0)), y = round(Arg(1)), text = Arg(2), colour = Arg(3), alpha = Arg(4);
  if (On(oMenu, iv::HUD) > 0.5) {
    draw_set_font(fInventory);
    const double padding = 5;
    Value halfWidth = (string_width(text) + 10) / 2 + (padding - 3);
    if (GuiWasCovered(x - halfWidth, y, x + halfWidth, y + 15 + padding + string_height(text) + padding))
      return {};
    Value textTop = DrawAnnotationBoxWithAlpha(x, y, text, alpha);
    draw_set_halign(fa_center);
    draw_set_valign(fa_top);
    draw_set_colour(colour);
    draw_set_alpha(alpha);
    draw_text(x, textTop, text);
  }
  return {};
}

GAME_SCRIPT(Annotate) {
  AnnotateWithAlpha(Arg(0), Arg(1), Arg(2), Arg(3), 1);
  return {};
}

// A room offset keeps the label the same room distance below the thing at every zoom.
GAME_SCRIPT(AnnotateObject) {
  Value instance = Arg(0);
  Value offset = ArgCount() > 3 ? Arg(3) * On(oCamera, iv::CurrentZoom) : Value(10);
  AnnotateWithAlpha(On(instance, iv::GUIx), On(instance, iv::GUIy) + offset, Arg(1), Arg(2), 1);
  return {};
}

// The box behind the name is the character's own draw event's, sized from what this leaves; where
// the interface's panels met the box in the last frame there is neither name nor box.
GAME_SCRIPT(AnnotateCharacter) {
  Value alpha = Arg(1);
  for (With w(Arg(0)); w.Next();) {
    Self(iv::AnnotationAlpha) = alpha;
    Self(bv::depth) = Global(gv::HighlightedCharacterMarkerDepth);
    Value label = Self(iv::Name);
    if (Self(iv::IsChallengeCharacter)) label = "                 " + label;
    Value gx = Self(iv::GUIx), gy = Self(iv::GUIy);
    draw_set_font(fInventory);
    draw_set_halign(fa_left);
    draw_set_valign(fa_middle);
    Self(iv::AnnotationBoxHeight) = 29;
    DebugLog("AnnotationBoxHeight", Self(iv::AnnotationBoxHeight), "AnnotationBoxHeight");
    Self(iv::AnnotationBoxWidth) = 20 + 10 + string_width(label) + 10;
    // Where the interface's panels met the box in the last frame, neither the name nor its box.
    const Value half = Self(iv::AnnotationBoxHeight) / 2;
    if (GuiWasCovered(gx, gy - half, gx + Self(iv::AnnotationBoxWidth) + 10, gy + half)) {
      Self(iv::AnnotationAlpha) = 0;
      continue;
    }
    if (Self(iv::Status) == "Active" && alpha >= 1 && !Self(iv::IsChallengeCharacter)) {
      draw_sprite_ext(sCharacterActiveMarker, 0, gx + Self(iv::AnnotationBoxWidth), gy + 2, 0.6, 0.6, 0,
                      Global(gv::FriendlyBlue), 1);
      Self(iv::AnnotationBoxWidth) += 4;
    }
    draw_set_colour(Self(iv::Highlighted) ? Global(gv::ExcitingGreen) : Value(c_white));
    draw_set_alpha(alpha);
    draw_text(gx + 30, gy, label);
    if (Self(iv::IsChallengeCharacter)) {
      draw_set_colour(Global(gv::BadRed));
      draw_text(gx + 30, gy, "Defector:");
    }
  }
  return {};
}

GAME_SCRIPT(ShouldShowCharacterAnnotations) {
  return PlayerExists() && Value(Self(bv::view_hview)[0]) < 5000 && MenuModeIs("Game") && !InTutorial() &&
         int64(On(oMenu, iv::HUD)) > 0;
}

}  // namespace game
