// Sliders for values from 0 to 1: a row of the container, filled in proportion to the value, that
// follows the cursor while the click is held within its row. There is no capture: leaving the row
// lets go.
#include "game/ui/ui.h"
#include "game/generated/builtins.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {

static constexpr double kSliderLineSeparation = 20;
static constexpr int kSilver = 0xC0C0C0;

// -1 when not dragged, else the fraction of the slider's width at the cursor. The hover band is
// the slider's row across the whole GUI layer.
GAME_SCRIPT(SliderBox) {
  Value width = Self(iv::ContainerWidth) * (Arg(2) / 100);
  Value height = Self(iv::ContainerHeight) * (Arg(3) / 100);
  Value dx = Self(iv::ContainerWidth) * (Arg(0) / 100);
  Value dy = Self(iv::ContainerHeight) * (Arg(1) / 100);
  Value text = Arg(4), value = clamp(Arg(5), 0, 1), font = Arg(6), textColour = Arg(7), centred = Arg(8);
  Value interactive = Arg(9), boxAlpha = Arg(10);
  Value control = ArgCount() > 11 ? Arg(11) : Value(-1);
  Value leftTextInCentred = ArgCount() > 12 ? Arg(12) : Value(0);
  Value boxColour = ArgCount() > 13 ? Arg(13) : Value(0);
  Value blockedByScrollButtons = ArgCount() > 14 ? Arg(14) : Value(0);
  Value centredTextInLeft = ArgCount() > 15 ? Arg(15) : Value(0);
  Self(iv::Hover) = 0;
  Value result = -1;

  draw_set_font(int64(font));
  draw_set_valign(fa_middle);
  UiRow row = LayOutRow(dx, dy, width, height, text, kSliderLineSeparation, centred, leftTextInCentred,
                        centredTextInLeft);
  Value left = row.left, right = row.right, top = row.top, bottom = row.bottom;

  Value barAlpha = boxAlpha / 4;
  Value alpha = boxAlpha;
  if (int64(interactive) >= 1) {
    Value gy = On(oCursor, iv::GUIy);
    bool inBand = gy > top && gy < bottom;
    if (inBand && (blockedByScrollButtons == 0 || Self(iv::ScrollBlocksClick) == 0)) {
      Self(iv::Hover) = 1;
      alpha = min(1, boxAlpha * 2);
      barAlpha = boxAlpha / 2;
    }
  }
  draw_set_alpha(alpha);

  if (On(oMenu, iv::HUD)) {
    draw_set_colour(int64(boxColour));
    draw_rectangle(left, top, right, bottom, false);
    Value barRight = left + round((right - left) * value);
    draw_set_colour(kSilver);
    draw_set_alpha(barAlpha);
    draw_rectangle(left, top, barRight, bottom, false);
    draw_set_colour(int64(boxColour));
    draw_set_alpha(1);
    draw_rectangle(left, top, right, bottom, true);
    draw_set_colour(int64(textColour));
    draw_set_alpha(1);
    draw_text_ext(row.textX, row.textY, text, kSliderLineSeparation, row.textWidth);
    if (control != -1)
      DrawControlSpriteFor(control, left + row.height / 2, top + row.height / 2, 0.8, 1, c_white);
  }
  if (int64(Self(iv::Hover)) > 0 && ControlDown(On(oControls, iv::MenuClick), 1))
    result = FractionalProgress(On(oCursor, iv::GUIx), left, right, 1);
  return result;
}

// The label and the value in whole percent (halves to the even neighbour), or the text at zero.
GAME_SCRIPT(SliderButton) {
  Value value = clamp(Arg(2), 0, 1);
  Value text = Arg(0) + string(round(value * 100)) + "%";
  if (value == 0) text = Arg(1);
  Value dragged = SliderBox(0, 0, 50, 7, text, value, fMenus, c_white, 1, 1, 0.7, -1, 0, 0, 1);
  return dragged == -1 ? value : dragged;
}

// The music's volume runs from 0 to 0.5; the slider shows it as 0 to 100 percent.
GAME_SCRIPT(MusicSlider) {
  Value volume = On(oMusic, iv::Volume);
  Value shown = (volume.IsNumber() ? volume : Value(kDefaultMusicVolume)) * 2;
  Value kept = SliderButton("Music Volume: ", "Music: off", shown);
  On(oMusic, iv::Volume) = kept / 2;
  On(oMusic, iv::Enabled) = On(oMusic, iv::Volume) > 0 ? 1 : 0;
  return {};
}

}  // namespace game
