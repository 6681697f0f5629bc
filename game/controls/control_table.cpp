// The control table on oControls: creating its entries, arranging them into the fixed order of
// the named controls and groups, and the four events of the controls object.
// The table holds 37 named controls.
#include "game/controls/controls.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/notices/notices.h"

namespace game {
namespace {

// The named controls in table order, each with the variable that holds its index and its group.
// The item hot keys, "Item 1" to "Item 9", follow them as group 7.
struct NamedControl {
  int group;
  const char* name;
  InstanceSlot variable;
};
constexpr NamedControl kNamedControls[] = {
    {0, "Use", iv::Use},
    {0, "Loot", iv::Loot},
    {1, "Attack", iv::Attack},
    {1, "Secondary Attack", iv::SecondaryAttack},
    {1, "Inventory", iv::Inventory},
    {2, "Thrust", iv::Thrust},
    {2, "Brake", iv::Brake},
    {3, "Move Right", iv::MoveRight},
    {3, "Move Left", iv::MoveLeft},
    {3, "Move Down", iv::MoveDown},
    {3, "Move Up", iv::MoveUp},
    {3, "Pathfind To Cursor", iv::PathfindToCursor},
    {4, "Menu Click", iv::MenuClick},
    {4, "Menu", iv::Menu},
    {4, "Menu Back", iv::MenuBack},
    {4, "Zoom In", iv::ZoomIn},
    {4, "Zoom Out", iv::ZoomOut},
    {4, "Gradual Zoom In", iv::GradualZoomIn},
    {4, "Gradual Zoom Out", iv::GradualZoomOut},
    {4, "Pan", iv::Pan},
    {4, "Restart Practice", iv::RestartPractice},
    {4, "Set Course", iv::SetCourse},
    {4, "Fire Ship Weapons (if it has any)", iv::FireShipWeapons},
    {5, "Slow Mo", iv::SlowMo},
    {5, "Fast Mo", iv::FastMo},
    {6, "Throw", iv::Throw},
    {6, "Eject", iv::Eject},
    {6, "Sell", iv::Sell},
};
constexpr InstanceSlot kGroupVariables[] = {
    iv::UseGroup,      iv::OnBoardInteractionGroup, iv::ShipControlsGroup, iv::OnBoardMovementGroup,
    iv::UniversalGroup, iv::TimeGroup,              iv::RedundantGroup,    iv::InventoryGroup,
};
constexpr int kItemGroup = 7;

// Once a name is missing, the rest of the table is laid out without its bindings: the game is
// ending, and every control variable must still name an entry of the table, so that nothing that
// runs before the end reads past the table. Takes the next place for `name`, unbound.
Value PlaceUnboundControl(const Value& name) {
  Value at = Self(iv::CurrentControlIndex);
  if (at >= Self(iv::ControlCount)) {
    CreateControl();
    Self(iv::ControlCount) = at + 1;
  }
  Self(iv::ControlNames)[at] = name;
  Self(iv::KeyboardButton)[at] = -1;
  Self(iv::MouseButton)[at] = -1;
  Self(iv::GamepadButton)[at] = -1;
  Self(iv::ControlGroupMembership)[at] = Self(iv::CurrentGroup);
  Self(iv::ControlShownForSeconds)[at] = 0;
  Self(iv::ControlSlidesIn)[at] = false;
  Self(iv::CurrentControlIndex) = at + 1;
  return at;
}

}  // namespace

bool IsControlIndex(const Value& control) {
  if (!control.IsNumber() || control < 0) return false;
  return control < Self(iv::ControlCount);
}

GAME_SCRIPT(InitialiseInputs) {
  Self(iv::GamepadCount) = 0;
  Self(iv::Gamepads)[0] = -1;
  Self(iv::ControlCount) = 0;
  Self(iv::GamepadMode) = false;
  Self(iv::ControlBeingConfigured) = -1;
  Self(iv::LastMouseX) = Self(bv::mouse_x);
  Self(iv::LastMouseY) = Self(bv::mouse_y);
  Self(iv::MouseMoved) = false;
  Self(iv::LeftStickX) = 0;
  Self(iv::LeftStickY) = 0;
  Self(iv::RightStickX) = 0;
  Self(iv::RightStickY) = 0;
  Self(iv::LeftStickDirection) = 0;
  Self(iv::LeftStickDistance) = 0;
  Self(iv::RightStickDirection) = 0;
  Self(iv::RightStickDistance) = 0;
  Self(iv::ConfiguringState) = 0;
  Self(iv::ConfiguringSignal) = 0;
  Self(iv::MouseWheelUp) = -2;
  Self(iv::MouseWheelDown) = -3;
  Self(iv::ControlsFilename) = "Controls.txt";
  Self(iv::DefaultControlsFilename) = Value(Self(bv::working_directory)) + "DefaultControls.txt";
  LoadDefaultControls();
  LoadUserControls();
  return {};
}

GAME_SCRIPT(CreateControl) {
  Value at = Self(iv::ControlCount);
  Self(iv::ControlNames)[at] = "";
  Self(iv::KeyboardButton)[at] = -1;
  Self(iv::MouseButton)[at] = -1;
  Self(iv::GamepadButton)[at] = -1;
  Self(iv::ControlsPressed)[at] = -1;
  Self(iv::ControlsDown)[at] = -1;
  Self(iv::ControlsReleased)[at] = -1;
  Self(iv::ControlApplies)[at] = false;
  Self(iv::ControlPersists)[at] = false;
  Self(iv::ControlTipText)[at] = "";
  Self(iv::ControlGroupMembership)[at] = 0;
  return {};
}

// A name that no entry holds is reported (the table cannot be organised without it) and
// answered with -1, which OrganiseControls takes as the end of organising. The place of the next
// control is only compared when the table reaches that far (a found name always lies at or
// past it, since the places before it hold the names organised already).
GAME_SCRIPT(FindControlByName) {
  Value name = Arg(0);
  Value result = Self(iv::CurrentControlIndex);
  Value at = result;
  bool inPlace = at < Self(iv::ControlCount) && Self(iv::ControlNames)[at] == name;
  if (!inPlace) {
    Value found = -1;
    for (Value i = 0; i < Self(iv::ControlCount); i += 1)
      if (Self(iv::ControlNames)[i] == name) found = i;
    if (found == -1) {
      SaveNotice_Damaged(Self(iv::DefaultControlsFilename), "it does not bind the control \"" + string(name).Text() + "\"");
      return -1;
    }
    for (InstanceSlot field : {iv::ControlNames, iv::KeyboardButton, iv::MouseButton, iv::GamepadButton}) {
      Value moving = Self(field)[found];
      Self(field)[found] = Self(field)[at];
      Self(field)[at] = moving;
    }
  }
  Self(iv::ControlGroupMembership)[at] = Self(iv::CurrentGroup);
  Self(iv::ControlShownForSeconds)[at] = 0;
  Self(iv::ControlSlidesIn)[at] = false;
  Self(iv::CurrentControlIndex) += 1;
  return result;
}

// A name missing from the default file ends the game after its report (the game cannot go on
// without the control); the rest of the table is still laid out, unbound.
GAME_SCRIPT(OrganiseControls) {
  Self(iv::CurrentGroup) = 0;
  Self(iv::CurrentControlIndex) = 0;
  // An unusable file has been reported whole: no control of it is reported missing one by one.
  bool missing = g_DefaultControlsUnusable;
  auto organise = [&](const Value& name) -> Value {
    if (!missing) {
      Value index = FindControlByName(name);
      if (index != -1) return index;
      missing = true;
    }
    return PlaceUnboundControl(name);
  };
  for (int group = 0; group < kItemGroup; ++group) {
    Self(kGroupVariables[group]) = Self(iv::CurrentGroup);
    for (const NamedControl& control : kNamedControls)
      if (control.group == group) Self(control.variable) = organise(control.name);
    Self(iv::CurrentGroup) += 1;
  }
  Self(kGroupVariables[kItemGroup]) = Self(iv::CurrentGroup);
  for (Value i = 1; i < 10; i += 1) Self(iv::Item)[i] = organise("Item " + string(i));
  Self(iv::CurrentGroup) += 1;
  Self(iv::ControlGroupCount) = Self(iv::CurrentGroup);
  Self(iv::ControlCount) = Self(iv::CurrentControlIndex);
  Self(iv::SecondsToShowControlsFor) = 7;
  Self(iv::SecondsToFadeControls) = 2;
  Self(iv::SecondsToSlideControls) = 0.4;
  Self(iv::NormalControlGroupX) = 30;
  Self(iv::CenteredControlGroupX) = Value(Self(bv::view_wport)[0]) / 2;
  for (Value g = 0; g < Self(iv::ControlGroupCount); g += 1) {
    Self(iv::ControlGroupShownTime)[g] = 0;
    Self(iv::ControlGroupX)[g] = Self(iv::NormalControlGroupX);
  }
  HandleInputs();
  if (missing) game_end();
  return {};
}

GAME_EVENT(oControls, Create, 0) {
  InitialiseInputs();
  return {};
}

GAME_EVENT(oControls, Step, 1) {
  HandleInputs();
  return {};
}

GAME_EVENT(oControls, Other, 75) {
  Value event = ds_map_find_value(Self(bv::async_load), "event_type");
  Value line = "Event = ";
  if (event.IsString()) line = line + event;
  show_debug_message(line);
  show_debug_message("Pad = " + string(ds_map_find_value(Self(bv::async_load), "pad_index")));
  return {};
}

GAME_EVENT(oControls, Draw, 64) {
  DrawControlList();
  return {};
}

}  // namespace game
