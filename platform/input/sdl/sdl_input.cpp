// SDL2 keyboard, mouse and text events turned into the runner's input calls; it installs itself on
// the window's native event hook at the end of this file, as every back end does.
#include "platform/input/input.h"

#include <SDL.h>

#include "platform/input/input.h"

namespace {

// Letters and digits follow the keyboard layout where it types Latin letters and digits (as
// Windows virtual keys do); on layouts whose keys type other letters or symbols (Cyrillic, Greek,
// the French digit row) they are taken by position, as Windows does there. The other keys are
// taken by position.
int32_t VirtualKey(const SDL_Keysym& k) {
  // The symbol is what the key types, so the key that types "a" gives 'A' wherever the layout puts
  // it: on a French keyboard that is the key at the US Q position.
  if (k.sym >= SDLK_a && k.sym <= SDLK_z) return 'A' + (k.sym - SDLK_a);
  if (k.sym >= SDLK_0 && k.sym <= SDLK_9) return '0' + (k.sym - SDLK_0);
  // The punctuation keys Windows names by the character they type on the layout in use.
  switch (k.sym) {
    // Tested before any position, so a key that types a semicolon gives 0xBA even if it sits
    // elsewhere on a US keyboard.
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    default: break;
  }
  const SDL_Scancode s = k.scancode;
  // Reached when the symbol decided nothing. On a Russian layout the key at the US A position
  // types a Cyrillic letter, outside a to z, and gives 'A' here.
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return 'A' + (s - SDL_SCANCODE_A);
  // SDL orders these scan codes 1 to 9 and then 0, so zero needs its own test. The first key of
  // the French digit row types "&" and becomes '1' here.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return '1' + (s - SDL_SCANCODE_1);
  if (s == SDL_SCANCODE_0) return '0';
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return VK_F1 + (s - SDL_SCANCODE_F1);
  // SDL's codes for F13 to F24 do not follow on from F12, hence a second range. F13 gives 0x70 +
  // 12 = 0x7C.
  if (s >= SDL_SCANCODE_F13 && s <= SDL_SCANCODE_F24) return VK_F1 + 12 + (s - SDL_SCANCODE_F13);
  // The keypad also runs 1 to 9 and then 0. Keypad 1 gives 0x60 + 1 = 0x61, whatever the state of
  // NumLock.
  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return VK_NUMPAD0 + 1 + (s - SDL_SCANCODE_KP_1);
  switch (s) {
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    // The same codes as in the symbol switch, now by position, for layouts where these keys type
    // something else, such as a Cyrillic letter.
    case SDL_SCANCODE_SEMICOLON: return 0xBA;
    case SDL_SCANCODE_EQUALS: return 0xBB;
    case SDL_SCANCODE_COMMA: return 0xBC;
    case SDL_SCANCODE_MINUS: return 0xBD;
    case SDL_SCANCODE_PERIOD: return 0xBE;
    case SDL_SCANCODE_SLASH: return 0xBF;
    case SDL_SCANCODE_GRAVE: return 0xC0;
    case SDL_SCANCODE_LEFTBRACKET: return 0xDB;
    case SDL_SCANCODE_BACKSLASH: return 0xDC;
    case SDL_SCANCODE_RIGHTBRACKET: return 0xDD;
    case SDL_SCANCODE_APOSTROPHE: return 0xDE;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0xE2;
    case SDL_SCANCODE_NONUSHASH: return 0xDC;
    case SDL_SCANCODE_PRINTSCREEN: return 0x2C;
    case SDL_SCANCODE_LGUI: return 0x5B;
    case SDL_SCANCODE_RGUI: return 0x5C;
    case SDL_SCANCODE_APPLICATION: return 0x5D;
    case SDL_SCANCODE_KP_EQUALS: return 0x92;
    case SDL_SCANCODE_CLEAR:
    case SDL_SCANCODE_KP_CLEAR: return 0x0C;
    case SDL_SCANCODE_SELECT: return 0x29;
    case SDL_SCANCODE_EXECUTE: return 0x2B;
    case SDL_SCANCODE_HELP: return 0x2F;
    case SDL_SCANCODE_SLEEP: return 0x5F;
    case SDL_SCANCODE_INTERNATIONAL1: return 0xC1;
    case SDL_SCANCODE_LANG1: return 0x15;
    case SDL_SCANCODE_LANG2: return 0x19;
    case SDL_SCANCODE_AUDIONEXT: return 0xB0;
    case SDL_SCANCODE_AUDIOPREV: return 0xB1;
    case SDL_SCANCODE_AUDIOSTOP: return 0xB2;
    case SDL_SCANCODE_AUDIOPLAY: return 0xB3;
    case SDL_SCANCODE_MUTE: return 0xAD;
    case SDL_SCANCODE_VOLUMEDOWN: return 0xAE;
    case SDL_SCANCODE_VOLUMEUP: return 0xAF;
    // Zero means the key has no virtual key; OnNativeEvent then drops the event.
    default: return 0;
  }
}

// Modifiers come twice, the generic code first, then the side's code.
int32_t GenericModifier(SDL_Scancode s, int32_t* sided) {
  // Writes *sided only for a modifier, so callers set it to 0 first and can test it afterwards.
  switch (s) {
    case SDL_SCANCODE_LSHIFT: *sided = VK_LSHIFT; return VK_SHIFT;
    case SDL_SCANCODE_RSHIFT: *sided = VK_RSHIFT; return VK_SHIFT;
    case SDL_SCANCODE_LCTRL: *sided = VK_LCONTROL; return VK_CONTROL;
    case SDL_SCANCODE_RCTRL: *sided = VK_RCONTROL; return VK_CONTROL;
    case SDL_SCANCODE_LALT: *sided = VK_LMENU; return VK_MENU;
    case SDL_SCANCODE_RALT: *sided = VK_RMENU; return VK_MENU;
    default: return 0;
  }
}

// Keys that type a control character, as the character messages of a Windows window do.
uint16_t ControlCharacter(int32_t key) {
  switch (key) {
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    default: return 0;
  }
}

// SDL numbers the middle button 2 and the right one 3; the sink counts them the other way round.
int32_t Button(uint8_t sdlButton) {
  if (sdlButton == SDL_BUTTON_RIGHT) return 2;
  if (sdlButton == SDL_BUTTON_MIDDLE) return 3;
  return 1;
}

// Turns UTF-8 into UTF-16 units, one sink call per unit. The lead byte tells how many continuation
// bytes follow, and its mask keeps only the payload bits.
void Text(const InputSink* sink, const char* utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    uint32_t c = *p++;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    c &= more == 3 ? 0x07u : more == 2 ? 0x0Fu : more == 1 ? 0x1Fu : 0x7Fu;
    // Stops at the first byte that is not a continuation byte, so a sequence cut short never runs
    // past the terminating zero. C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3Fu);
    // Characters above 0xFFFF need a surrogate pair. 0x1F600 less 0x10000 is 0xF600; its upper
    // bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      sink->character(static_cast<uint16_t>(0xD800 + (c >> 10)));
      sink->character(static_cast<uint16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      sink->character(static_cast<uint16_t>(c));
    }
  }
}

void OnNativeEvent(const void* native, void*) {
  // Looked up for each event, so the sink may be set, changed or removed after the back end is
  // installed.
  const InputSink* sink = WindowInput_Sink();
  if (!sink) return;
  const SDL_Event& e = *static_cast<const SDL_Event*>(native);
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      int32_t sided = 0;
      // Modifiers are recognised first and by scan code, because VirtualKey has no entries for
      // them and would return 0.
      const int32_t generic = GenericModifier(e.key.keysym.scancode, &sided);
      const int32_t key = generic ? generic : VirtualKey(e.key.keysym);
      if (key == 0) break;
      if (down) {
        // Left Shift arrives as 0x10 and then 0xA0; the release below keeps the same order.
        sink->keyDown(key, e.key.repeat != 0);
        if (sided) sink->keyDown(sided, e.key.repeat != 0);
        // Sent for repeats too, so holding Backspace delivers character 8 again and again.
        // Printable text comes separately, through SDL_TEXTINPUT.
        if (const uint16_t c = ControlCharacter(key)) sink->character(c);
      } else {
        sink->keyUp(key);
        if (sided) sink->keyUp(sided);
      }
      break;
    }
    case SDL_TEXTINPUT: Text(sink, e.text.text); break;
    case SDL_MOUSEMOTION: sink->mouseMove(e.motion.x, e.motion.y); break;
    case SDL_MOUSEBUTTONDOWN: sink->mouseDown(Button(e.button.button), e.button.x, e.button.y); break;
    case SDL_MOUSEBUTTONUP: sink->mouseUp(Button(e.button.button), e.button.x, e.button.y); break;
    case SDL_MOUSEWHEEL:
      // One call per event, whatever the distance turned. A purely horizontal turn has y equal to
      // 0 and is ignored.
      if (e.wheel.y != 0) sink->wheel(e.wheel.y > 0);
      break;
    default: break;
  }
}

// Desktop coordinates, unlike the mouse events, whose positions are relative to the window.
void CursorOnScreen(int32_t* x, int32_t* y) {
  int sx = 0, sy = 0;
  SDL_GetGlobalMouseState(&sx, &sy);
  *x = sx;
  *y = sy;
}

// The key is held when any scan code held now translates to it (generic or sided modifier).
bool KeyDownNow(int32_t vk) {
  int count = 0;
  // The array belongs to SDL, is indexed by scan code and reflects the events pumped so far; it
  // must not be freed.
  const Uint8* state = SDL_GetKeyboardState(&count);
  for (int s = 0; s < count; ++s) {
    if (!state[s]) continue;
    const auto scancode = static_cast<SDL_Scancode>(s);
    int32_t sided = 0;
    const int32_t generic = GenericModifier(scancode, &sided);
    // Rebuilds the key symbol from the current layout, so VirtualKey gives the same code here as
    // it does for the key's events.
    const SDL_Keysym keysym{scancode, SDL_GetKeyFromScancode(scancode), 0, 0};
    // With left Shift held, 0x10 and 0xA0 both answer true, while 0xA1 needs the right one.
    if (generic ? (generic == vk || sided == vk) : VirtualKey(keysym) == vk) return true;
  }
  return false;
}

bool NumLockOn() { return (SDL_GetModState() & KMOD_NUM) != 0; }
void SetNumLock(bool on) {
  const SDL_Keymod mod = SDL_GetModState();
  // Changes the NumLock bit alone; the other modifier bits are written back as they were read.
  SDL_SetModState(static_cast<SDL_Keymod>(on ? (mod | KMOD_NUM) : (mod & ~KMOD_NUM)));
}

// The values are positional and must follow the order of the fields in InputBackend. The table is
// kept by pointer, so it has to last as long as the program.
const InputBackend kBackend = {"sdl", OnNativeEvent, CursorOnScreen, KeyDownNow, NumLockOn, SetNumLock};
// The comma expression runs the installation as this variable is initialised; the value true only
// gives the initialiser a result to store.
const bool g_installed = (WindowInput_InstallBackend(&kBackend), true);

}  // namespace
