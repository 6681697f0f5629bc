// Game controllers through SDL2: devices that SDL's game-controller layer and its mapping
// database recognise become the four standard pads, read in the XInput convention; the other
// joysticks are read raw. Linking this back end installs it.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/gamepad/gamepad.h"

namespace {

// The handle is owned: Reconcile opens it and closes it once the device is gone. The id is kept
// beside it so lookups need no SDL call.
struct RawDevice {
  SDL_JoystickID id;
  SDL_Joystick* joystick;
};

// A device's open handle sits either in one standard slot or in raw, not both. Only Reconcile
// changes the two, so pads read as absent until Update has run once.
struct SdlPads {
  bool tried = false, ready = false;
  SDL_GameController* standard[PAD_STANDARD_SLOTS] = {};
  std::vector<RawDevice> raw;
  std::vector<SDL_JoystickID> known;  // attached devices at the last update, sorted
};
SdlPads g_pads;

bool Ready() {
  if (!g_pads.tried) {
    // Set before the attempt, so a failed initialisation is remembered and not retried on later
    // calls.
    g_pads.tried = true;
    // Without this hint SDL ignores joystick input while the program's window lacks focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    g_pads.ready = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // A mapping database beside the game adds to the one SDL carries.
    if (g_pads.ready) SDL_GameControllerAddMappingsFromFile("gamecontrollerdb.txt");
  }
  return g_pads.ready;
}

SDL_JoystickID IdOf(SDL_GameController* c) { return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)); }

// Searches both collections, so a pad that went to raw because the slots were full stays raw while
// attached, even if a slot frees up later.
bool Opened(SDL_JoystickID id) {
  for (SDL_GameController* c : g_pads.standard)
    if (c && IdOf(c) == id) return true;
  return std::any_of(g_pads.raw.begin(), g_pads.raw.end(), [id](const RawDevice& d) { return d.id == id; });
}

// Closes the devices that went away and opens the new ones: standard pads take the first free
// slot, everything else (and pads beyond four) is raw.
void Reconcile() {
  // Closing comes before opening so that a pad plugged in as another leaves can take the freed
  // slot in the same pass. The remaining pads keep their slot numbers; nothing is shifted down.
  for (SDL_GameController*& c : g_pads.standard)
    if (c && !SDL_GameControllerGetAttached(c)) {
      SDL_GameControllerClose(c);
      c = nullptr;
    }
  for (auto it = g_pads.raw.begin(); it != g_pads.raw.end();) {
    if (SDL_JoystickGetAttached(it->joystick)) {
      ++it;
    } else {
      SDL_JoystickClose(it->joystick);
      // erase returns the element after the removed one, so the iterator is not advanced here.
      it = g_pads.raw.erase(it);
    }
  }
  const int n = SDL_NumJoysticks();
  for (int i = 0; i < n; ++i) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
    // SDL gives -1 when the index no longer names a device. Devices already open are skipped,
    // since i is only a position in SDL's list and the instance id is what identifies them.
    if (id < 0 || Opened(id)) continue;
    if (SDL_IsGameController(i)) {
      SDL_GameController** free = std::find(std::begin(g_pads.standard), std::end(g_pads.standard), nullptr);
      if (free != std::end(g_pads.standard)) {
        *free = SDL_GameControllerOpen(i);
        // If opening as a controller fails, control falls through and the device is tried as a raw
        // joystick.
        if (*free) continue;
      }
    }
    if (SDL_Joystick* j = SDL_JoystickOpen(i)) g_pads.raw.push_back({id, j});
  }
}

bool Available() { return Ready(); }

// Compares the sorted ids of attached devices with the last set, so a change of SDL's order alone
// is not reported, while swapping one device for another is, though the count stays equal. The
// first call compares with an empty set and so opens whatever is already plugged in.
bool Update() {
  if (!Ready()) return false;
  SDL_GameControllerUpdate();
  std::vector<SDL_JoystickID> now;
  const int n = SDL_NumJoysticks();
  for (int i = 0; i < n; ++i) now.push_back(SDL_JoystickGetDeviceInstanceID(i));
  std::sort(now.begin(), now.end());
  const bool changed = now != g_pads.known;
  g_pads.known = now;
  if (changed) Reconcile();
  return changed;
}

SDL_GameController* Standard(int slot) {
  if (slot < 0 || slot >= PAD_STANDARD_SLOTS) return nullptr;
  SDL_GameController* c = g_pads.standard[slot];
  // A handle stays in its slot after unplugging until the next Reconcile, hence the attachment
  // check on every access.
  return c && SDL_GameControllerGetAttached(c) ? c : nullptr;
}

// SDL's y grows downwards, so the sign flips. -32768 is special because its negation, 32768, does
// not fit in 16 bits.
int16_t Up(int16_t sdlY) { return static_cast<int16_t>(sdlY == -32768 ? 32767 : -sdlY); }
// Rounded, so that half of the trigger's travel is byte 128 as on an XInput pad.
uint8_t TriggerByte(int16_t v) { return static_cast<uint8_t>((std::clamp<int>(v, 0, 32767) * 255 + 16383) / 32767); }

bool GetState(int slot, PadState* s) {
  SDL_GameController* c = Standard(slot);
  if (!c) return false;
  static const struct {
    SDL_GameControllerButton button;
    uint16_t bit;
  } kButtons[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_DPAD_UP},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_DPAD_DOWN},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_DPAD_LEFT},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_DPAD_RIGHT},
      {SDL_CONTROLLER_BUTTON_START, PAD_START},
      {SDL_CONTROLLER_BUTTON_BACK, PAD_BACK},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, PAD_LEFT_THUMB},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PAD_RIGHT_THUMB},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PAD_LEFT_SHOULDER},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_RIGHT_SHOULDER},
      {SDL_CONTROLLER_BUTTON_A, PAD_A},
      {SDL_CONTROLLER_BUTTON_B, PAD_B},
      {SDL_CONTROLLER_BUTTON_X, PAD_X},
      {SDL_CONTROLLER_BUTTON_Y, PAD_Y},
  };
  // Cleared first because the loop only sets bits. On a false return above, the caller's state is
  // left untouched.
  s->buttons = 0;
  for (const auto& b : kButtons)
    if (SDL_GameControllerGetButton(c, b.button)) s->buttons |= b.bit;
  s->leftTrigger = TriggerByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
  s->rightTrigger = TriggerByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  s->thumbLX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
  s->thumbLY = Up(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
  s->thumbRX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
  s->thumbRY = Up(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
  return true;
}

int GetSubtype(int slot) {
  SDL_GameController* c = Standard(slot);
  if (!c) return -1;
  switch (SDL_JoystickGetType(SDL_GameControllerGetJoystick(c))) {
    case SDL_JOYSTICK_TYPE_WHEEL:
      return 2;
    case SDL_JOYSTICK_TYPE_ARCADE_STICK:
      return 3;
    case SDL_JOYSTICK_TYPE_FLIGHT_STICK:
      return 4;
    case SDL_JOYSTICK_TYPE_DANCE_PAD:
      return 5;
    case SDL_JOYSTICK_TYPE_GUITAR:
      return 6;
    case SDL_JOYSTICK_TYPE_DRUM_KIT:
      return 8;
    // Plain gamepads and types SDL cannot name both report 1.
    default:
      return 1;
  }
}

// SDL takes the duration in milliseconds, so the motors stop by themselves one second after the
// last call. An empty slot is ignored.
void SetVibration(int slot, uint16_t left, uint16_t right) {
  // XInput motors keep their speed until changed; the rumble is renewed at every poll.
  if (SDL_GameController* c = Standard(slot)) SDL_GameControllerRumble(c, left, right, 1000);
}

int ListRaw(RawPadInfo* out, int max) {
  int n = 0;
  for (const RawDevice& d : g_pads.raw) {
    if (n >= max) break;
    // Skipped devices do not advance n, so the written entries stay contiguous.
    if (!SDL_JoystickGetAttached(d.joystick)) continue;
    out[n].id = d.id;
    const char* name = SDL_JoystickName(d.joystick);
    // Names longer than 127 characters are cut and still terminated; a null name becomes an empty
    // string.
    std::snprintf(out[n].name, sizeof out[n].name, "%s", name ? name : "");
    ++n;
  }
  return n;
}

// SDL's hat value is a bit mask, and a diagonal is two bits together: right with down is 135
// degrees, 13500. Centred and any other combination give -1.
int32_t HatHundredths(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP:
      return 0;
    case SDL_HAT_RIGHTUP:
      return 4500;
    case SDL_HAT_RIGHT:
      return 9000;
    case SDL_HAT_RIGHTDOWN:
      return 13500;
    case SDL_HAT_DOWN:
      return 18000;
    case SDL_HAT_LEFTDOWN:
      return 22500;
    case SDL_HAT_LEFT:
      return 27000;
    case SDL_HAT_LEFTUP:
      return 31500;
    default:
      return -1;
  }
}

bool ReadRaw(int32_t id, RawPadState* s) {
  SDL_Joystick* j = nullptr;
  for (const RawDevice& d : g_pads.raw)
    if (d.id == id) j = d.joystick;
  if (!j || !SDL_JoystickGetAttached(j)) return false;
  // Buttons and axes the device lacks stay 0, meaning released and centred.
  std::memset(s, 0, sizeof *s);
  const int buttons = std::min(SDL_JoystickNumButtons(j), PAD_RAW_BUTTONS);
  for (int i = 0; i < buttons; ++i) s->buttons[i] = SDL_JoystickGetButton(j, i) ? 1 : 0;
  const int axes = std::min(SDL_JoystickNumAxes(j), PAD_RAW_AXES);
  // The division takes -32768 to slightly below -1, so the lower end is clamped.
  for (int i = 0; i < axes; ++i) s->axes[i] = std::max(-1.0f, SDL_JoystickGetAxis(j, i) / 32767.0f);
  // Missing hats need an explicit -1, since the zero left by memset would mean up.
  for (int i = 0; i < PAD_RAW_HATS; ++i)
    s->hats[i] = i < SDL_JoystickNumHats(j) ? HatHundredths(SDL_JoystickGetHat(j, i)) : -1;
  return true;
}

// The old interface counts every attached joystick in the system's order.
SDL_Joystick* Legacy(int joystick) {
  if (!Ready() || joystick < 0 || joystick >= SDL_NumJoysticks()) return nullptr;
  // Finds only joysticks that are already open, so the result is null until Update has opened the
  // device. Standard pads are found too, as opening a controller opens its joystick.
  return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(joystick));
}

// Shifts the signed axis to an unsigned range: 0 becomes 32767, 32767 becomes 65534, and -32768
// would become -1 and is clamped to 0. An absent axis reads as centred.
uint32_t Position(SDL_Joystick* j, int axis) {
  if (axis >= SDL_JoystickNumAxes(j)) return 32767;
  return static_cast<uint32_t>(std::clamp<int>(SDL_JoystickGetAxis(j, axis) + 32767, 0, 65535));
}

bool LegacyState(int joystick, LegacyJoystickState* s) {
  SDL_Joystick* j = Legacy(joystick);
  if (!j) return false;
  s->x = Position(j, 0);
  s->y = Position(j, 1);
  s->z = Position(j, 2);
  s->r = Position(j, 3);
  s->u = Position(j, 4);
  s->v = Position(j, 5);
  s->buttons = 0;
  // The button word has 32 bits, and shifting by 32 or more would be undefined.
  const int buttons = std::min(SDL_JoystickNumButtons(j), 32);
  for (int i = 0; i < buttons; ++i)
    if (SDL_JoystickGetButton(j, i)) s->buttons |= 1u << i;
  const int32_t hat = SDL_JoystickNumHats(j) > 0 ? HatHundredths(SDL_JoystickGetHat(j, 0)) : -1;
  // Centred becomes 65535, above the 36000 limit that callers test against.
  s->pov = hat < 0 ? 65535 : hat;
  return true;
}

bool LegacyCaps(int joystick, LegacyJoystickCaps* caps) {
  SDL_Joystick* j = Legacy(joystick);
  if (!j) return false;
  const char* name = SDL_JoystickName(j);
  std::snprintf(caps->name, sizeof caps->name, "%s", name ? name : "");
  caps->axes = SDL_JoystickNumAxes(j);
  caps->buttons = SDL_JoystickNumButtons(j);
  caps->hasPov = SDL_JoystickNumHats(j) > 0;
  return true;
}

// Entries are matched by position and must follow the member order of GamepadBackend. Available
// and Update share a signature, so swapping them would still compile.
const GamepadBackend kBackend = {Available, Update,  GetState,    GetSubtype, SetVibration,
                                 ListRaw,   ReadRaw, LegacyState, LegacyCaps};
// Runs during static initialisation. The pointer it sets starts as a constant null, which is in
// place before any such initialiser, so the installation cannot be overwritten by it.
const bool g_installed = (Gamepad_SetBackend(&kBackend), true);

}  // namespace
