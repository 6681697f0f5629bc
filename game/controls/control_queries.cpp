// The control queries (pressed, held, released), worked out once per control and step from the
// control's key and mouse bindings and remembered; the refusals while a control is rebound or
// the menu has the controls; catching an input for the rest of the step; and the player's
// control lock.
// Queries of an index outside the table, or before oControls exists, answer "not pressed".
#include "game/controls/controls.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/startup/startup.h"

namespace game {
namespace {

enum class Query { kPressed, kDown, kReleased };

// The per-step array of a query and its log name.
InstanceSlot StatesOf(Query q) {
  return q == Query::kPressed ? iv::ControlsPressed : q == Query::kDown ? iv::ControlsDown : iv::ControlsReleased;
}
const char* NameOf(Query q) {
  return q == Query::kPressed ? "ControlPressed" : q == Query::kDown ? "ControlDown" : "ControlReleased";
}

Value KeyTest(Query q, const Value& key) {
  return q == Query::kPressed ? keyboard_check_pressed(key)
         : q == Query::kDown  ? keyboard_check(key)
                              : keyboard_check_released(key);
}
Value MouseTest(Query q, const Value& button) {
  return q == Query::kPressed ? mouse_check_button_pressed(button)
         : q == Query::kDown  ? mouse_check_button(button)
                              : mouse_check_button_released(button);
}

// Only real keys (2 to 255) and buttons (1 to 3) are tested: the keyboard and mouse tests read
// 0 as "nothing held" and 1 (keys) as "any key", so a binding of 0, which is what a value that is
// no number in a binding file reads as, would otherwise fire in every step nothing is pressed.
bool IsKeyCode(const Value& key) { return key >= 2 && key <= 255; }
bool IsButtonCode(const Value& button) { return button >= 1 && button <= 3; }

// The stored state of control c for this query, worked out when it is not yet; returns the state
// it leaves stored. The state is known here from what this writes (nothing else in the working
// out writes it), so it is not read back: the queries run for every control in every step.
Value WorkOut(Query q, const Value& c) {
  InstanceSlot states = StatesOf(q);
  if (Value stored = Self(states)[c]; stored != -1) return stored;
  Self(states)[c] = 0;
  bool held = false;
  bool logs = q != Query::kReleased;
  Value key = Self(iv::KeyboardButton)[c];
  if (key != -1 && IsKeyCode(key) && KeyTest(q, key)) {
    Self(states)[c] = 1;
    held = true;
    Self(iv::GamepadMode) = false;
    if (logs && DebugLogWanted("AnyControl")) DebugLog("Control pressed", "AnyControl");
  }
  Value mouse = Self(iv::MouseButton)[c];
  if (mouse != -1 && ((IsButtonCode(mouse) && MouseTest(q, mouse)) ||
                         (mouse == Self(iv::MouseWheelUp) && mouse_wheel_up()) ||
                         (mouse == Self(iv::MouseWheelDown) && mouse_wheel_down()))) {
    Self(states)[c] = 1;
    held = true;
    Self(iv::GamepadMode) = false;
    if (logs && DebugLogWanted("AnyControl")) DebugLog("Control pressed", "AnyControl");
  }
  if (c == Self(iv::MenuClick) && MouseTest(q, mb_left)) {
    Self(states)[c] = 1;
    held = true;
  } else if (c == Self(iv::Menu) && KeyTest(q, vk_escape)) {
    Self(states)[c] = 1;
    held = true;
  }
  if (q == Query::kPressed && held && DebugLogWanted("ErraticClicking")) DebugLog("Click detected", "ErraticClicking");
  return held ? 1 : 0;
}

// What MenuShouldCatchControls answers while a controls object exists: whether the menu's mode is
// one in which the menu takes the controls. Reading the menu's mode has no other effect, so the
// queries, running on a controls object, ask this instead of the script's with-loop over them.
bool MenuCatchesControls() {
  Value mode = On(oMenu, iv::Mode);
  return !(mode.IsString() && (mode == "Game" || mode == "Character Select" || mode == "Zoom To Character"));
}

// One query on the controls object (self). A control index outside the table answers 0.
//
// Each debug line is asked for first (DebugLogWanted) and made only when someone reads it: the
// queries run for every control in every step, and building lines nobody reads was a good part
// of their cost. Whether a line is wanted is asked just before the line, in the order the lines
// come, so what the asking does happens as making the line did.
Value Ask(Query q, const Value& c, const Value& worksInMenus) {
  if (q == Query::kPressed && DebugLogWanted("BackKeyBroken")) DebugLog("WorksInMenus", worksInMenus, "BackKeyBroken");
  if (Self(iv::ControlBeingConfigured) != -1) {
    if (DebugLogWanted("ControlOverrides"))
      DebugLog(std::string(NameOf(q)) + " ignored because ControlBeingConfigured", "ControlOverrides");
    return 0;
  }
  if (worksInMenus == 0 && MenuCatchesControls()) {
    const auto line = [q] {
      return std::string(NameOf(q)) + " ignored because menu should catch controls, menu state:";
    };
    if (DebugLogWanted("ControlOverrides")) DebugLog(line(), On(oMenu, iv::Mode), "ControlOverrides");
    if (q == Query::kPressed && DebugLogWanted("BackKeyBroken")) DebugLog(line(), On(oMenu, iv::Mode), "BackKeyBroken");
    return 0;
  }
  if (!IsControlIndex(c)) return 0;
  Value state = WorkOut(q, c);
  Value answer = state == 1;
  if (q == Query::kPressed) {
    if (DebugLogWanted("BackKeyBroken")) DebugLog("ControlsPressed[a]", state, "BackKeyBroken");
    if (answer) {
      if (DebugLogWanted("ErraticClicking")) DebugLog("Click returned true", "ErraticClicking");
      if (DebugLogWanted("BackKeyBroken")) DebugLog("returned true", "BackKeyBroken");
    } else if (DebugLogWanted("BackKeyBroken")) {
      DebugLog("returned false", "BackKeyBroken");
    }
  }
  return answer;
}

// Runs a query on the controls object whoever calls; before the controls object exists the
// answer is 0 (not pressed), a defined answer for the callers' tests.
Value AskControls(Query q) {
  Value c = Arg(0);
  Value worksInMenus = ArgCount() > 1 ? Arg(1) : Value(0);
  Value answer = 0;
  for (With w(oControls); w.Next();) answer = Ask(q, c, worksInMenus);
  return answer;
}

}  // namespace

GAME_SCRIPT(ControlPressed) { return AskControls(Query::kPressed); }
GAME_SCRIPT(ControlDown) { return AskControls(Query::kDown); }
GAME_SCRIPT(ControlReleased) { return AskControls(Query::kReleased); }

GAME_SCRIPT(AnyControlPressed) {
  Value answer = 0;
  for (With w(oControls); w.Next();) {
    answer = GetMouseButtonPressed() != -1 || GetLastGamepadButtonPressed() != -1 ||
             Self(iv::LeftStickDistance) > 0 || Self(iv::RightStickDistance) > 0 || keyboard_check(vk_anykey);
  }
  return answer;
}

GAME_SCRIPT(MenuShouldCatchControls) {
  Value answer = 0;
  for (With w(oControls); w.Next();) answer = MenuCatchesControls();
  return answer;
}

GAME_SCRIPT(CatchControl) {
  Value c = Arg(0);
  for (With w(oControls); w.Next();) {
    if (!IsControlIndex(c)) continue;
    for (Value i = 0; i < Self(iv::ControlCount); i += 1) {
      bool shares = false;
      for (InstanceSlot binding : {iv::GamepadButton, iv::KeyboardButton, iv::MouseButton})
        if (Self(binding)[i] == Self(binding)[c] && Self(binding)[c] != -1) shares = true;
      if (!shares) continue;
      DebugLog("Catching control index", i, "DockControlCatching");
      Self(iv::ControlsDown)[i] = -2;
      Self(iv::ControlsPressed)[i] = -2;
      Self(iv::ControlsReleased)[i] = -2;
    }
  }
  return {};
}

GAME_SCRIPT(CatchAllInputsFor) {
  Value c = Arg(0);
  for (With w(oControls); w.Next();) {
    if (!IsControlIndex(c)) continue;
    for (Value i = 0; i < Self(iv::ControlCount); i += 1)
      if (Self(iv::KeyboardButton)[i] == Self(iv::KeyboardButton)[c] ||
          Self(iv::MouseButton)[i] == Self(iv::MouseButton)[c] ||
          Self(iv::GamepadButton)[i] == Self(iv::GamepadButton)[c])
        CatchControl(i);
  }
  return {};
}

GAME_SCRIPT(CatchAnythingUsingKey) {
  Value key = Arg(0);
  for (With w(oControls); w.Next();)
    for (Value i = 0; i < Self(iv::ControlCount); i += 1)
      if (Self(iv::KeyboardButton)[i] == key) CatchControl(i);
  return {};
}

GAME_SCRIPT(ControlLocked) {
  Value owner = Arg(0);
  return Self(iv::PlayerControlLock) != -1 && Self(iv::PlayerControlLock) != owner;
}

GAME_SCRIPT(ControlLockSet) {
  Self(iv::PlayerControlLock) = Arg(0);
  Self(iv::PlayerNextControlLock) = Arg(0);
  return {};
}

GAME_SCRIPT(ControlLockUpdate) {
  Self(iv::PlayerControlLock) = Self(iv::PlayerNextControlLock);
  Self(iv::PlayerNextControlLock) = -1;
  return {};
}

}  // namespace game
