// The "Controls" page of the menu: a help box, "Restore Defaults" and "Back" in the left column,
// and one row per named control in a scrolling right column. Clicking a row picks its control;
// the next key, mouse button, wheel turn or gamepad button becomes its binding and the player's
// file is rewritten at once. Escape cancels the choice. A row's icon columns keep inside the row.
#include "game/controls/controls.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"

namespace game {
namespace {

constexpr const char* kControlsHelp =
    "GAMEPAD CONTROLS DO NOT WORK, SORRY.\r\n"
    "Click a control and then press any button to set it."
    "\r\n#Mouse wheel, arrow keys or right stick to scroll menu."
    "\r\n#After clicking a control, only Escape will cancel out of it."
    "\r\n#To clear a control, mouse over it and click the X."
    "\r\n#Left click will always work for menus, even if you unassign it.";

// A row's key and mouse columns stand 350 and 500 right of its text. Where that would put the mouse
// column's clear button past the window's right edge (a window under about 1,100 pixels wide),
// the mouse column comes in to end the row instead, the key column at least 100 left of it, and the
// name wraps short of the key column.
constexpr double kFirstIconIndent = 350, kIconStep = 150, kLeastIconStep = 100;
constexpr double kIconHalfWidth = 25, kClearOffset = 50, kClearHalfWidth = 16;

struct IconColumns {
  Value key, mouse, nameWidth;
};

IconColumns LayOutIconColumns(const Value& textX, const Value& right, const Value& textWidth, const Value& margin,
                              const Value& screenRight) {
  IconColumns c{textX + kFirstIconIndent, textX + kFirstIconIndent + kIconStep, textWidth};
  if (!(c.mouse + kClearOffset + kClearHalfWidth > screenRight)) return c;
  c.mouse = right - kClearOffset - kClearHalfWidth;
  c.key = min(c.key, c.mouse - kLeastIconStep);
  c.nameWidth = min(textWidth, c.key - kIconHalfWidth - margin - textX);
  return c;
}

// The controls a new binding's press must not also work in the same frame.
void CatchMenuControls() {
  CatchControl(On(oControls, iv::MenuClick));
  CatchControl(On(oControls, iv::MenuBack));
  CatchControl(On(oControls, iv::Menu));
}

// Step 1 of the page: the input for the control being rebound, on the controls object.
void TakeNewBinding() {
  for (With w(oControls); w.Next();) {
    if (Self(iv::ControlBeingConfigured) == -1) continue;
    if (keyboard_check_pressed(vk_escape)) {
      CatchAnythingUsingKey(vk_escape);
      Self(iv::ControlBeingConfigured) = -1;
      continue;
    }
    if (keyboard_check_pressed(vk_anykey)) {
      CatchMenuControls();
      Self(iv::KeyboardButton)[Self(iv::ControlBeingConfigured)] = Self(bv::keyboard_lastkey);
      SaveControls();
    }
    Value mouse = GetMouseButtonPressed();
    if (mouse != -1) {
      CatchMenuControls();
      Value c = Self(iv::ControlBeingConfigured);
      bool refused = mouse == mb_left && (c == Self(iv::MenuBack) || c == Self(iv::Menu));
      if (!refused && c != -1) {
        Self(iv::MouseButton)[c] = mouse;
        SaveControls();
      }
    }
    Value gamepad = GetLastGamepadButtonPressed();
    if (gamepad != -1) {
      CatchMenuControls();
      Value c = Self(iv::ControlBeingConfigured);
      if (c != -1) {
        Self(iv::GamepadButton)[c] = gamepad;
        SaveControls();
      }
    }
  }
}

}  // namespace

GAME_SCRIPT(ControlsMenu) {
  TakeNewBinding();
  CreateContainer(2, 5, 47, 90, 10, 10);
  CustomBox(0, 0, 100, 0, kControlsHelp, fInventory, c_white, true, false, false, 0.2);
  if (MainMenuButtonClicked("Restore Defaults")) {
    LoadDefaultControls();
    file_delete(On(oControls, iv::ControlsFilename));
  }
  if (CustomBackButton("Back", "Options", 0, 0, 30, 10)) Self(iv::ControlScrollPosition) = 0;
  CreateContainer(51, 5, 47, 90, 10, 10);
  Self(iv::NextTop) = Self(iv::ContainerTop) + Self(iv::ControlScrollPosition);
  for (Value i = 0; i < On(oControls, iv::ControlCount); i += 1)
    if (On(oControls, iv::ControlNames)[i] != "") DrawControl(i);
  Self(iv::MenuHeight) = Self(iv::NextTop) - (Self(iv::ContainerTop) + Self(iv::ControlScrollPosition));
  if (On(oControls, iv::ControlBeingConfigured) == -1)
    Self(iv::ControlScrollPosition) = Scroll(Self(iv::ControlScrollPosition), Self(iv::MenuHeight));
  return {};
}

GAME_SCRIPT(DrawControl) {
  Value c = Arg(0);
  Self(iv::Hover) = 0;
  draw_set_font(fMenus);
  draw_set_valign(fa_middle);
  draw_set_halign(fa_left);
  Value name = On(oControls, iv::ControlNames)[c];
  Value left = Self(iv::ContainerLeft);
  Value right = left + Self(iv::ContainerWidth);
  Value textX = left + Self(iv::ContainerMargin);
  Value textWidth = Self(iv::ContainerWidth) - 2 * Value(Self(iv::ContainerMargin));
  const IconColumns columns =
      LayOutIconColumns(textX, right, textWidth, Self(iv::ContainerMargin), Self(bv::view_wport)[0]);
  textWidth = columns.nameWidth;
  Value height = max(0.03 * Value(Self(iv::ContainerHeight)),
                     string_height_ext(name, 20, textWidth) + 2 * Value(Self(iv::ContainerMargin)));
  Value top = Self(iv::NextTop);
  Value bottom = top + height;
  Value textY = round(top + height / 2);
  Self(iv::NextTop) = bottom + Self(iv::ContainerMinimumVerticalSeparation);

  bool rebinding = On(oControls, iv::ControlBeingConfigured) == c;
  Value cursorX = On(oCursor, iv::GUIx), cursorY = On(oCursor, iv::GUIy);
  bool hovered = rebinding || (cursorX > left && cursorX < right && cursorY > top && cursorY < bottom);
  if (hovered) Self(iv::Hover) = 1;

  draw_set_alpha(hovered ? 1 : 0.7);
  draw_set_colour(rebinding ? c_white : 0);
  draw_rectangle(left, top, right, bottom, false);
  draw_set_colour(c_white);
  draw_set_alpha(1);
  draw_text_ext(textX, textY, name, 20, textWidth);

  Value iconX = columns.key;
  for (InstanceSlot binding : {iv::KeyboardButton, iv::MouseButton}) {
    Value bound = On(oControls, binding)[c];
    if (bound != -1) {
      if (binding == iv::KeyboardButton) draw_sprite_ext(sKeyControls, GetKeyIconIndex(bound), iconX, textY, 1, 1, 0, c_white, 1);
      else draw_sprite_ext(sMouseControls, GetMouseIconIndex(bound), iconX, textY, 1, 1, 0, c_white, 1);
      if (Self(iv::Hover) == 1) {
        Value clearX = iconX + 50;
        bool overClear = abs(cursorX - clearX) < 25 && abs(cursorY - textY) < 25;
        draw_sprite_ext(sClearControl, 0, clearX, textY, 1, 1, 0, c_white, overClear ? 1 : 0.2);
        if (overClear && ControlPressed(On(oControls, iv::MenuClick), 1)) {
          CatchControl(On(oControls, iv::MenuClick));
          On(oControls, binding)[c] = -1;
          SaveControls();
        }
      }
    }
    iconX = columns.mouse;
  }

  if (Self(iv::Hover) == 1 && ControlPressed(On(oControls, iv::MenuClick), 1)) {
    CatchControl(On(oControls, iv::MenuClick));
    On(oControls, iv::ConfiguringSignal) = 1;
    On(oControls, iv::ControlBeingConfigured) = c;
  }
  return {};
}

}  // namespace game
