// The box: a rectangle at the container's row cursor with its wrapped text, background, control
// icon, hover highlight and click test; and the buttons built from it.
// The big button and a back strip that acts catch the click; a back strip ignores the menu control
// while a control was being rebound.
#include "game/ui/ui.h"
#include "game/generated/builtins.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"

namespace game {

// Lines of box text stand this far apart, in pixels.
static constexpr double kBoxLineSeparation = 20;

// Arguments 11 to 15 are read only when passed. Layout, hover and the click do not depend on the
// HUD; only the drawing does. The click is not consumed here.
GAME_SCRIPT(CustomBox) {
  Value x = Arg(0) * Self(iv::ContainerWidth) / 100;
  Value y = Arg(1) * Self(iv::ContainerHeight) / 100;
  Value width = Arg(2) * Self(iv::ContainerWidth) / 100;
  Value height = Arg(3) * Self(iv::ContainerHeight) / 100;
  Value text = Arg(4), font = Arg(5), textColour = Arg(6), background = Arg(7), centred = Arg(8);
  Value hoverable = Arg(9), backgroundAlpha = Arg(10);
  Value control = ArgCount() > 11 ? Arg(11) : Value(-1);
  Value leftTextInCentredBox = ArgCount() > 12 ? Arg(12) : Value(0);
  Value backgroundColour = ArgCount() > 13 ? Arg(13) : Value(0);
  Value blockedByScrollButtons = ArgCount() > 14 ? Arg(14) : Value(0);
  Value centredTextInLeftBox = ArgCount() > 15 ? Arg(15) : Value(0);
  Self(iv::Hover) = 0;
  Value result = 0;

  draw_set_font(font);
  draw_set_valign(fa_middle);
  UiRow row = LayOutRow(x, y, width, height, text, kBoxLineSeparation, centred, leftTextInCentredBox,
                        centredTextInLeftBox);
  Value left = row.left, right = row.right, top = row.top, bottom = row.bottom;

  Value alpha = backgroundAlpha;
  if (int64(hoverable) >= 1) {
    Value gx = On(oCursor, iv::GUIx), gy = On(oCursor, iv::GUIy);
    bool over = gx > left && gx < right && gy > top && gy < bottom;
    if (over && !(blockedByScrollButtons && Self(iv::ScrollBlocksClick))) {
      Self(iv::Hover) = 1;
      alpha = min(1, backgroundAlpha * 2);
    }
  }
  draw_set_alpha(alpha);

  if (On(oMenu, iv::HUD)) {
    if (background) {
      draw_set_colour(backgroundColour);
      draw_rectangle(left, top, right, bottom, false);
      draw_set_alpha(1);
      draw_rectangle(left, top, right, bottom, true);
    }
    draw_set_colour(int64(textColour));
    draw_set_alpha(1);
    draw_text_ext(row.textX, row.textY, text, kBoxLineSeparation, row.textWidth);
    if (control != -1)
      DrawControlSpriteFor(control, left + row.height / 2, top + row.height / 2, 0.8, 1, c_white);
  }
  if (Self(iv::Hover)) result = ControlPressed(On(oControls, iv::MenuClick), 1);
  return result;
}

GAME_SCRIPT(ButtonClicked) {
  return CustomBox(Arg(0), Arg(1), Arg(2), Arg(3), Arg(4), fMenus, c_white, 1, 1, 1, 0.7, -1, 0, 0, 1);
}

GAME_SCRIPT(ButtonClickedSelection) {
  if (Arg(5))
    return CustomBox(Arg(0), Arg(1), Arg(2), Arg(3), Arg(4), fInventory, c_white, 1, 1, 1, 1, -1, 0,
                     Global(gv::SelectedColour), 1);
  return CustomBox(Arg(0), Arg(1), Arg(2), Arg(3), Arg(4), fInventory, c_white, 1, 1, 1, 0.5, -1, 0, 0, 1);
}

// The big button consumes its click, so no later button or game code of the step sees it.
GAME_SCRIPT(MainMenuButtonClicked) {
  Value clicked = ButtonClicked(0, 0, 50, 7, Arg(0));
  if (clicked) CatchControl(On(oControls, iv::MenuClick));
  return clicked;
}

// The value flips in the frame of its click; the label follows from the next frame.
GAME_SCRIPT(OptionButton) {
  Value value = Arg(0);
  if (value) {
    if (MainMenuButtonClicked(Arg(1))) value = 0;
    else value = 1;
  } else {
    if (MainMenuButtonClicked(Arg(2))) value = 1;
    else value = 0;
  }
  return value;
}

// While a control was being rebound in the previous step the press belonged to the rebinding: a
// click is consumed without leaving the page.
GAME_SCRIPT(CustomBackButton) {
  Value clicked = ButtonClicked(Arg(2), Arg(3), Arg(4), Arg(5), Arg(0));
  if (int64(clicked) < 1 && !ControlPressed(On(oControls, iv::Menu), 1) &&
      !ControlPressed(On(oControls, iv::MenuBack), 1))
    return 0;
  if (clicked) CatchControl(On(oControls, iv::MenuClick));
  if (On(oControls, iv::ConfiguringState) == 0) {
    DebugLog("Back button triggered", "ControlOverrides");
    CatchControl(On(oControls, iv::Menu));
    Self(iv::Mode) = Arg(1);
    SaveOptions();
    return 1;
  }
  return 0;
}

// The strip from 60 to 10 pixels above the bottom edge, the full width of the screen.
GAME_SCRIPT(BackButton) {
  CreateContainer(0, 100 - PixelToScreenHeightPercent(60), 100, PixelToScreenHeightPercent(50), 10, 10);
  return CustomBackButton(Arg(0), Arg(1), 0, 0, 10, 100);
}

}  // namespace game
