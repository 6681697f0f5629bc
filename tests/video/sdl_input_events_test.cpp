// What the window's SDL events become for the runner's input: a modifier goes down and up as its
// generic key then its sided one, the keys that type a control character type it on the way down
// only, text arrives as UTF-16 units (a pair for a character past the first plane), and the mouse's
// buttons, motion and wheel keep their figures.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/video/video.h"

namespace {

// Every test builds SDL events by hand, passes them through Dispatch, and compares the strings the
// sink's callbacks wrote with the exact list expected, so a missing, extra or misplaced call
// fails. The list is shared by all the callbacks and emptied at the start of each Dispatch. No
// window is made and SDL's queue is not used: the events go directly to the video layer's
// dispatcher.
std::vector<std::string> g_SdlCalls;

// The suffix puts the repeat flag in the compared text, so a held key reported as a fresh press
// fails the test.
void SdlDown(int32_t key, bool repeat) { g_SdlCalls.push_back("down " + std::to_string(key) + (repeat ? " again" : "")); }
void SdlUp(int32_t key) { g_SdlCalls.push_back("up " + std::to_string(key)); }
void SdlChar(uint16_t unit) { g_SdlCalls.push_back("char " + std::to_string(unit)); }
void SdlMouseDown(int32_t b, int32_t x, int32_t y) {
  g_SdlCalls.push_back("press " + std::to_string(b) + " " + std::to_string(x) + " " + std::to_string(y));
}
void SdlMouseUp(int32_t b, int32_t x, int32_t y) {
  g_SdlCalls.push_back("release " + std::to_string(b) + " " + std::to_string(x) + " " + std::to_string(y));
}
void SdlMove(int32_t x, int32_t y) { g_SdlCalls.push_back("move " + std::to_string(x) + " " + std::to_string(y)); }
void SdlWheel(bool up) { g_SdlCalls.push_back(up ? "wheel up" : "wheel down"); }
// Filled by position, so the order must follow the fields of InputSink. The mouse's press and
// release have the same signature, and swapping them would still compile.
const InputSink kSdlSink = {SdlDown, SdlUp, SdlChar, SdlMouseDown, SdlMouseUp, SdlMove, SdlWheel};

// The sink is one setting for the whole process: the one found is put back before returning, so
// later tests do not write into this list. The calls are returned as a copy, which the next
// Dispatch cannot change.
std::vector<std::string> Dispatch(const SDL_Event& e) {
  g_SdlCalls.clear();
  const InputSink* saved = WindowInput_Sink();
  WindowInput_SetSink(&kSdlSink);
  Video_DispatchNativeEvent(&e);
  WindowInput_SetSink(saved);
  return g_SdlCalls;
}

// The event starts zeroed, so any field not set here, the modifier state among them, reads as
// zero.
SDL_Event Key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

using Calls = std::vector<std::string>;

TEST(SdlInputEvents, ModifiersGoDownAndUpGenericThenSided) {
  const struct {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    int generic, sided;
  } rows[] = {{SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0x10, 0xA0}, {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 0x10, 0xA1},
              {SDL_SCANCODE_LCTRL, SDLK_LCTRL, 0x11, 0xA2},   {SDL_SCANCODE_RCTRL, SDLK_RCTRL, 0x11, 0xA3},
              {SDL_SCANCODE_LALT, SDLK_LALT, 0x12, 0xA4},     {SDL_SCANCODE_RALT, SDLK_RALT, 0x12, 0xA5}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.sided);
    // Left Shift gives 16 (0x10) and 160 (0xA0), so its press must read "down 16", "down 160". The
    // release keeps that order too, generic first.
    const std::string g = std::to_string(r.generic), s = std::to_string(r.sided);
    EXPECT_EQ((Calls{"down " + g, "down " + s}), Dispatch(Key(SDL_KEYDOWN, r.scancode, r.sym)));
    EXPECT_EQ((Calls{"down " + g + " again", "down " + s + " again"}), Dispatch(Key(SDL_KEYDOWN, r.scancode, r.sym, true)));
    EXPECT_EQ((Calls{"up " + g, "up " + s}), Dispatch(Key(SDL_KEYUP, r.scancode, r.sym)));
  }
}

TEST(SdlInputEvents, ControlCharactersAreTypedOnTheWayDownOnly) {
  const struct {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    // A unit of 0 marks a key that types nothing on its way down: A gives "down 65" alone, while
    // Tab gives "down 9" then "char 9".
    int key, unit;
  } rows[] = {{SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0x08, 8},
              {SDL_SCANCODE_TAB, SDLK_TAB, 0x09, 9},
              {SDL_SCANCODE_RETURN, SDLK_RETURN, 0x0D, 13},
              {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0x1B, 27},
              {SDL_SCANCODE_A, SDLK_a, 'A', 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.key);
    const std::string k = std::to_string(r.key);
    Calls down = {"down " + k};
    if (r.unit) down.push_back("char " + std::to_string(r.unit));
    EXPECT_EQ(down, Dispatch(Key(SDL_KEYDOWN, r.scancode, r.sym)));
    EXPECT_EQ((Calls{"up " + k}), Dispatch(Key(SDL_KEYUP, r.scancode, r.sym)));
  }
  // A key no virtual key stands for says nothing.
  EXPECT_EQ(Calls{}, Dispatch(Key(SDL_KEYDOWN, SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN)));
}

TEST(SdlInputEvents, TextArrivesAsUtf16Units) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // a, e acute, the last of the first plane, the first past it, a face
  const char text[] = "a\xC3\xA9\xEF\xBF\xBF\xF0\x90\x80\x80\xF0\x9F\x98\x80";
  // The size counts the closing zero, which ends the text for whoever reads the event.
  std::memcpy(e.text.text, text, sizeof text);
  // U+FFFF still fits one unit, 65535. U+10000 is the first to need a pair, 0xD800 and 0xDC00, and
  // U+1F600 less 0x10000 leaves 0xF600, split into 0xD83D and 0xDE00.
  EXPECT_EQ((Calls{"char 97", "char 233", "char 65535", "char 55296", "char 56320", "char 55357", "char 56832"}), Dispatch(e));
}

TEST(SdlInputEvents, TheMouseKeepsItsButtonsPlacesAndWheel) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 3;
  e.motion.y = 4;
  EXPECT_EQ((Calls{"move 3 4"}), Dispatch(e));
  const struct {
    Uint8 button;
    // SDL numbers the middle button 2 and the right one 3; the sink gets them the other way round.
    int ours;
  } buttons[] = {{SDL_BUTTON_LEFT, 1}, {SDL_BUTTON_RIGHT, 2}, {SDL_BUTTON_MIDDLE, 3}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.ours);
    SDL_Event p{};
    p.type = SDL_MOUSEBUTTONDOWN;
    p.button.button = b.button;
    p.button.x = 5;
    p.button.y = 6;
    EXPECT_EQ((Calls{"press " + std::to_string(b.ours) + " 5 6"}), Dispatch(p));
    p.type = SDL_MOUSEBUTTONUP;
    // Only x changes, so the release must carry its own place (7, 6) and not the press's.
    p.button.x = 7;
    EXPECT_EQ((Calls{"release " + std::to_string(b.ours) + " 7 6"}), Dispatch(p));
  }
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  // Two notches in one event make a single call: the sign alone is passed on, and zero makes none.
  w.wheel.y = 2;
  EXPECT_EQ((Calls{"wheel up"}), Dispatch(w));
  w.wheel.y = -1;
  EXPECT_EQ((Calls{"wheel down"}), Dispatch(w));
  w.wheel.y = 0;
  EXPECT_EQ(Calls{}, Dispatch(w));
}

}  // namespace
