/*
 * Turns the polled input state into keyboard, mouse and joystick events for the objects that list
 * a handler. The raising goes mostly through Pass, which walks the instances listed for one type
 * and subtype. HandleMouse first samples the pointer into g_MouseX and g_MouseY, and Pass and
 * MouseEnterLeave test against that sample, so it has to be taken before them. Joystick events
 * share the mouse event type and differ only in subtype.
 */
#include "room/input_events.h"

#include <algorithm>
#include <vector>

#include "input/input_state.h"
#include "input/joystick.h"
#include "platform/gamepad/gamepad.h"
#include "room/game_object.h"
#include "object/instance.h"
#include "room/event_walk.h"
#include "room/event_dispatch.h"
#include "room/event_lists.h"
#include "room/instance_collision.h"
#include "room/object_table.h"

namespace {

float DefaultRoomX() { return static_cast<float>(Input_MouseX(0)); }
float DefaultRoomY() { return static_cast<float>(Input_MouseY(0)); }

// The instance's precise point test: a precise sprite is hit only on its solid pixels.
bool DefaultPointInInstance(CInstance* instance, float x, float y) {
  return Instance_CollisionPoint(instance, x, y, true);
}

InputPointerServices g_Pointer = {DefaultRoomX, DefaultRoomY, DefaultPointInInstance};
bool g_WindowVisible = true;
// Sampled once per HandleMouse call, so a handler that changes what roomX or roomY returns cannot
// shift the point between passes.
float g_MouseX = 0, g_MouseY = 0;

// One pass over the objects listed for (type, subtype): instances in creation order, skipping
// the ones not live and those made during the pass. `atPointer` keeps only instances under the
// mouse.
void Pass(int type, int subtype, bool atPointer) {
  if (EventList_Get(type, subtype).empty()) return;
  Event_WalkListed(type, subtype, Event_BeginPass(), [&](CInstance* in) {
    if (atPointer && !g_Pointer.pointInInstance(in, g_MouseX, g_MouseY)) return;
    PerformEventInstance(in, in, type, subtype);
  });
}

// In mouse_over the low two bits hold 1 for over or 2 for outside, and the next two mark which of
// those bits changed. Going from 2 to over gives 1 | (3 << 2) = 13, which contains the enter mask
// 5 but not the leave mask 10. One step later, still over, 1 ^ 13 has no low bits set, so the
// value falls to 1 and nothing is raised.
void MouseEnterLeave() {
  const std::vector<int32_t>& enter = EventList_Get(EV_MOUSE, EV_MOUSE_ENTER);
  const std::vector<int32_t>& leave = EventList_Get(EV_MOUSE, EV_MOUSE_LEAVE);
  if (enter.empty() && leave.empty()) return;
  // An object with both handlers is in both lists; its instances are updated once.
  auto update = [](int32_t index) {
    CGameObject* object = ObjectTable_Get(index);
    if (!object) return;
    for (CInstance* in : object->OwnInstances()) {
      if (!in->IsLive()) continue;
      const int32_t now = g_Pointer.pointInInstance(in, g_MouseX, g_MouseY) ? 1 : 2;
      in->mouse_over = now | (((now ^ in->mouse_over) & 3) << 2);
    }
  };
  for (int32_t index : enter) update(index);
  // A second update in the same step would compare the new state with itself and wipe the change
  // bits, turning 13 into 1 and losing the enter event. The search relies on the enter list being
  // in ascending order.
  for (int32_t index : leave)
    if (!std::binary_search(enter.begin(), enter.end(), index)) update(index);
  auto raise = [](int subtype, int32_t bits) {
    if (EventList_Get(EV_MOUSE, subtype).empty()) return;
    Event_WalkListed(EV_MOUSE, subtype, Event_BeginPass(), [&](CInstance* in) {
      if ((in->mouse_over & bits) == bits) PerformEventInstance(in, in, EV_MOUSE, subtype);
    });
  };
  raise(EV_MOUSE_ENTER, 4 | 1);
  raise(EV_MOUSE_LEAVE, 8 | 2);
}

}  // namespace

void Input_SetPointerServices(const InputPointerServices* services) {
  g_Pointer = services ? *services : InputPointerServices{DefaultRoomX, DefaultRoomY, DefaultPointInInstance};
}
float Input_MouseRoomX() { return g_Pointer.roomX(); }
float Input_MouseRoomY() { return g_Pointer.roomY(); }
void Input_SetWindowVisible(bool visible) { g_WindowVisible = visible; }

void Event_DispatchKeyboard() {
  bool anyDown = false, anyPressed = false, anyReleased = false;
  // Subtypes 0 and 1 mean no key and any key in the passes after the loop, so real keys start
  // above them.
  for (int32_t key = 8; key < INPUT_KEY_COUNT; ++key) {
    const bool down = Input_KeyDown(key), pressed = Input_KeyPressed(key);
    // A key tapped between two steps may no longer be down, so a press alone also counts as held.
    if (down || pressed) {
      anyDown = true;
      Pass(EV_KEYBOARD, key, false);
      if (pressed) {
        anyPressed = true;
        Pass(EV_KEYPRESS, key, false);
      }
    }
    if (Input_KeyReleased(key)) {
      anyReleased = true;
      Pass(EV_KEYRELEASE, key, false);
    }
  }
  Pass(EV_KEYBOARD, anyDown ? 1 : 0, false);
  Pass(EV_KEYPRESS, anyPressed ? 1 : 0, false);
  Pass(EV_KEYRELEASE, anyReleased ? 1 : 0, false);
}

void HandleMouse() {
  if (!g_WindowVisible) return;
  g_MouseX = g_Pointer.roomX();
  g_MouseY = g_Pointer.roomY();
  bool anyHeld = false;
  for (int b = 0; b < 3; ++b) {
    if (Input_MouseButtonDown(b + 1, 0) || Input_MouseButtonPressed(b + 1, 0)) {
      anyHeld = true;
      Pass(EV_MOUSE, EV_LEFT_BUTTON + b, true);
      Pass(EV_MOUSE, EV_GLOBAL_LEFT_BUTTON + b, false);
    }
  }
  if (!anyHeld) Pass(EV_MOUSE, EV_NO_BUTTON, true);
  for (int b = 0; b < 3; ++b) {
    if (!Input_MouseButtonPressed(b + 1, 0)) continue;
    Pass(EV_MOUSE, EV_LEFT_PRESS + b, true);
    // Raised once per pressed button, so two buttons going down in one step run it twice. For the
    // right button b is 1 and the three subtypes are 5, 12 and 54.
    Pass(EV_MOUSE, EV_GLOBAL_PRESS, false);
    Pass(EV_MOUSE, EV_GLOBAL_LEFT_PRESS + b, false);
  }
  for (int b = 0; b < 3; ++b) {
    if (!Input_MouseButtonReleased(b + 1, 0)) continue;
    Pass(EV_MOUSE, EV_LEFT_RELEASE + b, true);
    Pass(EV_MOUSE, EV_GLOBAL_RELEASE, false);
    Pass(EV_MOUSE, EV_GLOBAL_LEFT_RELEASE + b, false);
  }
  MouseEnterLeave();
  if (Input_MouseWheelUp(0)) Pass(EV_MOUSE, EV_MOUSE_WHEEL_UP, false);
  if (Input_MouseWheelDown(0)) Pass(EV_MOUSE, EV_MOUSE_WHEEL_DOWN, false);
}

namespace {

// Mouse subtypes of the joystick events: left, right, up, down, then buttons 1 to 8.
constexpr int kJoystickBase[2] = {16, 31};

bool AnyJoystickHandler() {
  for (int base : kJoystickBase) {
    for (int d = 0; d < 4; ++d)
      if (!EventList_Get(EV_MOUSE, base + d).empty()) return true;
    // Nothing uses base + 4: the buttons take base + 5 to base + 12, which is 21 to 28 for the
    // first joystick and 36 to 43 for the second.
    for (int b = 1; b <= 8; ++b)
      if (!EventList_Get(EV_MOUSE, base + 4 + b).empty()) return true;
  }
  return false;
}

}  // namespace

void Event_DispatchJoystick(bool noDirectInput) {
  if (noDirectInput) return;
  // Worked out again only when handlers change, so a step without joystick handlers never
  // queries a joystick.
  static uint32_t checkedVersion = ~0u;
  if (checkedVersion != g_EventTableVersion) {
    checkedVersion = g_EventTableVersion;
    const bool wanted = AnyJoystickHandler();
    // Handlers that appear (a new game in the same process) look for the joysticks again.
    if (wanted && !Joystick_EventsWanted()) Joystick_SetPresentBits(Joystick_PresentBits() | JOYSTICK_DETECTION_DUE);
    Joystick_SetEventsWanted(wanted);
  }
  if (!Joystick_EventsWanted()) return;
  uint32_t bits = Joystick_PresentBits();
  if (bits & JOYSTICK_DETECTION_DUE) {
    // The due bit is cleared before detection and the bits are read again after it, so the older
    // copy does not overwrite what detection stores.
    Joystick_SetPresentBits(bits & ~JOYSTICK_DETECTION_DUE);
    Joystick_Detect();
    bits = Joystick_PresentBits();
  }
  for (int j = 0; j < 2; ++j) {
    LegacyJoystickState s;
    if (!(bits & (1u << j)) || !Joystick_GetState(j + 1, &s)) continue;
    const int base = kJoystickBase[j];
    // Values from 20000 to 44000 inclusive raise nothing. The axes are tested separately, so a
    // diagonal raises two events.
    if (s.x < 20000) Pass(EV_MOUSE, base, false);
    if (s.x > 44000) Pass(EV_MOUSE, base + 1, false);
    if (s.y < 20000) Pass(EV_MOUSE, base + 2, false);
    if (s.y > 44000) Pass(EV_MOUSE, base + 3, false);
    for (int n = 1; n <= 8; ++n)
      if (s.buttons & (1u << (n - 1))) Pass(EV_MOUSE, base + 4 + n, false);
  }
}
