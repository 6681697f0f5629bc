// Windows virtual-key codes from SDL key events, on the keyboard layouts the binding files
// meet: letters and digits by what the layout types where it types them, by position where it
// types other letters or symbols, punctuation by character, modifiers generic then sided.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/input/input.h"
#include "platform/video/video.h"

namespace {

// Each row of the table is a key press given as a physical position (scancode) and what the layout
// types there (sym). Press sends it through the video layer's dispatcher with a sink that keeps
// key-down codes only, and the codes must match the row's in number and order.
std::vector<int32_t> g_Down;

void Down(int32_t key, bool) { g_Down.push_back(key); }
// The other callbacks do nothing but fill their places in the sink, so the dispatcher has a
// function to call for each kind of input.
void Up(int32_t) {}
void Char(uint16_t) {}
void Mouse(int32_t, int32_t, int32_t) {}
void Move(int32_t, int32_t) {}
void Wheel(bool) {}
const InputSink kSink = {Down, Up, Char, Mouse, Mouse, Move, Wheel};

std::vector<int32_t> Press(SDL_Scancode scancode, SDL_Keycode sym) {
  g_Down.clear();
  // The sink in place before is put back after the one event, so the tests leave the process's
  // input as they found it.
  const InputSink* saved = WindowInput_Sink();
  WindowInput_SetSink(&kSink);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = sym;
  Video_DispatchNativeEvent(&e);
  WindowInput_SetSink(saved);
  return g_Down;
}

TEST(SdlKeyCodes, EveryLayoutGivesTheWindowsVirtualKey) {
  struct Case {
    const char* what;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    // One code for most keys, two for a modifier: its generic code, then its sided one.
    std::vector<int32_t> expected;
  };
  // Rows that differ in one respect show which of the two decides. SDLK_a on the Q key gives 'A',
  // by what is typed, but Cyrillic 0x0430 on the F key gives 'F', by position. A comma on the M
  // key is 0xBC, not 'M'. Function keys count from F1 at 0x70, so F13 is 0x70 + 12 = 0x7C, though
  // SDL's scancodes for F12 and F13 are not neighbours. AltGr arrives with the sym SDLK_MODE and
  // must still be the right Alt.
  const Case cases[] = {
      {"US A", SDL_SCANCODE_A, SDLK_a, {'A'}},
      {"AZERTY A on the Q key", SDL_SCANCODE_Q, SDLK_a, {'A'}},
      {"QWERTZ Z on the Y key", SDL_SCANCODE_Y, SDLK_z, {'Z'}},
      {"Cyrillic letter on the F key", SDL_SCANCODE_F, 0x0430, {'F'}},
      {"Greek letter on the Q key", SDL_SCANCODE_Q, 0x03C2, {'Q'}},
      {"US digit", SDL_SCANCODE_7, SDLK_7, {'7'}},
      {"AZERTY digit row types symbols", SDL_SCANCODE_1, SDLK_AMPERSAND, {'1'}},
      {"AZERTY digit row types accents", SDL_SCANCODE_2, 0xE9, {'2'}},
      {"AZERTY comma on the M key", SDL_SCANCODE_M, SDLK_COMMA, {0xBC}},
      {"US semicolon", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, {0xBA}},
      {"AZERTY M on the semicolon key", SDL_SCANCODE_SEMICOLON, SDLK_m, {'M'}},
      {"ISO key beside left Shift", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, {0xE2}},
      {"F5", SDL_SCANCODE_F5, SDLK_F5, {0x74}},
      {"F13", SDL_SCANCODE_F13, SDLK_F13, {0x7C}},
      {"F24", SDL_SCANCODE_F24, SDLK_F24, {0x87}},
      {"keypad 5", SDL_SCANCODE_KP_5, SDLK_KP_5, {0x65}},
      {"keypad enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, {0x0D}},
      {"left Windows key", SDL_SCANCODE_LGUI, SDLK_LGUI, {0x5B}},
      {"menu key", SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, {0x5D}},
      {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, {0x20}},
      {"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, {0x10, 0xA0}},
      {"right Ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, {0x11, 0xA3}},
      {"AltGr", SDL_SCANCODE_RALT, SDLK_MODE, {0x12, 0xA5}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, Press(c.scancode, c.sym)) << c.what;
}

}  // namespace
