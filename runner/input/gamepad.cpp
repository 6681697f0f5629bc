/*
 * Keeps a table of game controllers up to date and answers what their buttons and axes read now
 * and one poll ago. A start call builds the table, device changes attach or detach controllers,
 * and a poll converts the backend's raw state to floats that StorePoll shifts into a device.
 * Connection changes go through SetConnected, which posts the event with the device's table index,
 * so a device must sit in the table before it is connected. The other controllers are tracked as
 * nodes that borrow a device from a fixed pool.
 */
#include "input/gamepad.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/console.h"
#include "core/memory_manager.h"
#include "ds/ds_calls.h"
#include "gamedata/game_data.h"
#include "io/async_event.h"
#include "platform/gamepad/gamepad.h"

// The table owns its first four entries; the later ones point into g_Other.pool, which owns them.
// Deleting the whole table would therefore free the pool's devices twice.
std::vector<CGamepadDevice*> g_Gamepads;

namespace {

constexpr const char* kSourceFile = "Files/IO/Gamepad_Class";

float* NewValues(int count) {
  return static_cast<float*>(
      MemoryManager_Alloc(sizeof(float) * static_cast<size_t>(count), kSourceFile, __LINE__, true));
}

// A controller that is not a standard pad and the pad it drives (none for a ninth one).
struct OtherNode {
  int32_t id;
  std::string name;
  // Borrowed from the pool and returned to freeStack when the controller is lost, not deleted with
  // the node.
  CGamepadDevice* pad = nullptr;
};

struct OtherPads {
  bool off = true;  // -nodirectinput, or not started
  std::vector<OtherNode> nodes;
  std::vector<CGamepadDevice*> pool;       // the eight pads in creation order
  std::vector<CGamepadDevice*> freeStack;  // the top is the back
};
OtherPads g_Other;

const GamepadBackend* Backend() { return Gamepad_Backend(); }

void PostConnection(bool connected, int slot) {
  const DSMapPair pairs[] = {{"event_type", 0, connected ? "gamepad discovered" : "gamepad lost"},
                             {"pad_index", static_cast<double>(slot), nullptr}};
  Async_PostEvent(DS_Map_CreateFromPairs(2, pairs), ASYNC_SUBTYPE_SYSTEM);
}

// The game header's function-usage mask has the gamepad bit (old headers set every bit).
bool GameUsesGamepads() { return (g_GameData.value112 & 4) != 0; }

// Returns null when the pool is used up, so callers must test the result.
CGamepadDevice* TakeFreePad() {
  if (g_Other.freeStack.empty()) return nullptr;
  CGamepadDevice* pad = g_Other.freeStack.back();
  g_Other.freeStack.pop_back();
  return pad;
}

std::vector<RawPadInfo> ListOther() {
  std::vector<RawPadInfo> found;
  const GamepadBackend* b = Backend();
  if (!b || !b->listRaw) return found;
  found.resize(64);
  // The list is given 64 entries first because the backend writes straight into them, then is cut
  // to the count it returns; a negative count becomes an empty list.
  found.resize(static_cast<size_t>(std::max(0, b->listRaw(found.data(), static_cast<int>(found.size())))));
  return found;
}

// Slot layout of an other pad: axes 0-7 the stick axes, 8-31 unused motion values, 32-39 each
// hat's sine and cosine.
void ConvertOther(const RawPadState& raw, const CGamepadDevice& pad, float* buttons, float* axes) {
  for (int i = 0; i < pad.buttonCount; ++i) buttons[i] = i < PAD_RAW_BUTTONS && raw.buttons[i] ? 1.0f : 0.0f;
  // The caller's array is uninitialised, so it is zeroed before the sticks and hats are filled in.
  // The unused values and centred hats rely on this.
  for (int i = 0; i < pad.axisCount; ++i) axes[i] = 0.0f;
  for (int i = 0; i < PAD_RAW_AXES; ++i) axes[i] = raw.axes[i];
  for (int h = 0; h < PAD_RAW_HATS; ++h) {
    if (raw.hats[h] < 0 || (raw.hats[h] & 0xFFFF) == 0xFFFF) continue;  // centred: both 0
    // Hat angles are hundredths of a degree, clockwise from up. The first hat at 9000 gives an
    // angle of about 1.5708, so axis 32 becomes 1 and axis 33 about 0; at 0 the pair is 0 and 1.
    const double angle = raw.hats[h] * 3.141592 / 18000.0;
    axes[32 + 2 * h] = static_cast<float>(std::sin(angle));
    axes[33 + 2 * h] = static_cast<float>(std::cos(angle));
  }
}

void PollOther() {
  const GamepadBackend* b = Backend();
  if (g_Other.off || !b || !b->readRaw) return;
  RawPadState raw;
  // Sized with the same constants as the pool's devices, because ConvertOther and StorePoll go by
  // the device's own counts.
  float buttons[GAMEPAD_OTHER_BUTTONS], axes[GAMEPAD_OTHER_AXES];
  for (OtherNode& node : g_Other.nodes) {
    if (!b->readRaw(node.id, &raw)) {
      if (node.pad) {
        // SetConnected clears only on a change, so the values are also cleared here for a device
        // that is already disconnected.
        node.pad->ClearValues();
        node.pad->SetConnected(false);
      }
      continue;
    }
    if (!node.pad) continue;
    ConvertOther(raw, *node.pad, buttons, axes);
    node.pad->StorePoll(buttons, axes);
    // This is also where a controller found at start-up first becomes connected, since InitTable
    // hands out devices without connecting them. The values are stored first, so they are in place
    // when the event is posted.
    node.pad->SetConnected(true);
  }
}

// Reads only pads already marked connected; a newly attached one is picked up by
// Gamepad_CheckXInputConnections. A failed read here disconnects the pad at once, without waiting
// for a device change.
void PollStandard() {
  const GamepadBackend* b = Backend();
  if (!Gamepad_Supported()) return;
  PadState s;
  float buttons[GAMEPAD_STANDARD_BUTTONS], axes[GAMEPAD_STANDARD_AXES];
  for (int slot = 0; slot < GAMEPAD_STANDARD_SLOTS && slot < static_cast<int>(g_Gamepads.size()); ++slot) {
    CGamepadDevice* pad = g_Gamepads[slot];
    if (!pad || !pad->connected) continue;
    if (!b->getState(slot, &s)) {
      pad->SetDescription("");
      pad->SetConnected(false);
      continue;
    }
    for (int i = 0; i < GAMEPAD_STANDARD_BUTTONS; ++i) buttons[i] = (s.buttons >> i) & 1 ? 1.0f : 0.0f;
    // The triggers replace whatever bits 10 and 11 gave in the loop above, so these two lines must
    // follow it. A full trigger of 255 reads 0.99609375, not 1.
    buttons[10] = s.leftTrigger * (1.0f / 256.0f);
    buttons[11] = s.rightTrigger * (1.0f / 256.0f);
    const int16_t sticks[] = {s.thumbLX, s.thumbLY, s.thumbRX, s.thumbRY};
    // Dividing by 32768 keeps the range within -1 to 1: -32768 gives -1 and 32767 just under 1.
    for (int i = 0; i < GAMEPAD_STANDARD_AXES; ++i) axes[i] = sticks[i] * (1.0f / 32768.0f);
    pad->StorePoll(buttons, axes);
    // The motor levels are sent again at every successful poll. SetVibration keeps them within 0
    // to 1, so the product fits 16 bits: 0.5 becomes 32767.
    b->setVibration(slot, static_cast<uint16_t>(pad->leftMotor * 65535.0f),
                    static_cast<uint16_t>(pad->rightMotor * 65535.0f));
  }
}

// Gives null for a subtype without a text; the caller then leaves the description as it is.
const char* SubtypeDescription(int subtype) {
  switch (subtype) {
    case 1:
      return "Xbox 360 Controller (XInput STANDARD GAMEPAD)";
    case 2:
      return "Xbox 360 Controller (XInput WHEEL)";
    case 3:
      return "Xbox 360 Controller (XInput ARCADE STICK)";
    case 4:
      return "Xbox 360 Controller (XInput FLIGHT STICK)";
    case 5:
      return "Xbox 360 Controller (XInput DANCE PAD)";
    case 6:
      return "Xbox 360 Controller (XInput GUITAR)";
    case 8:
      return "Xbox 360 Controller (XInput DRUM KIT)";
    default:
      return nullptr;
  }
}

void InitTable(int otherCount) {
  // Only the standard slots are deleted, as the rest belong to the pool.
  for (size_t i = 0; i < g_Gamepads.size() && i < GAMEPAD_STANDARD_SLOTS; ++i) delete g_Gamepads[i];
  g_Gamepads.assign(static_cast<size_t>(otherCount + GAMEPAD_STANDARD_SLOTS), nullptr);
  for (int i = 0; i < GAMEPAD_STANDARD_SLOTS; ++i)
    g_Gamepads[i] = new CGamepadDevice(GAMEPAD_STANDARD_BUTTONS, GAMEPAD_STANDARD_AXES);
  if (otherCount > 0) {
    for (size_t i = 0; i < g_Other.nodes.size() && i < static_cast<size_t>(otherCount); ++i) {
      // Controllers take devices in listing order. With a full free stack the first gets pool
      // entry 0, which the loop below places in slot 4.
      g_Other.nodes[i].pad = TakeFreePad();
      if (g_Other.nodes[i].pad) g_Other.nodes[i].pad->SetDescription(g_Other.nodes[i].name.c_str());
    }
    for (int i = 0; i < otherCount && i < static_cast<int>(g_Other.pool.size()); ++i)
      g_Gamepads[GAMEPAD_STANDARD_SLOTS + i] = g_Other.pool[i];
  }
  // Comes last because connecting a pad looks up its slot in the finished table.
  Gamepad_CheckXInputConnections();
}

}  // namespace

CGamepadDevice::CGamepadDevice(int buttons, int axes)
    : buttonCount(buttons),
      axisCount(axes),
      previousButtons(NewValues(buttons)),
      currentButtons(NewValues(buttons)),
      currentAxes(NewValues(axes)),
      previousAxes(NewValues(axes)) {
  // Heap addresses stay out of the logs: they tell a reader nothing and differ every run.
  MainLog("GAMEPAD: %d axis values (last)\n", axes);
}

CGamepadDevice::~CGamepadDevice() {
  for (float* values : {previousButtons, currentButtons, currentAxes, previousAxes}) MemoryManager_Free(values);
}

// Repeating the current state does nothing, so the poll and the device-change handling can both
// report a loss and one event results. The values are cleared before the event is posted, so a
// lost device reads as zeros.
void CGamepadDevice::SetConnected(bool value) {
  if (connected == value) return;
  connected = value;
  if (!value) ClearValues();
  PostConnection(value, Gamepad_SlotOf(this));
}

void CGamepadDevice::SetDescription(const char* text) {
  if (!text) text = "";
  // Compares just the 511 characters that can be stored, so a longer text with the same beginning
  // counts as unchanged.
  if (std::strncmp(description, text, sizeof description - 1) == 0) return;
  std::strncpy(description, text, sizeof description - 1);
  description[sizeof description - 1] = '\0';
}

// The current values must move to the previous arrays before they are overwritten, or presses and
// releases could not be detected. The inputs must hold at least buttonCount and axisCount values.
void CGamepadDevice::StorePoll(const float* buttons, const float* axes) {
  std::memcpy(previousButtons, currentButtons, sizeof(float) * static_cast<size_t>(buttonCount));
  std::memcpy(previousAxes, currentAxes, sizeof(float) * static_cast<size_t>(axisCount));
  std::memcpy(currentButtons, buttons, sizeof(float) * static_cast<size_t>(buttonCount));
  std::memcpy(currentAxes, axes, sizeof(float) * static_cast<size_t>(axisCount));
}

void CGamepadDevice::ClearValues() {
  std::memset(previousButtons, 0, sizeof(float) * static_cast<size_t>(buttonCount));
  std::memset(currentButtons, 0, sizeof(float) * static_cast<size_t>(buttonCount));
  std::memset(currentAxes, 0, sizeof(float) * static_cast<size_t>(axisCount));
  std::memset(previousAxes, 0, sizeof(float) * static_cast<size_t>(axisCount));
}

bool CGamepadDevice::ButtonDown(int b) const {
  return b >= 0 && b < buttonCount && currentButtons[b] >= buttonThreshold;
}
// True when the threshold was crossed upwards between the last two polls: at 0.5, a value going
// from 0.4 to 0.6 is a press. It stays true until the values are next stored or cleared.
bool CGamepadDevice::ButtonPressed(int b) const {
  return b >= 0 && b < buttonCount && currentButtons[b] >= buttonThreshold && previousButtons[b] < buttonThreshold;
}
bool CGamepadDevice::ButtonReleased(int b) const {
  return b >= 0 && b < buttonCount && currentButtons[b] < buttonThreshold && previousButtons[b] >= buttonThreshold;
}
float CGamepadDevice::ButtonValue(int b) const { return b >= 0 && b < buttonCount ? currentButtons[b] : 0.0f; }

float CGamepadDevice::AxisValue(int axis) const {
  if (axis < 0 || axis >= axisCount) return 0.0f;
  return Gamepad_ApplyDeadZone(currentAxes[axis], axisDeadZone);
}

// Works on the stored value without the rescaling AxisValue does. With a dead zone of 0.2, a value
// of -0.6 read in the negative direction gives 0.6, while AxisValue gives -0.5.
float CGamepadDevice::AxisAsButton(int axis, bool negative, bool previous) const {
  if (axis < 0 || axis >= axisCount) return 0.0f;
  const float v = (previous ? previousAxes : currentAxes)[axis];
  if (negative) return v < -axisDeadZone ? std::fabs(v) : 0.0f;
  return v > -axisDeadZone ? v : 0.0f;
}

// Only stores the levels; PollStandard passes them to the backend, and only for standard pads.
void CGamepadDevice::SetVibration(float left, float right) {
  leftMotor = std::clamp(left, 0.0f, 1.0f);
  rightMotor = std::clamp(right, 0.0f, 1.0f);
}

float Gamepad_ApplyDeadZone(float v, float d) {
  if (d <= 0.0f) return v;
  const float magnitude = std::fabs(v);
  if (magnitude < d) return 0.0f;
  // Rescaling makes the output start from 0 at the edge of the zone instead of jumping: with d =
  // 0.2, 0.2 gives 0 and 0.6 gives 0.5.
  const float scaled = (magnitude - d) / (1.0f - d);
  return v < 0 ? -scaled : scaled;
}

int Gamepad_SlotOf(const CGamepadDevice* device) {
  for (size_t i = 0; i < g_Gamepads.size(); ++i)
    if (g_Gamepads[i] == device) return static_cast<int>(i);
  return -1;
}

CGamepadDevice* Gamepad_Get(int slot) {
  return slot >= 0 && slot < static_cast<int>(g_Gamepads.size()) ? g_Gamepads[slot] : nullptr;
}

bool Gamepad_Supported() {
  const GamepadBackend* b = Backend();
  return b && b->available() && GameUsesGamepads();
}

void Gamepad_StartDirectInput(bool noDirectInput) {
  Gamepad_FreeDevices();
  g_Other.off = noDirectInput;
  if (noDirectInput) {
    InitTable(0);
    return;
  }
  // The nodes, the pool and the free stack must all exist before InitTable, which pairs them up.
  for (const RawPadInfo& info : ListOther()) g_Other.nodes.push_back({info.id, info.name, nullptr});
  for (int i = 0; i < GAMEPAD_OTHER_PADS; ++i)
    g_Other.pool.push_back(new CGamepadDevice(GAMEPAD_OTHER_BUTTONS, GAMEPAD_OTHER_AXES));
  g_Other.freeStack.assign(g_Other.pool.rbegin(), g_Other.pool.rend());  // the first pad on top
  InitTable(GAMEPAD_OTHER_PADS);
}

bool Gamepad_UpdateDevices() {
  const GamepadBackend* b = Backend();
  return b && b->update && b->update();
}

void Gamepad_HandleDeviceChange() {
  Gamepad_CheckXInputConnections();
  if (!g_Other.off) Gamepad_RescanDirectInput();
}

void Gamepad_CheckXInputConnections() {
  if (!Gamepad_Supported()) return;
  const GamepadBackend* b = Backend();
  PadState s;
  for (int slot = 0; slot < GAMEPAD_STANDARD_SLOTS && slot < static_cast<int>(g_Gamepads.size()); ++slot) {
    CGamepadDevice* pad = g_Gamepads[slot];
    if (!pad) continue;
    if (!b->getState(slot, &s)) {
      if (pad->connected) {
        pad->SetDescription("");
        pad->SetConnected(false);
      }
      continue;
    }
    if (pad->connected) continue;
    pad->SetConnected(true);
    if (const char* text = SubtypeDescription(b->getSubtype(slot))) pad->SetDescription(text);
  }
}

// Matches controllers by id, so one that is still present keeps its device and slot. Matched nodes
// move to the new list, which leaves the lost ones behind in g_Other.nodes.
void Gamepad_RescanDirectInput() {
  std::vector<OtherNode> current;
  for (const RawPadInfo& info : ListOther()) {
    auto old =
        std::find_if(g_Other.nodes.begin(), g_Other.nodes.end(), [&](const OtherNode& n) { return n.id == info.id; });
    if (old != g_Other.nodes.end()) {
      current.push_back(*old);
      g_Other.nodes.erase(old);
      continue;
    }
    // A controller beyond the pool's eight gets no pad, so it never shares a slot.
    OtherNode node{info.id, info.name, TakeFreePad()};
    if (node.pad) {
      node.pad->SetDescription(node.name.c_str());
      node.pad->SetConnected(true);
    }
    current.push_back(node);
  }
  for (OtherNode& lost : g_Other.nodes) {
    if (!lost.pad) continue;
    lost.pad->SetConnected(false);
    lost.pad->SetDescription("");
    // The returned device goes on top, so the next new controller takes the slot most recently
    // freed: if slot 4 is lost while slot 5 stays in use, the newcomer gets slot 4, not 6.
    g_Other.freeStack.push_back(lost.pad);
  }
  g_Other.nodes = std::move(current);
}

void Gamepad_Poll() {
  PollOther();
  PollStandard();
}

void Gamepad_AnnounceConnected() {
  for (size_t i = 0; i < g_Gamepads.size(); ++i)
    if (g_Gamepads[i] && g_Gamepads[i]->connected) PostConnection(true, static_cast<int>(i));
}

void Gamepad_FreeDevices() {
  for (size_t i = 0; i < g_Gamepads.size() && i < GAMEPAD_STANDARD_SLOTS; ++i) delete g_Gamepads[i];
  // Standard devices are deleted before this and pool devices after it, each through its owner.
  g_Gamepads.clear();
  for (CGamepadDevice* pad : g_Other.pool) delete pad;
  g_Other.pool.clear();
  g_Other.freeStack.clear();
  g_Other.nodes.clear();
}
