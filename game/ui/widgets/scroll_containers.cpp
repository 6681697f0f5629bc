// Scroll containers: a container whose column may be taller than itself, moved up by an offset in
// percent of the screen height that the caller keeps, with a "^" strip above and a "v" strip below.
#include "game/ui/ui.h"
#include "game/generated/builtins.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

namespace game {
namespace {

bool CursorStrictlyBetween(const Value& left, const Value& top, const Value& right, const Value& bottom) {
  Value gx = On(oCursor, iv::GUIx), gy = On(oCursor, iv::GUIy);
  return gx > left && gx < right && gy > top && gy < bottom;
}

// The grey arrow of a strip that cannot scroll further: not clickable.
void DisabledArrow(const char* arrow) {
  CustomBox(0, 0, 100, 100, arrow, fMenus, Global(gv::DisabledColour), 1, 1, 0, 1);
}

}  // namespace

// The background is drawn whatever the HUD says, and its colour and alpha stay set.
GAME_SCRIPT(CreateScrollContainer) {
  Self(iv::ScrollLeft) = Arg(0);
  Self(iv::ScrollTop) = Arg(1);
  Self(iv::ScrollWidth) = Arg(2);
  Self(iv::ScrollHeight) = Arg(3);
  Self(iv::ScrollOffset) = Arg(6);
  Self(iv::ScrollButtonHeight) = Arg(7);
  Value strip = Global(gv::ScreenHeight) * Self(iv::ScrollButtonHeight) / 100;
  CreateContainer(Self(iv::ScrollLeft), Self(iv::ScrollTop), Self(iv::ScrollWidth), Self(iv::ScrollHeight), Arg(4),
                  Arg(5));
  Self(iv::BottomCutoff) = Self(iv::ContainerBottom) - strip;
  draw_set_alpha(0.1);
  draw_set_colour(0);
  draw_rectangle(Self(iv::ContainerLeft), Self(iv::ContainerTop), Self(iv::ContainerRight), Self(iv::ContainerBottom),
                 false);
  Self(iv::NextTop) = Self(iv::ContainerTop) +
                      Global(gv::ScreenHeight) * (Self(iv::ScrollButtonHeight) - Self(iv::ScrollOffset)) / 100 +
                      Self(iv::ContainerMinimumVerticalSeparation);
  Self(iv::ScrollBlocksClick) =
      CursorStrictlyBetween(Self(iv::ContainerLeft), Self(iv::ContainerTop), Self(iv::ContainerRight),
                            Self(iv::ContainerTop) + strip) ||
      CursorStrictlyBetween(Self(iv::ContainerLeft), Self(iv::ContainerBottom) - strip, Self(iv::ContainerRight),
                            Self(iv::ContainerBottom));
  return {};
}

// The new offset takes effect next frame: this frame's boxes were laid out with the old one. The
// wheel and a key in one step add up before the clamp.
GAME_SCRIPT(EndScrollContainer) {
  Value overflow = (Self(iv::NextTop) - Self(iv::ContainerMinimumVerticalSeparation) - Self(iv::BottomCutoff)) * 100 /
                   Global(gv::ScreenHeight);
  Value maximum = Self(iv::ScrollOffset) + overflow;
  bool inside = CursorStrictlyBetween(Self(iv::ContainerLeft), Self(iv::ContainerTop), Self(iv::ContainerRight),
                                      Self(iv::ContainerBottom));

  CreateContainer(Self(iv::ScrollLeft), Self(iv::ScrollTop), Self(iv::ScrollWidth), Self(iv::ScrollButtonHeight),
                  Self(iv::ContainerMargin), Self(iv::ContainerMinimumVerticalSeparation));
  if (Self(iv::ScrollOffset) > 0) {
    if (ScrollButtonClicked(0, 0, 100, 100, "^")) Self(iv::ScrollOffset) -= 1;
  } else {
    DisabledArrow("^");
  }
  CreateContainer(Self(iv::ScrollLeft), Self(iv::ScrollTop) + Self(iv::ScrollHeight) - Self(iv::ScrollButtonHeight),
                  Self(iv::ScrollWidth), Self(iv::ScrollButtonHeight), Self(iv::ContainerMargin),
                  Self(iv::ContainerMinimumVerticalSeparation));
  if (Self(iv::ScrollOffset) < maximum) {
    if (ScrollButtonClicked(0, 0, 100, 100, "v")) Self(iv::ScrollOffset) += 1;
  } else {
    DisabledArrow("v");
  }

  if (inside) {
    if (mouse_wheel_up()) Self(iv::ScrollOffset) -= 1;
    else if (mouse_wheel_down()) Self(iv::ScrollOffset) += 1;
    if (keyboard_check(vk_up) || ControlPressed(On(oControls, iv::GradualZoomIn))) Self(iv::ScrollOffset) -= 1;
    else if (keyboard_check(vk_down) || ControlPressed(On(oControls, iv::GradualZoomOut))) Self(iv::ScrollOffset) += 1;
  }
  Self(iv::ScrollOffset) = min(Self(iv::ScrollOffset), maximum);
  Self(iv::ScrollOffset) = max(Self(iv::ScrollOffset), 0);
  return Self(iv::ScrollOffset);
}

// An opaque black arrow button with white text.
GAME_SCRIPT(ScrollButtonClicked) {
  return CustomBox(Arg(0), Arg(1), Arg(2), Arg(3), Arg(4), fMenus, c_white, 1, 1, 1, 1);
}

}  // namespace game
